// The CPU half of the renderer: the atlas it packs and the font it bakes. No GL context is needed; what the
// GPU makes of them is checked by the screenshot script under a virtual display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/render_gl.h"

using namespace eng;

namespace {

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

struct PxRect {
    int x0, y0, x1, y1;  // texels, [x0, x1) x [y0, y1), y from row 0
    std::string what;
};

PxRect ToTexels(const AtlasPage& page, float u0, float v0, float u1, float v1, std::string what) {
    auto tx = [&](float u) { return static_cast<int>(std::lround(u * static_cast<float>(page.w))); };
    auto ty = [&](float v) { return static_cast<int>(std::lround(v * static_cast<float>(page.h))); };
    return {tx(u0), ty(v1), tx(u1), ty(v0), std::move(what)};  // v1 is the top row
}

uint32_t Texel(const AtlasPage& page, int x, int y) {
    return page.px[static_cast<size_t>(y) * static_cast<size_t>(page.w) + static_cast<size_t>(x)];
}

// Rects, with their 2-texel aprons, never overlap and stay on the page.
void ExpectDisjoint(const AtlasPage& page, const std::vector<PxRect>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        const PxRect& a = rects[i];
        EXPECT_GE(a.x0, 2) << a.what;
        EXPECT_GE(a.y0, 0) << a.what;
        EXPECT_LE(a.x1, page.w) << a.what;
        EXPECT_LE(a.y1, page.h) << a.what;
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const PxRect& b = rects[j];
            bool apart = a.x1 + 4 <= b.x0 || b.x1 + 4 <= a.x0 || a.y1 + 4 <= b.y0 || b.y1 + 4 <= a.y0;
            EXPECT_TRUE(apart) << a.what << " and " << b.what << " are closer than two aprons";
        }
    }
}

SpriteInfo Solid(const std::string& name, int w, int h, uint32_t colour) {
    SpriteInfo s;
    s.def.name = name;
    s.def.w = w;
    s.def.h = h;
    s.def.paint = [colour](Pixmap& p) {
        for (auto& c : p.px) c = colour;
    };
    return s;
}

const SdfFont& Font() {
    static SdfFont font;
    static bool loaded = font.Load(TANKS_FONT);
    EXPECT_TRUE(loaded) << TANKS_FONT;
    return font;
}

}  // namespace

TEST(Atlas, PlacesEveryPictureApartWithItsPixelsAndExtrudedEdges) {
    std::vector<SpriteInfo> sprites;
    sprites.push_back(Solid("red", 40, 30, Rgba(255, 0, 0, 255)));
    sprites.push_back(Solid("green", 1, 1, Rgba(0, 255, 0, 255)));
    sprites.push_back(Solid("wide", 300, 20, Rgba(0, 0, 255, 128)));
    SpriteInfo blank;
    blank.def.name = "blank";  // no painter: stays transparent
    blank.def.w = blank.def.h = 16;
    sprites.push_back(blank);
    // Top row red, the rest transparent: the picture's orientation and the colour bleed under its edge.
    SpriteInfo edge;
    edge.def.name = "edge";
    edge.def.w = 8;
    edge.def.h = 4;
    edge.def.paint = [](Pixmap& p) {
        for (int x = 0; x < p.w; ++x) p.at(x, 0) = Rgba(200, 10, 10, 255);
    };
    sprites.push_back(edge);
    for (int i = 0; i < 40; ++i) sprites.push_back(Solid("n" + std::to_string(i), 10 + i, 50 - i, Rgba(9, 9, 9, 255)));

    SdfFont font;
    ASSERT_TRUE(font.Load(TANKS_FONT));
    AtlasPage page;
    ASSERT_TRUE(BuildAtlas(sprites, &font, 4096, page));
    EXPECT_EQ(page.spriteScale, 1.0f);
    EXPECT_EQ(page.px.size(), static_cast<size_t>(page.w) * static_cast<size_t>(page.h));

    std::vector<PxRect> rects;
    for (auto& s : sprites) {
        PxRect r = ToTexels(page, s.u0, s.v0, s.u1, s.v1, s.def.name);
        EXPECT_EQ(r.x1 - r.x0, s.def.w) << s.def.name;
        EXPECT_EQ(r.y1 - r.y0, s.def.h) << s.def.name;
        rects.push_back(r);
    }
    for (auto& g : font.glyphs())
        if (g.bitmap.w > 0) rects.push_back(ToTexels(page, g.u0, g.v0, g.u1, g.v1, "glyph " + std::to_string(g.codepoint)));
    ExpectDisjoint(page, rects);

    // The painted pixels, and the edge repeated two texels out on every side.
    const PxRect& red = rects[0];
    for (int y = red.y0 - 2; y < red.y1 + 2; ++y)
        for (int x = red.x0 - 2; x < red.x1 + 2; ++x) ASSERT_EQ(Texel(page, x, y), Rgba(255, 0, 0, 255)) << x << "," << y;
    EXPECT_EQ(Texel(page, rects[1].x0, rects[1].y0), Rgba(0, 255, 0, 255));
    EXPECT_EQ(Texel(page, rects[2].x1 + 1, rects[2].y0), Rgba(0, 0, 255, 128));
    EXPECT_EQ(Texel(page, rects[3].x0 + 8, rects[3].y0 + 8) >> 24, 0u);
    const PxRect& e = rects[4];
    EXPECT_EQ(Texel(page, e.x0 + 3, e.y0), Rgba(200, 10, 10, 255)) << "the picture's top row is the rect's top";
    EXPECT_EQ(Texel(page, e.x0 + 3, e.y0 + 1), Rgba(200, 10, 10, 0)) << "a clear texel by a red one is clear red";
    EXPECT_EQ(Texel(page, e.x0 + 3, e.y0 + 3) >> 24, 0u);

    // Flat colour samples an opaque white block.
    int wx = static_cast<int>(page.whiteU * static_cast<float>(page.w)), wy = static_cast<int>(page.whiteV * static_cast<float>(page.h));
    for (int dy = -2; dy <= 1; ++dy)
        for (int dx = -2; dx <= 1; ++dx) EXPECT_EQ(Texel(page, wx + dx, wy + dy), 0xFFFFFFFFu);
}

