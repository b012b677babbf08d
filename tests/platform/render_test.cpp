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

const AtlasPage& PageOf(const Atlas& a, int page) { return a.pages[static_cast<size_t>(page)]; }

// Every packed rect of one page, sprites and glyphs, for the overlap check.
std::vector<PxRect> RectsOn(const Atlas& a, int page, std::vector<SpriteInfo>& sprites, SdfFont* font) {
    std::vector<PxRect> rects;
    const AtlasPage& pg = PageOf(a, page);
    for (auto& s : sprites)
        if (s.page == page && s.s1 > s.s0) rects.push_back(ToTexels(pg, s.u0, s.v0, s.u1, s.v1, s.def.name));
    if (font)
        for (auto& g : font->glyphs())
            if (g.bitmap.w > 0 && g.page == page)
                rects.push_back(ToTexels(pg, g.u0, g.v0, g.u1, g.v1, "glyph " + std::to_string(g.codepoint)));
    return rects;
}

}  // namespace

TEST(Atlas, PlacesEveryPictureApartWithItsPixelsAndExtrudedEdges) {
    std::vector<SpriteInfo> sprites;
    sprites.push_back(Solid("red", 40, 30, Rgba(255, 0, 0, 255)));
    sprites.push_back(Solid("green", 1, 1, Rgba(0, 255, 0, 255)));
    sprites.push_back(Solid("wide", 300, 20, Rgba(0, 0, 255, 128)));
    for (int i = 0; i < 40; ++i) sprites.push_back(Solid("n" + std::to_string(i), 10 + i, 50 - i, Rgba(9, 9, 9, 255)));

    SdfFont font;
    ASSERT_TRUE(font.Load(TANKS_FONT));
    Atlas atlas;
    ASSERT_TRUE(BuildAtlas(sprites, &font, 4096, atlas));
    ASSERT_EQ(atlas.pages.size(), 1u);
    const AtlasPage& page = atlas.pages[0];
    EXPECT_EQ(atlas.spriteScale, 1.0f);
    EXPECT_EQ(page.px.size(), static_cast<size_t>(page.w) * static_cast<size_t>(page.h));

    for (auto& s : sprites) {
        PxRect r = ToTexels(page, s.u0, s.v0, s.u1, s.v1, s.def.name);
        EXPECT_EQ(r.x1 - r.x0, s.def.w) << s.def.name << ": nothing to trim from a solid picture";
        EXPECT_EQ(r.y1 - r.y0, s.def.h) << s.def.name;
        EXPECT_EQ(s.opaque, s.def.name != "wide") << s.def.name;
    }
    ExpectDisjoint(page, RectsOn(atlas, 0, sprites, &font));

    // The painted pixels, and the edge repeated two texels out on every side.
    PxRect red = ToTexels(page, sprites[0].u0, sprites[0].v0, sprites[0].u1, sprites[0].v1, "red");
    for (int y = red.y0 - 2; y < red.y1 + 2; ++y)
        for (int x = red.x0 - 2; x < red.x1 + 2; ++x) ASSERT_EQ(Texel(page, x, y), Rgba(255, 0, 0, 255)) << x << "," << y;
    PxRect wide = ToTexels(page, sprites[2].u0, sprites[2].v0, sprites[2].u1, sprites[2].v1, "wide");
    EXPECT_EQ(Texel(page, wide.x1 + 1, wide.y0), Rgba(0, 0, 255, 128));

    // Flat colour samples an opaque white block.
    const AtlasPage& wp = PageOf(atlas, atlas.whitePage);
    int wx = static_cast<int>(atlas.whiteU * static_cast<float>(wp.w)), wy = static_cast<int>(atlas.whiteV * static_cast<float>(wp.h));
    for (int dy = -2; dy <= 1; ++dy)
        for (int dx = -2; dx <= 1; ++dx) EXPECT_EQ(Texel(wp, wx + dx, wy + dy), 0xFFFFFFFFu);
}

