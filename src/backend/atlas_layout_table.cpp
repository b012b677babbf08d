#include <iterator>

#include "backend/atlas_layout.h"

namespace eng {

namespace {
// kLayoutKey, kLayoutLimit and kLayoutSprites (w, h each). The page's build makes its own from its own
// painters (its floating point differs a little from the desktop's).
#ifdef TANKS_ATLAS_LAYOUT_INC
#include TANKS_ATLAS_LAYOUT_INC
#else
#include "backend/atlas_layout.inc"
#endif
}  // namespace

const AtlasSizes& BuiltInAtlasSizes() {
    static const AtlasSizes sizes = [] {
        AtlasSizes s;
        s.key = kLayoutKey;
        s.limit = kLayoutLimit;
        for (size_t i = 0; i + 1 < std::size(kLayoutSprites); i += 2)
            s.sprites.emplace_back(kLayoutSprites[i], kLayoutSprites[i + 1]);
        return s;
    }();
    return sizes;
}

}  // namespace eng
