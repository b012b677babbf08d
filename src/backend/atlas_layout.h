#pragma once
// Where the atlas's pictures go, known before any is painted: the packer's result for the game's own art,
// made by the atlas_layout tool and kept in atlas_layout.inc. With it the renderer paints each sprite
// straight into its place, when it first needs it, and never holds a page or the set of pictures. The
// renderer checks every picture it paints against it and packs in full when one differs.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct AtlasPlace {
    int page = 0;
    int x = 0, y = 0;  // top-left texel of the picture's kept part on its page (its extruded edge is round it)
    int w = 0, h = 0;  // the kept part; 0 x 0 for a picture of which nothing shows
};

struct AtlasLayout {
    uint32_t key = 0;  // AtlasKey of what it was made for
    int limit = 0;     // side of a full page
    std::vector<AtlasPlace> pageSizes;  // w and h of each page
    std::vector<AtlasPlace> places;     // the white block, the glyphs, then the sprites, in their order
};

// The layout the tool made for the game's art, decoded on first use.
const AtlasLayout& BuiltInAtlasLayout();

// The text of atlas_layout.inc for a layout.
std::string AtlasLayoutSource(const AtlasLayout& layout);

}  // namespace eng