TEST(Atlas, ShrinksSpritesThatDoNotFitTheTextureLimit) {
    std::vector<SpriteInfo> sprites;
    for (int i = 0; i < 6; ++i) sprites.push_back(Solid("big" + std::to_string(i), 200, 120, Rgba(10, 200, 30, 255)));
    AtlasPage page;
    ASSERT_TRUE(BuildAtlas(sprites, nullptr, 256, page));
    EXPECT_LE(page.w, 256);
    EXPECT_LE(page.h, 256);
    EXPECT_LT(page.spriteScale, 1.0f);
    std::vector<PxRect> rects;
    for (auto& s : sprites) {
        PxRect r = ToTexels(page, s.u0, s.v0, s.u1, s.v1, s.def.name);
        EXPECT_NEAR(r.x1 - r.x0, 200 * page.spriteScale, 1);
        EXPECT_NEAR(r.y1 - r.y0, 120 * page.spriteScale, 1);
        EXPECT_EQ(Texel(page, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2), Rgba(10, 200, 30, 255));
        rects.push_back(r);
    }
    ExpectDisjoint(page, rects);

    // Nothing fits a tiny limit even at an eighth: a clear failure, not a broken page.
    std::vector<SpriteInfo> huge{Solid("huge", 2400, 2400, 0)};
    EXPECT_FALSE(BuildAtlas(huge, nullptr, 256, page));
}

TEST(Font, BakesAsciiAndTheGameSymbolsWithKerning) {
    const SdfFont& f = Font();
    for (uint32_t cp : {uint32_t{'A'}, uint32_t{'g'}, uint32_t{'~'}, 0x00D7u, 0x2022u, 0x2192u}) {
        const SdfFont::Glyph* g = f.Find(cp);
        ASSERT_NE(g, nullptr) << cp;
        EXPECT_GT(g->advance, 0) << cp;
        EXPECT_GT(g->bitmap.w, 2 * SdfFont::kSdfPad) << cp;
    }
    const SdfFont::Glyph* space = f.Find(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->bitmap.w, 0);
    EXPECT_GT(space->advance, 0);
    EXPECT_EQ(f.Find(0x4E00), nullptr);
    EXPECT_EQ(f.FindOrFallback(0x4E00), f.Find('?'));
    EXPECT_EQ(f.FindOrFallback('\n'), nullptr);

    auto width = [&](const std::string& s) { return f.LineWidth(s.data(), s.data() + s.size()); };
    EXPECT_EQ(width(""), 0);
    EXPECT_FLOAT_EQ(width("11"), 2 * width("1"));
    EXPECT_LT(width("AV"), width("A") + width("V")) << "no kerning";
    EXPECT_FLOAT_EQ(width("\xE4\xB8\x80"), width("?"));
}

TEST(Font, DecodesUtf8) {
    struct Case {
        const char* bytes;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\x97" "2", {0xD7, '2'}},
        {"\xE2\x86\x92", {0x2192}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},               // cut short at the end
        {"\x80x", {0xFFFD, 'x'}},         // a stray continuation byte
        {"\xE2\x41", {0xFFFD, 'A'}},      // a lead byte without its continuation
    };
    for (const Case& c : cases) {
        std::string s = c.bytes;
        std::vector<uint32_t> got;
        for (const char* p = s.data(); p < s.data() + s.size();) got.push_back(NextCodepoint(p, s.data() + s.size()));
        EXPECT_EQ(got, c.codepoints) << s;
    }
}