// Clear margins go, with one clear texel kept round what shows; big pictures split into strips that show
// only where they have something and know their opaque band; blanks keep nothing; panels keep every pixel.
TEST(Atlas, TrimsClearMarginsAndFindsOpaqueParts) {
    std::vector<SpriteInfo> sprites;
    SpriteInfo edge;  // 8 x 6, only row 1 painted: kept rows 0..2, the picture's top at the rect's top
    edge.def.name = "edge";
    edge.def.w = 8, edge.def.h = 6;
    edge.def.paint = [](Pixmap& p) {
        for (int x = 2; x < 6; ++x) p.at(x, 1) = Rgba(200, 10, 10, 255);
    };
    sprites.push_back(edge);
    SpriteInfo blank;  // no painter: nothing to draw
    blank.def.name = "blank";
    blank.def.w = blank.def.h = 16;
    sprites.push_back(blank);
    SpriteInfo strip;  // 320 x 80: opaque rows 20..59 across, clear above and below but for one faint speck
    strip.def.name = "strip";
    strip.def.w = 320, strip.def.h = 80;
    strip.def.paint = [](Pixmap& p) {
        for (int y = 20; y < 60; ++y)
            for (int x = 0; x < p.w; ++x) p.at(x, y) = Rgba(30, 90, 30, 255);
        p.at(5, 5) = Rgba(30, 90, 30, 80);
    };
    sprites.push_back(strip);
    SpriteInfo panel = Solid("panel", 40, 40, Rgba(20, 20, 60, 255));
    panel.def.border = 8;
    panel.def.paint = [](Pixmap& p) {
        for (auto& c : p.px) c = Rgba(20, 20, 60, 255);
        p.at(0, 0) = 0;  // a clear corner: the panel is not opaque all over, its centre is
    };
    sprites.push_back(panel);

    Atlas atlas;
    ASSERT_TRUE(BuildAtlas(sprites, nullptr, 1024, atlas));
    const AtlasPage& page = atlas.pages[0];

    const SpriteInfo& e = sprites[0];
    EXPECT_FLOAT_EQ(e.s0, 1.0f / 8);
    EXPECT_FLOAT_EQ(e.s1, 7.0f / 8);
    EXPECT_FLOAT_EQ(e.t0, 1 - 3.0f / 6);
    EXPECT_FLOAT_EQ(e.t1, 1.0f);
    EXPECT_FALSE(e.opaque);
    PxRect er = ToTexels(page, e.u0, e.v0, e.u1, e.v1, "edge");
    ASSERT_EQ(er.x1 - er.x0, 6);
    ASSERT_EQ(er.y1 - er.y0, 3);
    EXPECT_EQ(Texel(page, er.x0 + 2, er.y0 + 1), Rgba(200, 10, 10, 255)) << "the picture's top row is the rect's top";
    EXPECT_EQ(Texel(page, er.x0 + 2, er.y0 + 2), Rgba(200, 10, 10, 0)) << "a clear texel by a red one is clear red";

    EXPECT_LE(sprites[1].s1, sprites[1].s0) << "a blank sprite keeps nothing";

    // The speck's strip shows from its row; the rest, one strip joined from many, only round the band.
    const SpriteInfo& st = sprites[2];
    EXPECT_FALSE(st.opaque);
    ASSERT_EQ(st.strips.size(), 12u);
    const float* first = &st.strips[0];
    const float* rest = &st.strips[6];
    EXPECT_FLOAT_EQ(first[0], 0);
    EXPECT_FLOAT_EQ(first[1], rest[0]) << "side by side";
    EXPECT_FLOAT_EQ(rest[1], 1) << "the strips span the picture";
    EXPECT_FLOAT_EQ(first[3], 1 - 4.0f / 80);
    EXPECT_FLOAT_EQ(rest[2], 1 - 61.0f / 80);
    EXPECT_FLOAT_EQ(rest[3], 1 - 19.0f / 80);
    for (const float* s : {first, rest}) {
        // Rows 21..58, a texel in from the clear rows, as t from the bottom.
        EXPECT_FLOAT_EQ(s[4], 1 - 59.0f / 80);
        EXPECT_FLOAT_EQ(s[5], 1 - 21.0f / 80);
    }

    const SpriteInfo& pn = sprites[3];
    EXPECT_FALSE(pn.opaque);
    EXPECT_FLOAT_EQ(pn.s0, 0) << "a panel is never trimmed";
    ASSERT_EQ(pn.strips.size(), 6u) << "its centre";
    EXPECT_FLOAT_EQ(pn.strips[0], 8.0f / 40);
    EXPECT_FLOAT_EQ(pn.strips[1], 32.0f / 40);
}

