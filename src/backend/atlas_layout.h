#pragma once
// Where the atlas's pictures go, known before any is painted: the trimmed size of each of the game's sprites,
// found by the atlas_layout tool and kept in atlas_layout.inc, packed with the glyphs as the full build packs
// them. With it the renderer paints each sprite straight into its place, when it first needs it, and never
// holds a page or the set of pictures. It checks every picture it paints against its size and packs in full
// when one differs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct AtlasPlace {
    int page = 0;
    int x = 0, y = 0;  // top-left texel of the picture's kept part on its page (its extruded edge is round it)
    int w = 0, h = 0;  // the kept part; 0 x 0 for a picture of which nothing shows
};

struct AtlasLayout {
    uint32_t key = 0;                   // AtlasKey of what it was made for
    int limit = 0;                      // side of a full page
    int glyphs = 0;                     // places[1 .. glyphs] are the glyphs'
    std::vector<AtlasPlace> pageSizes;  // w and h of each page
    std::vector<int> pageGroups;        // the AtlasGroup each page holds
    std::vector<AtlasPlace> places;     // the white block, the glyphs, then the sprites, in their order
};

// Which pages a sprite goes on, by what draws it: a scene then makes only the pages of its own art. The
// white block and the glyphs are kCommon: every scene writes text.
enum AtlasGroup : int {
    kAtlasCommon = 0,  // text and the small UI every screen uses
    kAtlasBattle,      // the battle's own art whatever the biome: tanks, shells, effects, pickups, HUD
    kAtlasBiome0,      // kAtlasBiome0 + b: biome b's ground, backdrop, obstacles and enemies
    kAtlasMenu = kAtlasBiome0 + 6,  // the menu, the upgrade screen and the garage
    kAtlasClassic,
    kAtlasCoop,
    kAtlasGrayEnemies,  // the enemy set two biomes share
};
int AtlasGroupOf(const std::string& spriteName);

// What the tool found for the game's art: the key, the page limit and each sprite's trimmed size (0 x 0:
// nothing shows). Packing them with the glyphs (PackAtlas) gives the places: the packer is quick, the
// painting is what takes the time.
struct AtlasSizes {
    uint32_t key = 0;
    int limit = 0;
    std::vector<std::pair<int, int>> sprites;
};
const AtlasSizes& BuiltInAtlasSizes();

// The text of atlas_layout.inc for a layout.
std::string AtlasLayoutSource(const AtlasLayout& layout);

}  // namespace eng
