// The atlas painted in place: what the renderer uploads sprite by sprite at the layout's places must make
// the very page the packer makes, and the painters' threads must hand back what painting here gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/atlas_layout.h"
#include "backend/atlas_painters.h"
#include "backend/render_gl.h"

using namespace eng;

namespace {

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

SpriteInfo Painted(const std::string& name, int w, int h, std::function<void(Pixmap&)> paint, int border = 0) {
    SpriteInfo s;
    s.def.name = name;
    s.def.w = w, s.def.h = h, s.def.border = border;
    s.def.paint = std::move(paint);
    return s;
}

// Solid, trimmed, blank, a panel, a big picture with strips, and enough of them for a second page.
std::vector<SpriteInfo> Fixture() {
    std::vector<SpriteInfo> v;
    v.push_back(Painted("solid", 40, 30, [](Pixmap& p) {
        for (auto& c : p.px) c = Rgba(200, 30, 30, 255);
    }));
    v.push_back(Painted("speck", 20, 20, [](Pixmap& p) { p.at(7, 11) = Rgba(1, 2, 3, 90); }));
    v.push_back(Painted("blank", 16, 16, nullptr));
    v.push_back(Painted(
        "panel", 48, 48,
        [](Pixmap& p) {
            for (auto& c : p.px) c = Rgba(20, 20, 60, 255);
            p.at(0, 0) = 0;
        },
        10));
    v.push_back(Painted("hills", 400, 120, [](Pixmap& p) {
        for (int x = 0; x < p.w; ++x)
            for (int y = 40 + (x / 7) % 50; y < p.h; ++y) p.at(x, y) = Rgba(30, 90 + x % 60, 30, y > 100 ? 255 : 200);
    }));
    for (int i = 0; i < 30; ++i)
        v.push_back(Painted("n" + std::to_string(i), 60 + i, 90 - i, [i](Pixmap& p) {
            for (int y = 3; y < p.h - 2; ++y)
                for (int x = i % 5; x < p.w - 1; ++x) p.at(x, y) = Rgba(9 * i, x & 255, y & 255, 128 + (x % 128));
        }));
    return v;
}

}  // namespace

