#include "backend/atlas_layout.h"

#include <cstdio>

namespace eng {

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
