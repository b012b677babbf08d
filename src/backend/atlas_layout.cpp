#include "backend/atlas_layout.h"

#include <cstdio>
#include <iterator>
#include <string_view>

namespace eng {

namespace {
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
}  // namespace

// By name, as the art names its sprites; a name no rule knows goes with the common art, so new art always
// shows, at worst on a page every scene makes.
int AtlasGroupOf(const std::string& spriteName) {
    const std::string_view n = spriteName;
    static constexpr std::string_view kBiomes[] = {"forest", "desert", "jungle", "deadland", "snow", "lava"};
    auto biomeAfter = [&n](size_t at) -> int {
        if (at > n.size()) return -1;
        const std::string_view rest = n.substr(at);
        for (size_t b = 0; b < std::size(kBiomes); ++b)
            if (StartsWith(rest, kBiomes[b]) &&
                (rest.size() == kBiomes[b].size() || rest[kBiomes[b].size()] == '_'))
                return kAtlasBiome0 + static_cast<int>(b);
        return -1;
    };
    // A biome's own pictures, and the enemies of its set; the gray set fights in two biomes, on a page of its own.
    for (std::string_view p : {"bg_far_", "bg_sky_", "ground_", "border_up_", "border_down_", "envi_", "decor_",
                               "mine_", "enemy_", "tower_", "boss_"})
        if (StartsWith(n, p)) {
            const int g = biomeAfter(p.size());
            if (g >= 0) return g;
            if (p == "enemy_" || p == "tower_" || p == "boss_")
                return StartsWith(n.substr(p.size()), "gray") ? kAtlasGrayEnemies : kAtlasBattle;
        }
    if (StartsWith(n, "classic_") || n == "finish_line") return kAtlasClassic;
    if (StartsWith(n, "coop_")) return kAtlasCoop;
    for (std::string_view p : {"map_", "icon_tab_", "ui_chip_", "bg_glow_", "tank_icon_", "floor_"})
        if (StartsWith(n, p)) return kAtlasMenu;
    for (std::string_view m : {"ui_ribbon", "ui_badge", "ui_rays", "icon_flag", "icon_crown", "icon_play", "icon_wrench",
                               "icon_video", "icon_up"})
        if (n == m) return kAtlasMenu;
    if (n == "fx_dot") return kAtlasCommon;  // the menu's sparkles too
    for (std::string_view p : {"tank_body_", "tank_turret_", "bullet_", "fx_", "skill_", "icon_ability_", "ui_ring",
                               "ui_joy_"})
        if (StartsWith(n, p)) return kAtlasBattle;
    for (std::string_view m : {"icon_shoot", "crosshair", "arrow_right", "demo_stick", "barrier", "coin", "energy",
                               "gate", "gem", "heal", "heal_big", "ice_block", "part", "scorch", "shadow",
                               "shield_bubble"})
        if (n == m) return kAtlasBattle;
    return kAtlasCommon;
}

std::string AtlasLayoutSource(const AtlasLayout& layout) {
    std::string out =
        "// Made by the atlas_layout tool from the game's painters; do not edit. When the art changes:\n"
        "//   cmake --build --preset release --target atlas_layout\n";
    char buf[96];
    std::snprintf(buf, sizeof buf, "constexpr unsigned kLayoutKey = 0x%08xu;\nconstexpr int kLayoutLimit = %d;\n",
                  static_cast<unsigned>(layout.key), layout.limit);
    out += buf;
    out += "// Each sprite's trimmed width and height.\nconstexpr unsigned short kLayoutSprites[] = {\n";
    const size_t first = 1 + static_cast<size_t>(layout.glyphs);
    for (size_t i = first; i < layout.places.size(); ++i) {
        const AtlasPlace& p = layout.places[i];
        std::snprintf(buf, sizeof buf, "%s%d, %d,", (i - first) % 8 == 0 ? "    " : " ", p.w, p.h);
        out += buf;
        if ((i - first) % 8 == 7 || i + 1 == layout.places.size()) out += "\n";
    }
    out += "};\n";
    return out;
}

}  // namespace eng
