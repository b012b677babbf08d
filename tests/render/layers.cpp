// Translucent colours over translucent colours on an opaque one, drawn as one quad of all three, must give
// the very bytes the blender gives when each is drawn on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "backend/render_gl.h"
#include "platform/context.h"
#include "render/offscreen.h"

namespace eng {
namespace {

constexpr int kW = 96, kH = 64;

using testgl::Offscreen;

DrawItem Flat(Color c, float x0, float y0, float x1, float y1) {
    DrawItem it;
    it.kind = DrawItem::Quad;
    it.quad.color = c;
    it.quad.corner[0] = {x0, y1}, it.quad.corner[1] = {x1, y1}, it.quad.corner[2] = {x1, y0},
    it.quad.corner[3] = {x0, y0};
    return it;
}

TEST(Layers, ThreeInOnePassShowWhatBlendingEachShows) {
    Offscreen gl;
    if (!gl.Open()) GTEST_SKIP() << "no offscreen GL ES 2 context here";
    GameContext context;
    GameContext::Use use{context};
    GlRenderer r;
    struct Case {
        Color ground, trees, smoke;
    };
    const Case cases[] = {
        {{0.16f, 0.63f, 0.16f, 1}, {0.08f, 0.35f, 0.08f, 0.5f}, {0.78f, 0.78f, 0.78f, 0.24f}},
        {{1, 1, 1, 1}, {1, 1, 1, 0.5f}, {0, 0, 0, 0.5f}},
        {{0.03f, 0.5f, 0.97f, 1}, {0.99f, 0.01f, 0.5f, 0.996f}, {0.5f, 0.5f, 0.5f, 0.004f}},
        {{0.7f, 0.2f, 0.1f, 1}, {0.2f, 0.9f, 0.4f, 0.13f}, {0.1f, 0.2f, 0.95f, 0.87f}},
    };
    for (const Case& c : cases) {
        // The trees over [lo, hi) round the middle pixel, the smoke over [lo + in, hi - in).
        auto frame = [&](float lo, float hi, float in) {
            DrawList l;
            l.screenW = kW, l.screenH = kH;
            const float mx = kW / 2.0f, my = kH / 2.0f;
            l.ui.push_back(Flat(c.ground, 0, 0, kW, kH));
            l.ui.push_back(Flat(c.trees, mx + lo, my + lo, mx + hi, my + hi));
            l.ui.push_back(Flat(c.smoke, mx + lo + in, my + lo + in, mx + hi - in, my + hi - in));
            r.Render(l);
            int w = 0, h = 0;
            std::vector<unsigned char> px;
            EXPECT_TRUE(r.ReadPixels(w, h, px));
            const size_t at = (static_cast<size_t>(kH / 2) * kW + kW / 2) * 4;
            return std::vector<unsigned char>(px.begin() + static_cast<long>(at),
                                              px.begin() + static_cast<long>(at) + 3);
        };
        const std::vector<unsigned char> once = frame(-24, 24, 4);
        EXPECT_LT(r.lastStats().painted, 1.01f) << "the three were not drawn as one";
        r.foldLayers = false;  // each blends over what is under it
        const std::vector<unsigned char> blended = frame(-24, 24, 4);
        r.foldLayers = true;
        EXPECT_GT(r.lastStats().painted, 1.0f);
        EXPECT_EQ(once, blended) << c.trees.a << " " << c.smoke.a;
    }
}

// Every alpha of the top over a spread of colours, drawn both ways: the blender's rounding must be matched
// at each step, not only at the easy ones.
TEST(Layers, EveryAlphaMatchesTheBlender) {
    Offscreen gl(256, 16);
    if (!gl.Open()) GTEST_SKIP() << "no offscreen GL ES 2 context here";
    GameContext context;
    GameContext::Use use{context};
    GlRenderer r;
    const float levels[] = {0, 1 / 255.0f, 0.25f, 0.5f, 127 / 255.0f, 0.75f, 254 / 255.0f, 1};
    auto frame = [&](Color ground, Color mid, float topRgb, bool fold) {
        r.foldLayers = fold;
        DrawList l;
        l.screenW = 256, l.screenH = 16;
        l.ui.push_back(Flat(ground, 0, 0, 256, 16));
        l.ui.push_back(Flat(mid, 0, 0, 256, 12));  // three layers here, two above
        for (int a = 0; a < 256; ++a)
            l.ui.push_back(Flat({topRgb, 1 - topRgb, topRgb * 0.5f, a / 255.0f}, static_cast<float>(a), 0,
                                static_cast<float>(a + 1), 16));
        r.Render(l);
        int w = 0, h = 0;
        std::vector<unsigned char> px;
        EXPECT_TRUE(r.ReadPixels(w, h, px));
        return px;
    };
    int wrong = 0;
    for (float g : levels)
        for (float t : levels) {
            const Color ground{g, 1 - g, g * 0.3f, 1}, mid{1 - g, t, 0.6f, 0.37f};
            const std::vector<unsigned char> blended = frame(ground, mid, t, false);
            const std::vector<unsigned char> once = frame(ground, mid, t, true);
            EXPECT_LT(r.lastStats().painted, 1.01f) << "not drawn as one";
            for (size_t i = 0; i < once.size(); ++i)
                if (once[i] != blended[i] && wrong++ < 8)
                    ADD_FAILURE() << "ground " << g << " top " << t << " alpha " << (i / 4) % 256 << " row "
                                  << i / 4 / 256 << ": " << int(once[i]) << " for " << int(blended[i]);
        }
    EXPECT_EQ(wrong, 0);
}

// A round picture drawn turned leaves its clear corners out; every pixel must come out as the whole quad
// gives it, however the quad is turned, stretched or tinted, and a picture that shows in its corners keeps
// them.
TEST(Layers, TurnedQuadsWithoutTheirClearCornersShowTheSame) {
    constexpr int kS = 160;
    Offscreen gl(kS, kS);
    if (!gl.Open()) GTEST_SKIP() << "no offscreen GL ES 2 context here";
    GameContext context;
    GameContext::Use use{context};
    auto add = [](const char* name, float reach) {
        SpriteDef d;
        d.name = name;
        d.w = 64, d.h = 48;
        d.pixelsPerUnit = 1;
        // A soft, off-centre blob with a hard rim, patterned so a texel sampled from the wrong place shows.
        d.paint = [reach](Pixmap& p) {
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    const float dx = (static_cast<float>(x) - 30) / 30, dy = (static_cast<float>(y) - 25) / 22;
                    const float r = std::sqrt(dx * dx + dy * dy) / reach;
                    const auto a = static_cast<uint32_t>(r >= 1 ? 0 : 60 + 195 * (1 - r));
                    p.at(x, y) = (static_cast<uint32_t>(x) * 37u & 255u) |
                                 (static_cast<uint32_t>(y) * 53u & 255u) << 8 | 0x80u << 16 | a << 24;
                }
        };
        return Sprites::Register(std::move(d));
    };
    const SpriteId round = add("fx_blob", 1), corners = add("fx_square_blob", 2);
    // A flame: wide at its back, where its corners are nearly full, thin at its tip.
    SpriteDef flame;
    flame.name = "fx_taper";
    flame.w = 128, flame.h = 64;
    flame.pixelsPerUnit = 1;
    flame.paint = [](Pixmap& p) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const float f = static_cast<float>(x) / 127, r = 31 - 27 * f,
                            d = std::fabs(static_cast<float>(y) - 31.5f);
                const auto a = static_cast<uint32_t>(d >= r ? 0 : 40 + 215 * (1 - d / r));
                p.at(x, y) = 0x10u | (static_cast<uint32_t>(x) * 2u & 255u) << 8 | 0xf0u << 16 | a << 24;
            }
    };
    const SpriteId taper = Sprites::Register(std::move(flame));
    GlRenderer r;
    struct Case {
        SpriteId sprite;
        float angle, sx, sy, alpha;
        bool cut;  // draws less
    };
    const Case cases[] = {
        {round, 0.3f, 1.9f, 2.1f, 1, true},      {round, 0.785f, 1.0f, 1.0f, 0.5f, true},
        {round, 2.0f, 2.4f, 1.3f, 0.9f, true},   {round, -1.2f, 0.7f, 0.8f, 1, true},
        {corners, 0.6f, 1.8f, 1.8f, 1, false},   {taper, 2.05f, 0.4f, 0.9f, 1, true},
        {taper, -0.45f, 1.1f, 1.6f, 0.7f, true},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int k = 1; k < 63; ++k)  // a thin flame turned every way: no piece may be a sliver
        all.push_back({taper, static_cast<float>(k) * 0.1f, 0.4f, 0.35f + 0.01f * static_cast<float>(k), 1, true});
    for (const Case& c : all) {
        auto frame = [&](bool cut) {
            r.cutCorners = cut;
            DrawList l;
            l.screenW = kS, l.screenH = kS;
            for (int i = 0; i < 8; ++i)  // stripes under it, so what it blends with varies
                l.ui.push_back(Flat({i * 0.12f, 1 - i * 0.1f, 0.4f, 1}, 0, i * 20.0f, kS, i * 20.0f + 20));
            DrawItem it;
            it.kind = DrawItem::Quad;
            it.quad.sprite = c.sprite;
            it.quad.color = {1, 0.9f, 0.8f, c.alpha};
            const float ca = std::cos(c.angle), sa = std::sin(c.angle),
                        hw = static_cast<float>(Sprites::Info(c.sprite).def.w) * 0.5f * c.sx,
                        hh = static_cast<float>(Sprites::Info(c.sprite).def.h) * 0.5f * c.sy;
            const float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {hh, hh, -hh, -hh};
            for (int k = 0; k < 4; ++k)
                it.quad.corner[k] = {80.3f + cx[k] * ca - cy[k] * sa, 79.6f + cx[k] * sa + cy[k] * ca};
            l.ui.push_back(it);
            r.Render(l);
            int w = 0, h = 0;
            std::vector<unsigned char> px;
            EXPECT_TRUE(r.ReadPixels(w, h, px));
            return std::make_pair(px, r.lastStats().painted);
        };
        const auto [whole, wholePainted] = frame(false);
        const auto [cut, cutPainted] = frame(true);
        if (c.cut) EXPECT_LT(cutPainted - 1, (wholePainted - 1) * 0.97f) << "angle " << c.angle;  // over the stripes
        else EXPECT_FLOAT_EQ(cutPainted, wholePainted) << "angle " << c.angle;
        // The pieces interpolate the texture coordinates from other corners: a rounding step in a few pixels.
        int wrong = 0, rounded = 0;
        for (size_t i = 0; i < cut.size(); ++i) {
            const int d = std::abs(int(cut[i]) - int(whole[i]));
            rounded += d == 1;
            if (d > 1 && wrong++ < 4)
                ADD_FAILURE() << "angle " << c.angle << " pixel " << (i / 4) % kS << "," << i / 4 / kS << ": "
                              << int(cut[i]) << " for " << int(whole[i]);
        }
        EXPECT_EQ(wrong, 0) << "angle " << c.angle;
        EXPECT_LE(rounded, kS * kS / 500) << "angle " << c.angle;
    }
}

