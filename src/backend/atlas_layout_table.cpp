#include <iterator>

#include "backend/atlas_layout.h"

namespace eng {

namespace {
// kLayoutKey, kLayoutLimit, kLayoutPages (w, h each) and kLayoutPlaces (x | page << 12, y, w, h each). The
// page's build makes its own from its own painters (floating point differs a little from the desktop's).
#ifdef TANKS_ATLAS_LAYOUT_INC
#include TANKS_ATLAS_LAYOUT_INC
#else
#include "backend/atlas_layout.inc"
#endif
}  // namespace

const AtlasLayout& BuiltInAtlasLayout() {
    static const AtlasLayout layout = [] {
        AtlasLayout l;
        l.key = kLayoutKey;
        l.limit = kLayoutLimit;
        for (size_t i = 0; i + 1 < std::size(kLayoutPages); i += 2)
            l.pageSizes.push_back({0, 0, 0, kLayoutPages[i], kLayoutPages[i + 1]});
        for (size_t i = 0; i + 3 < std::size(kLayoutPlaces); i += 4)
            l.places.push_back({kLayoutPlaces[i] >> 12, kLayoutPlaces[i] & 0xFFF, kLayoutPlaces[i + 1],
                                kLayoutPlaces[i + 2], kLayoutPlaces[i + 3]});
        return l;
    }();
    return layout;
}

}  // namespace eng
