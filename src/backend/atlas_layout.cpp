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
    out += "constexpr unsigned short kLayoutPages[] = {";
    for (size_t i = 0; i < layout.pageSizes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%d, %d", i ? ", " : "", layout.pageSizes[i].w, layout.pageSizes[i].h);
        out += buf;
    }
    out += "};\nconstexpr unsigned short kLayoutPlaces[] = {\n";
    for (size_t i = 0; i < layout.places.size(); ++i) {
        const AtlasPlace& p = layout.places[i];
        std::snprintf(buf, sizeof buf, "%s%d, %d, %d, %d,", i % 4 == 0 ? "    " : " ", p.x | p.page << 12, p.y, p.w,
                      p.h);
        out += buf;
        if (i % 4 == 3 || i + 1 == layout.places.size()) out += "\n";
    }
    out += "};\n";
    return out;
}

}  // namespace eng