TEST(AtlasInPlace, EachPicturePaintedAtItsPlaceMakesThePackedPage) {
    std::vector<SpriteInfo> packed = Fixture();
    SdfFont font;
    ASSERT_TRUE(font.Load(TANKS_FONT));
    Atlas atlas;
    ASSERT_TRUE(BuildAtlas(packed, &font, 512, atlas));
    const AtlasLayout& layout = atlas.layout;
    ASSERT_GE(atlas.pages.size(), 2u) << "the fixture should need a second page";
    ASSERT_EQ(layout.places.size(), 1 + font.glyphs().size() + packed.size());
    EXPECT_EQ(layout.key, AtlasKey(packed, &font, 512));
    EXPECT_NE(layout.key, AtlasKey(packed, &font, 1024));
    // The sizes alone give the same places: what the renderer relies on when it packs before painting.
    std::vector<std::pair<int, int>> sizes;
    for (const AtlasPlace& p : layout.places) sizes.emplace_back(p.w, p.h);
    AtlasLayout again;
    ASSERT_TRUE(PackAtlas(sizes, 512, layout.glyphs, again));
    ASSERT_EQ(again.places.size(), layout.places.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const AtlasPlace &a = again.places[i], &b = layout.places[i];
        EXPECT_TRUE(a.page == b.page && a.x == b.x && a.y == b.y) << i;
    }
    ASSERT_EQ(again.pageSizes.size(), layout.pageSizes.size());
    for (size_t p = 0; p < again.pageSizes.size(); ++p)
        EXPECT_TRUE(again.pageSizes[p].w == layout.pageSizes[p].w && again.pageSizes[p].h == layout.pageSizes[p].h);

    // A page made empty and given every block at its place, as the renderer does on the GPU.
    std::vector<AtlasPage> pages;
    for (const AtlasPlace& ps : layout.pageSizes) {
        AtlasPage p;
        p.w = ps.w, p.h = ps.h;
        p.px.assign(static_cast<size_t>(p.w) * static_cast<size_t>(p.h), 0u);
        pages.push_back(std::move(p));
    }
    auto put = [&](const AtlasPlace& at, const Pixmap& px, const std::string& what) {
        ASSERT_EQ(at.w, px.w) << what;
        ASSERT_EQ(at.h, px.h) << what;
        const Pixmap block = Extruded(px, kAtlasPad);
        AtlasPage& page = pages[static_cast<size_t>(at.page)];
        for (int y = 0; y < block.h; ++y)
            for (int x = 0; x < block.w; ++x)
                page.px[static_cast<size_t>(at.y - kAtlasPad + y) * static_cast<size_t>(page.w) +
                        static_cast<size_t>(at.x - kAtlasPad + x)] = block.px[static_cast<size_t>(y * block.w + x)];
    };
    Pixmap white(4, 4);
    for (auto& c : white.px) c = 0xFFFFFFFFu;
    put(layout.places[0], white, "white");
    SdfFont fresh;  // the packer's glyphs keep their fields, but a second font must bake the same ones
    ASSERT_TRUE(fresh.Load(TANKS_FONT));
    for (size_t i = 0; i < fresh.glyphs().size(); ++i)
        if (fresh.glyphs()[i].bitmap.w > 0) put(layout.places[1 + i], fresh.glyphs()[i].bitmap, "glyph");
    std::vector<SpriteInfo> inPlace = Fixture();
    for (size_t i = 0; i < inPlace.size(); ++i) {
        const AtlasPiece pc = PaintAtlasPiece(inPlace[i].def, layout.limit);
        const AtlasPlace& at = layout.places[1 + font.glyphs().size() + i];
        const SpriteInfo& want = packed[i];
        if (pc.empty) {
            EXPECT_EQ(at.w, 0) << want.def.name;
            EXPECT_EQ(want.s1, want.s0) << want.def.name << " draws nothing";
            continue;
        }
        put(at, pc.px, want.def.name);
        SpriteInfo& got = inPlace[i];
        const AtlasPlace& ps = layout.pageSizes[static_cast<size_t>(at.page)];
        PlaceAtlasPiece(got, pc, at.page, at.x, at.y, ps.w, ps.h);
        // Bit for bit: the same floats make the same picture.
        EXPECT_EQ(got.page, want.page) << want.def.name;
        EXPECT_TRUE(got.u0 == want.u0 && got.v0 == want.v0 && got.u1 == want.u1 && got.v1 == want.v1) << want.def.name;
        EXPECT_TRUE(got.s0 == want.s0 && got.t0 == want.t0 && got.s1 == want.s1 && got.t1 == want.t1) << want.def.name;
        EXPECT_EQ(got.opaque, want.opaque) << want.def.name;
        EXPECT_EQ(got.strips, want.strips) << want.def.name;
    }
    EXPECT_FALSE(packed[4].strips.empty()) << "the big picture should have strips";
    for (size_t p = 0; p < pages.size(); ++p) {
        ASSERT_EQ(pages[p].px.size(), atlas.pages[p].px.size());
        size_t differ = 0;
        for (size_t k = 0; k < pages[p].px.size(); ++k) differ += pages[p].px[k] != atlas.pages[p].px[k];
        EXPECT_EQ(differ, 0u) << "page " << p;
    }
}

