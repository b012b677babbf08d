// The screens' baked backdrops stand in for a flat colour under a tinted fx_dot: on screen they must match
// what those two layers painted, and be opaque so that nothing under them is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assets/art.h"
#include "platform/sprite.h"

namespace game {
namespace {

eng::Pixmap Paint(const std::string& name) {
    const eng::SpriteDef& d = eng::Sprites::Info(eng::Sprites::Get(name)).def;
    eng::Pixmap p(d.w, d.h);
    d.paint(p);
    return p;
}

int Channel(uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 255); }

TEST(BackdropArt, EachBakedGlowIsItsDotOverItsFlat) {
    RegisterArt(true);
    struct Case {
        const char* name;
        unsigned flat, glow;
        float alpha;
    };
    const Case cases[] = {{"bg_glow_navy", 0x0e1830, 0x2c4f86, 0.7f},
                          {"bg_glow_sheet", 0x0e1830, 0x2c4f86, 0.55f},
                          {"bg_glow_depot", 0x0e1830, 0x3a2c70, 0.6f}};
    const eng::Pixmap dot = Paint("fx_dot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::Pixmap baked = Paint(c.name);
        ASSERT_EQ(baked.w, dot.w);
        ASSERT_EQ(baked.h, dot.h);
        int worst = 0;
        bool opaque = true;
        for (size_t i = 0; i < dot.px.size(); ++i) {
            opaque = opaque && Channel(baked.px[i], 3) == 255;
            // What the blend of the tinted dot over the flat gives, channel by channel (the dot is white).
            const float a = static_cast<float>(Channel(dot.px[i], 3)) / 255.0f * c.alpha;
            for (int k = 0; k < 3; ++k) {
                const float flat = static_cast<float>((c.flat >> (16 - 8 * k)) & 255);
                const float glow = static_cast<float>((c.glow >> (16 - 8 * k)) & 255);
                const float want = glow * a + flat * (1 - a);
                worst = std::max(
                    worst,
                    static_cast<int>(std::lround(std::fabs(want - static_cast<float>(Channel(baked.px[i], k))))));
            }
        }
        EXPECT_TRUE(opaque);
        EXPECT_LE(worst, 1);  // rounding only
    }
}

}  // namespace
}  // namespace game