TEST(Atlas, SpreadsOverPagesAndShrinksOnlyWhatNoPageHolds) {
    std::vector<SpriteInfo> sprites;
    for (int i = 0; i < 6; ++i) sprites.push_back(Solid("big" + std::to_string(i), 200, 120, Rgba(10, 200, 30, 255)));
    Atlas atlas;
    ASSERT_TRUE(BuildAtlas(sprites, nullptr, 256, atlas));
    EXPECT_GT(atlas.pages.size(), 1u);
    EXPECT_EQ(atlas.spriteScale, 1.0f) << "no loss of detail while pages can be added";
    for (const AtlasPage& p : atlas.pages) {
        EXPECT_LE(p.w, 256);
        EXPECT_LE(p.h, 256);
    }
    for (int p = 0; p < static_cast<int>(atlas.pages.size()); ++p)
        ExpectDisjoint(PageOf(atlas, p), RectsOn(atlas, p, sprites, nullptr));
    for (auto& s : sprites) {
        const AtlasPage& pg = PageOf(atlas, s.page);
        PxRect r = ToTexels(pg, s.u0, s.v0, s.u1, s.v1, s.def.name);
        EXPECT_EQ(r.x1 - r.x0, 200);
        EXPECT_EQ(Texel(pg, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2), Rgba(10, 200, 30, 255));
    }

    // Bigger than a page: halved until it fits.
    std::vector<SpriteInfo> one{Solid("wide", 600, 100, Rgba(1, 2, 3, 255))};
    ASSERT_TRUE(BuildAtlas(one, nullptr, 256, atlas));
    EXPECT_EQ(atlas.spriteScale, 0.25f);
    PxRect r = ToTexels(atlas.pages[0], one[0].u0, one[0].v0, one[0].u1, one[0].v1, "wide");
    EXPECT_EQ(r.x1 - r.x0, 150);

    // Nothing fits a tiny limit even at an eighth: a clear failure, not a broken page.
    std::vector<SpriteInfo> huge{Solid("huge", 2400, 2400, 0)};
    EXPECT_FALSE(BuildAtlas(huge, nullptr, 256, atlas));
}

namespace {

BatchQuad Rect(float x0, float y0, float x1, float y1, bool opaque) {
    BatchQuad q;
    // Texture coordinates equal to the position, so a cut can be checked against the corners it ends on.
    q.v[0] = {x0, y0, x0, y0}, q.v[1] = {x1, y0, x1, y0}, q.v[2] = {x1, y1, x1, y1}, q.v[3] = {x0, y1, x0, y1};
    q.rect = true;
    q.opaque = opaque;
    q.x0 = x0, q.y0 = y0, q.x1 = x1, q.y1 = y1;
    return q;
}

float Painted(const std::vector<BatchQuad>& qs) {
    float sum = 0;
    for (const BatchQuad& q : qs) sum += PaintedShare(q);
    return sum;
}

}  // namespace