// The sizes the game ships, packed with the font's glyphs as the renderer packs them: the same places as
// packing the painted pictures, every one on its page and aprons apart.
TEST(AtlasInPlace, TheBuiltInSizesPackEverythingApart) {
    const AtlasSizes& built = BuiltInAtlasSizes();
    ASSERT_EQ(built.limit, 2048);
    ASSERT_FALSE(built.sprites.empty());
    SdfFont font;
    ASSERT_TRUE(font.Load(TANKS_FONT));
    std::vector<std::pair<int, int>> sizes{{kAtlasWhiteSize, kAtlasWhiteSize}};
    for (const auto& g : font.glyphs()) sizes.emplace_back(g.bitmap.w, g.bitmap.h);
    sizes.insert(sizes.end(), built.sprites.begin(), built.sprites.end());
    AtlasLayout l;
    ASSERT_TRUE(PackAtlas(sizes, built.limit, static_cast<int>(font.glyphs().size()), l));
    ASSERT_EQ(l.places.size(), sizes.size());
    std::vector<std::vector<const AtlasPlace*>> byPage(l.pageSizes.size());
    for (size_t i = 0; i < l.places.size(); ++i) {
        const AtlasPlace& p = l.places[i];
        EXPECT_TRUE(p.w == sizes[i].first && p.h == sizes[i].second) << i;
        if (p.w == 0) continue;
        ASSERT_LT(static_cast<size_t>(p.page), l.pageSizes.size());
        const AtlasPlace& ps = l.pageSizes[static_cast<size_t>(p.page)];
        EXPECT_TRUE(p.x >= kAtlasPad && p.y >= kAtlasPad && p.x + p.w + kAtlasPad <= ps.w &&
                    p.y + p.h + kAtlasPad <= ps.h);
        byPage[static_cast<size_t>(p.page)].push_back(&p);
    }
    for (const auto& on : byPage)
        for (size_t i = 0; i < on.size(); ++i)
            for (size_t j = i + 1; j < on.size(); ++j) {
                const AtlasPlace &a = *on[i], &b = *on[j];
                const int g = 2 * kAtlasPad;
                EXPECT_TRUE(a.x + a.w + g <= b.x || b.x + b.w + g <= a.x || a.y + a.h + g <= b.y ||
                            b.y + b.h + g <= a.y);
            }
}

// Workers paint ahead and hand back exactly what painting here gives, in any order, even when they must wait
// for the renderer to take their pieces; and they stop when dropped with work left.
TEST(AtlasInPlace, PaintersOnThreadsGiveThePiecesPaintingHereGives) {
    const std::vector<SpriteInfo> sprites = Fixture();
    {
        AtlasPainters painters(sprites, 512, 3, 1);  // one byte held at most: every worker waits for a Take
        for (size_t k = sprites.size(); k-- > 0;) {
            const AtlasPiece got = painters.Take(k), want = PaintAtlasPiece(sprites[k].def, 512);
            EXPECT_EQ(got.px.px, want.px.px) << sprites[k].def.name;
            EXPECT_TRUE(got.px.w == want.px.w && got.px.h == want.px.h && got.keepX == want.keepX &&
                        got.keepY == want.keepY && got.empty == want.empty && got.opaque == want.opaque)
                << sprites[k].def.name;
            EXPECT_EQ(got.strips, want.strips) << sprites[k].def.name;
        }
    }
    AtlasPainters dropped(sprites, 512, 2);
    (void)dropped.Take(0);
}

// Pages hold one group each, so a scene makes only the pages of the art it draws: the text is on page 0
// with the common art, every other group starts a page of its own, and each group's last page is no bigger
// than its pictures need.
TEST(AtlasInPlace, EachGroupGetsPagesOfItsOwn) {
    // The white block, two glyphs, then sprites of groups 0, 3, 1, 3, 1 and a blank of group 5.
    const std::vector<std::pair<int, int>> sizes{{4, 4},     {30, 40},  {28, 40},  {100, 60}, {300, 200},
                                                 {120, 90},  {250, 250}, {80, 300}, {0, 0}};
    const std::vector<int> groups{0, 0, 0, 0, 3, 1, 3, 1, 5};
    AtlasLayout l;
    ASSERT_TRUE(PackAtlas(sizes, 512, 2, l, groups));
    ASSERT_EQ(l.pageSizes.size(), 3u) << "groups 0, 1 and 3; the blank makes no page";
    ASSERT_EQ(l.pageGroups, (std::vector<int>{0, 1, 3}));
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].first == 0) continue;
        EXPECT_EQ(l.pageGroups[static_cast<size_t>(l.places[i].page)], groups[i]) << i;
    }
    for (const AtlasPlace& ps : l.pageSizes) EXPECT_TRUE(ps.w < 512 || ps.h < 512) << "no page is full here";
    EXPECT_LE(l.pageSizes[0].w * l.pageSizes[0].h, 256 * 128) << "the text and one picture need little";

    // The same with groups that need more than a page: the group's pages come one after another.
    std::vector<std::pair<int, int>> many{{4, 4}};
    std::vector<int> manyGroups{0};
    for (int i = 0; i < 20; ++i) many.emplace_back(200, 150), manyGroups.push_back(i % 2 ? 2 : 1);  // 6 a page
    ASSERT_TRUE(PackAtlas(many, 512, 0, l, manyGroups));
    ASSERT_EQ(l.pageGroups, (std::vector<int>{0, 1, 1, 2, 2}));
    EXPECT_TRUE(l.pageSizes[1].w == 512 && l.pageSizes[1].h == 512) << "a group's full page";

    // No groups: everything on the common pages, as before.
    ASSERT_TRUE(PackAtlas(sizes, 512, 2, l));
    EXPECT_EQ(l.pageSizes.size(), 1u);
}