// Uncoloured pictures take a program of their own: stacked in turn with tinted ones, each must keep its
// colour and its place in the order.
TEST(Tint, WhiteAndTintedQuadsStackedInTurnKeepTheirColours) {
    Offscreen gl;
    if (!gl.Open()) GTEST_SKIP() << "no offscreen GL ES 2 context here";
    GameContext context;
    GameContext::Use use{context};
    GlRenderer r;
    DrawList l;
    l.screenW = kW, l.screenH = kH;
    const Color white{1, 1, 1, 1}, green{0.2f, 0.6f, 0.2f, 1}, red{0.8f, 0.2f, 0.4f, 1};
    l.ui.push_back(Flat(white, 0, 0, kW, kH));
    l.ui.push_back(Flat(green, 0, 0, 64, kH));
    l.ui.push_back(Flat(white, 16, 16, 48, 48));
    l.ui.push_back(Flat(red, 24, 24, 40, 40));
    l.ui.push_back(Flat(white, 30, 30, 34, 34));
    r.Render(l);
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(r.ReadPixels(w, h, px));
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return std::vector<int>{px[i], px[i + 1], px[i + 2]};
    };
    const struct {
        int x, y;
        std::vector<int> rgb;
    } expect[] = {
        {80, 8, {255, 255, 255}}, {4, 4, {51, 153, 51}}, {18, 18, {255, 255, 255}},
        {26, 26, {204, 51, 102}}, {32, 32, {255, 255, 255}},
    };
    for (const auto& e : expect) EXPECT_EQ(at(e.x, e.y), e.rgb) << e.x << "," << e.y;
}

}  // namespace
}  // namespace eng