// What a later opaque quad covers is not painted; what is drawn over a quad, or beside it, stays.
TEST(HideCovered, PaintsOnlyWhatShows) {
    struct Case {
        const char* what;
        std::vector<BatchQuad> quads;
        float painted;  // screens
        bool covered;   // the clear can go
    };
    const Case cases[] = {
        {"sky under a ground band: only the strip above it",
         {Rect(-1, -1, 1, 1, true), Rect(-1, -1, 1, 0.5f, true)}, 1, true},
        {"a transparent quad under an opaque one goes",
         {Rect(-0.5f, -0.5f, 0.5f, 0.5f, false), Rect(-1, -1, 1, 1, true)}, 1, true},
        {"an opaque quad under a transparent one stays",
         {Rect(-1, -1, 1, 1, true), Rect(-0.5f, -0.5f, 0.5f, 0.5f, false)}, 1.25f, true},
        {"two tiles side by side hide what spans both",
         {Rect(-1, -1, 1, 0, false), Rect(-1.5f, -1, 0.1f, 0.2f, true), Rect(0.1f, -1, 1.5f, 0.2f, true)}, 0.6f, false},
        {"a band through the middle splits what is under it",
         {Rect(-1, -1, 1, 1, false), Rect(-1, -0.2f, 1, 0.2f, true)}, 1, false},
        {"off the screen", {Rect(1.2f, -1, 2, 1, true), Rect(-3, -1, -1, 1, false)}, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<BatchQuad> qs = c.quads;
        const bool covered = HideCovered(qs);
        EXPECT_NEAR(Painted(qs), c.painted, 1e-4f) << c.what;
        EXPECT_EQ(covered, c.covered) << c.what;
        for (const BatchQuad& q : qs)
            for (const BatchQuad::V& v : q.v) {
                EXPECT_NEAR(v.u, v.x, 1e-6f) << c.what << ": the texture moved under a cut";
                EXPECT_NEAR(v.v, v.y, 1e-6f) << c.what;
            }
    }

    // Order is kept: the quad drawn over the others stays last.
    std::vector<BatchQuad> qs = {Rect(-1, -1, 1, 1, true), Rect(-1, -1, 1, 0, true), Rect(0, 0, 0.2f, 0.2f, false)};
    qs.back().sprite = 7;
    HideCovered(qs);
    ASSERT_FALSE(qs.empty());
    EXPECT_EQ(qs.back().sprite, 7);
}

namespace {

// What a list of flat-coloured quads shows at (x, y): blended back to front, an over quad laying its own
// colour on the one it carries for the picture under it.
struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb Shown(const std::vector<BatchQuad>& qs, float x, float y) {
    Rgb c;
    auto channel = [](uint32_t rgba, int k) { return static_cast<float>((rgba >> (8 * k)) & 255) / 255.0f; };
    for (const BatchQuad& q : qs) {
        if (q.hidden || x < q.x0 || x > q.x1 || y < q.y0 || y > q.y1) continue;
        const float a = channel(q.rgba, 3), ua = channel(q.underRgba, 3);
        float* out[3] = {&c.r, &c.g, &c.b};
        for (int k = 0; k < 3; ++k) {
            float under = q.over ? channel(q.underRgba, k) : *out[k];
            if (q.over2) under = under * ua + channel(q.baseRgba, k) * (1 - ua);
            *out[k] = channel(q.rgba, k) * a + under * (1 - a);
        }
    }
    return c;
}

BatchQuad Tinted(BatchQuad q, uint32_t rgba) {
    q.rgba = rgba;
    return q;
}

}  // namespace

// Where a translucent quad lies straight on an opaque one, the overlap is drawn once with both pictures:
// the screen shows what blending showed, and less is painted.
TEST(PaintOverOpaque, DrawsOverlapsOnceAndShowsTheSame) {
    const uint32_t ground = Rgba(40, 160, 40, 255), ground2 = Rgba(60, 140, 30, 255), sky = Rgba(120, 180, 250, 255);
    const uint32_t trees = Rgba(20, 90, 20, 128), tank = Rgba(90, 90, 60, 255), smoke = Rgba(200, 200, 200, 60);
    BatchQuad label = Tinted(Rect(-0.2f, -0.2f, 0.2f, 0.2f, false), Rgba(255, 255, 255, 200));
    label.sdf = 255;
    struct Case {
        const char* what;
        std::vector<BatchQuad> quads;
        float saved;  // screens no longer painted
    };
    const Case cases[] = {
        {"trees on the ground",
         {Tinted(Rect(-1, -1, 1, 0.5f, true), ground), Tinted(Rect(-0.5f, 0, 0.5f, 0.4f, false), trees)},
         0.1f},
        {"across two tiles and onto the sky",
         {Tinted(Rect(-1, 0.5f, 1, 1, true), sky), Tinted(Rect(-1, -1, 0, 0.5f, true), ground),
          Tinted(Rect(0, -1, 1, 0.5f, true), ground2), Tinted(Rect(-0.5f, 0, 0.5f, 0.8f, false), trees)},
         0.2f},
        {"on a tank between them, the tank's picture",
         {Tinted(Rect(-1, -1, 1, 1, true), ground), Tinted(Rect(-0.2f, -0.2f, 0.2f, 0.2f, true), tank),
          Tinted(Rect(-0.5f, -0.5f, 0.5f, 0.5f, false), trees)},
         0.25f},
        {"not where text lies between",
         {Tinted(Rect(-1, -1, 1, 1, true), ground), label, Tinted(Rect(-0.5f, -0.5f, 0.5f, 0.5f, false), trees)},
         0.25f - 0.04f},
        {"smoke on trees on the ground: all three at once",
         {Tinted(Rect(-1, -1, 1, 1, true), ground), Tinted(Rect(-0.5f, -0.5f, 0.5f, 0.5f, false), trees),
          Tinted(Rect(-0.4f, -0.4f, 0.4f, 0.4f, false), smoke)},
         0.25f + 0.16f},
        {"a shade across trees on two tiles and the bare sky",
         {Tinted(Rect(-1, 0.5f, 1, 1, true), sky), Tinted(Rect(-1, -1, 0, 0.5f, true), ground),
          Tinted(Rect(0, -1, 1, 0.5f, true), ground2), Tinted(Rect(-0.5f, 0, 0.5f, 0.8f, false), trees),
          Tinted(Rect(-1, 0.3f, 1, 1, false), smoke)},
         0.2f + 0.35f},
        {"not a fourth layer: the smoke on the shade on the trees blends",
         {Tinted(Rect(-1, -1, 1, 1, true), ground), Tinted(Rect(-0.5f, -0.5f, 0.5f, 0.5f, false), trees),
          Tinted(Rect(-0.5f, -0.5f, 0.5f, 0.5f, false), smoke), Tinted(Rect(-0.1f, -0.1f, 0.1f, 0.1f, false), smoke)},
         0.25f + 0.25f},
        {"translucent on translucent only",
         {Tinted(Rect(-1, -1, 1, 1, false), trees), Tinted(Rect(-1, -1, 1, 1, false), smoke)},
         0},
        {"too small to be worth it",
         {Tinted(Rect(-1, -1, 1, 1, true), ground), Tinted(Rect(0, 0, 0.02f, 0.02f, false), smoke)},
         0},
    };
    for (const Case& c : cases) {
        std::vector<BatchQuad> qs = c.quads;
        PaintOverOpaque(qs, 0.001f);
        EXPECT_NEAR(Painted(c.quads) - Painted(qs), c.saved, 1e-4f) << c.what;
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 40; ++j) {
                const float x = -1 + (static_cast<float>(i) + 0.5f) / 20, y = -1 + (static_cast<float>(j) + 0.5f) / 20;
                const Rgb before = Shown(c.quads, x, y), after = Shown(qs, x, y);
                ASSERT_NEAR(after.r, before.r, 1e-5f) << c.what << " at " << x << ", " << y;
                ASSERT_NEAR(after.g, before.g, 1e-5f) << c.what << " at " << x << ", " << y;
                ASSERT_NEAR(after.b, before.b, 1e-5f) << c.what << " at " << x << ", " << y;
            }
        for (const BatchQuad& q : qs)
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(q.v[k].u, q.v[k].x, 1e-6f) << c.what << ": the picture moved under a cut";
                if (q.over) {
                    EXPECT_NEAR(q.under[k].u, q.v[k].x, 1e-6f) << c.what << ": the picture under moved";
                    EXPECT_NEAR(q.under[k].v, q.v[k].y, 1e-6f) << c.what;
                }
                if (q.over2) {
                    EXPECT_NEAR(q.base[k].u, q.v[k].x, 1e-6f) << c.what << ": the base moved";
                    EXPECT_NEAR(q.base[k].v, q.v[k].y, 1e-6f) << c.what;
                }
            }
    }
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