TEST(AtlasInPlace, TheArtFallsIntoTheGroupsThatDrawIt) {
    const struct {
        const char* name;
        int group;
    } cases[] = {
        {"ground_forest", kAtlasBiome0},          {"border_down_lava", kAtlasBiome0 + 5},
        {"envi_deadland_3", kAtlasBiome0 + 3},    {"decor_desert_0", kAtlasBiome0 + 1},
        {"bg_sky_snow", kAtlasBiome0 + 4},        {"enemy_jungle_1", kAtlasBiome0 + 2},
        {"boss_forest", kAtlasBiome0},            {"enemy_gray_2", kAtlasGrayEnemies},
        {"tower_gray_0", kAtlasGrayEnemies},      {"enemy_steel_0", kAtlasBattle},
        {"tank_body_3", kAtlasBattle},
        {"fx_smoke", kAtlasBattle},               {"fx_dot", kAtlasCommon},
        {"coin", kAtlasBattle},                   {"icon_coin", kAtlasCommon},
        {"ui_panel", kAtlasCommon},               {"ui_ring_top", kAtlasBattle},
        {"tank_icon_0", kAtlasMenu},              {"floor_garage", kAtlasMenu},
        {"map_cloud", kAtlasMenu},                {"classic_tank_2", kAtlasClassic},
        {"finish_line", kAtlasClassic},           {"coop_marker_1", kAtlasCoop},
        {"ground_moon", kAtlasCommon},            {"something_new", kAtlasCommon},
    };
    for (const auto& c : cases) EXPECT_EQ(AtlasGroupOf(c.name), c.group) << c.name;
}

// A dropped piece is painted all the same but not kept, so workers never wait on it (and a cache still gets
// it); taken later, it is painted again and is the same.
TEST(AtlasInPlace, DroppedPiecesAreNotHeldAndCanStillBeTaken) {
    const std::vector<SpriteInfo> sprites = Fixture();
    AtlasPainters painters(sprites, 512, 2, 1);  // one byte held at most: a kept piece would stop the workers
    for (size_t k = 0; k + 1 < sprites.size(); ++k) painters.Drop(k);
    const AtlasPiece last = painters.Take(sprites.size() - 1);
    EXPECT_EQ(last.px.px, PaintAtlasPiece(sprites.back().def, 512).px.px);
    painters.WaitForAll();  // every dropped one painted, none held: the workers never stopped for them
    const AtlasPiece again = painters.Take(4), want = PaintAtlasPiece(sprites[4].def, 512);
    EXPECT_EQ(again.px.px, want.px.px);
    EXPECT_EQ(again.strips, want.strips);
}

// A frame's sprites, preferred in the order it takes them, while the renderer paints some of them itself
// rather than wait for a worker: each still comes out once, as painting here gives it, and so do the rest.
TEST(AtlasInPlace, PreferredSpritesComeOutAsPaintingHereGives) {
    const std::vector<SpriteInfo> sprites = Fixture();
    AtlasPainters painters(sprites, 512, 2, 1);
    std::vector<size_t> frame, rest;
    for (size_t k = sprites.size(); k-- > 0;) (k % 3 ? rest : frame).push_back(k);
    painters.Prefer(frame);
    for (const std::vector<size_t>* order : {&frame, &rest})
        for (size_t k : *order) {
            const AtlasPiece got = painters.Take(k), want = PaintAtlasPiece(sprites[k].def, 512);
            EXPECT_EQ(got.px.px, want.px.px) << sprites[k].def.name;
            EXPECT_TRUE(got.px.w == want.px.w && got.px.h == want.px.h && got.empty == want.empty) << sprites[k].def.name;
        }
}