// A layout is made from the measured sizes before any field exists; each field baked later, in whatever
// order the frames want them, must fill exactly that place with what a whole bake makes.
TEST(Font, MeasuredGlyphsBakeOneByOneToTheWholeBakesFields) {
    const SdfFont& whole = Font();
    SdfFont f;
    ASSERT_TRUE(f.Open(TANKS_FONT));
    f.Measure();
    EXPECT_EQ(f.glyphsToBake(), 0);
    ASSERT_EQ(f.glyphs().size(), whole.glyphs().size());
    for (size_t i = 0; i < f.glyphs().size(); ++i) {
        const SdfFont::Glyph& m = f.glyphs()[i];
        const SdfFont::Glyph& w = whole.glyphs()[i];
        EXPECT_TRUE(m.bitmap.px.empty()) << m.codepoint;
        EXPECT_EQ(m.bitmap.w, w.bitmap.w) << m.codepoint;
        EXPECT_EQ(m.bitmap.h, w.bitmap.h) << m.codepoint;
        EXPECT_EQ(m.x0, w.x0) << m.codepoint;
        EXPECT_EQ(m.y0, w.y0) << m.codepoint;
    }
    for (size_t i = f.glyphs().size(); i-- > 0;) {
        ASSERT_TRUE(f.BakeGlyph(i)) << f.glyphs()[i].codepoint;
        EXPECT_TRUE(f.glyphs()[i].bitmap.px == whole.glyphs()[i].bitmap.px) << f.glyphs()[i].codepoint;
    }
    // A field that went to the GPU is baked again the same when a new layout wants it.
    const size_t a = static_cast<size_t>(f.Find('A') - f.glyphs().data());
    f.glyphs()[a].bitmap.px = {};
    ASSERT_TRUE(f.BakeGlyph(a));
    EXPECT_TRUE(f.glyphs()[a].bitmap.px == whole.glyphs()[a].bitmap.px);
    EXPECT_FALSE(f.BakeGlyph(f.glyphs().size()));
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

// Fewer draw calls, the same picture: a quad joins an earlier run of its kind only past quads it misses.
TEST(GroupRuns, JoinsRunsOnlyPastWhatAQuadDoesNotOverlap) {
    struct Case {
        const char* what;
        std::vector<BatchQuad> quads;
        std::vector<uint16_t> keys;
        std::vector<uint32_t> order;
        size_t runs;
    };
    const BatchQuad a = Rect(-1, -1, -0.5f, -0.5f, false), b = Rect(0.5f, 0.5f, 1, 1, false);
    const BatchQuad nearA = Rect(-0.8f, -0.8f, -0.3f, -0.3f, false), across = Rect(-1, -1, 1, 1, false);
    const Case cases[] = {
        {"past a quad elsewhere", {a, b, nearA}, {1, 2, 1}, {0, 2, 1}, 2},
        {"not past one in between", {a, across, nearA}, {1, 2, 1}, {0, 1, 2}, 3},
        {"hidden quads left out", {a, b, a}, {1, kHiddenKey, 1}, {0, 2}, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> order;
        std::vector<QuadRun> runs;
        GroupRuns(c.quads, c.keys, order, runs);
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(runs.size(), c.runs) << c.what;
        uint32_t next = 0;
        for (const QuadRun& r : runs) {
            EXPECT_EQ(r.first, next) << c.what;
            for (uint32_t k = r.first; k < r.first + r.count; ++k) EXPECT_EQ(c.keys[order[k]], r.key) << c.what;
            next = r.first + r.count;
        }
    }
}
