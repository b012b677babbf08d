// The renderer on an offscreen GL ES 2 context: pages one scene made and the next does not draw from are
// freed at the change, and drawing from them again makes them anew with the same pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/atlas_layout.h"
#include "backend/atlas_painters.h"
#include "backend/render_gl.h"
#include "platform/context.h"
#include "render/offscreen.h"

namespace eng {
namespace {

constexpr int kW = 96, kH = 64;

using testgl::Offscreen;

// Three pages: the common one (white block, glyphs, "plain"), the battle's ("fx_") and the menu's ("map_").
// The pictures are patterned, so a piece painted again in the wrong place or size would show.
SpriteId Add(const std::string& name, uint32_t seed) {
    SpriteDef d;
    d.name = name;
    d.w = 24, d.h = 16;
    d.pixelsPerUnit = 1;
    d.paint = [seed](Pixmap& p) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                p.at(x, y) = ((seed * 40u + static_cast<uint32_t>(x) * 9u) & 255u) |
                             ((static_cast<uint32_t>(y) * 15u & 255u) << 8) | ((seed * 70u & 255u) << 16) | 255u << 24;
    };
    return Sprites::Register(std::move(d));
}

DrawItem Quad(SpriteId s, float x) {
    DrawItem it;
    it.kind = DrawItem::Quad;
    it.quad.sprite = s;
    it.quad.color = Color{1, 1, 1, 1};
    it.quad.corner[0] = {x, 40}, it.quad.corner[1] = {x + 24, 40}, it.quad.corner[2] = {x + 24, 24},
    it.quad.corner[3] = {x, 24};
    return it;
}

DrawList List(const std::vector<SpriteId>& sprites) {
    DrawList l;
    l.screenW = kW, l.screenH = kH;
    l.clear = Color{0.1f, 0.2f, 0.3f, 1};
    float x = 4;
    for (SpriteId s : sprites) l.ui.push_back(Quad(s, x)), x += 30;
    return l;
}

std::vector<unsigned char> Shot(GlRenderer& r, const DrawList& l) {
    r.Render(l);
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    EXPECT_TRUE(r.ReadPixels(w, h, px));
    return px;
}

class PageFree : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl_.Open()) GTEST_SKIP() << "no offscreen GL ES 2 context here";
        common_ = Add("plain", 1), battle_ = Add("fx_test", 2), menu_ = Add("map_test", 3);
    }
    int PageOf(SpriteId s, const GlRenderer& r) const {
        const AtlasLayout& l = r.atlas().layout;
        return l.places[1 + static_cast<size_t>(l.glyphs) + static_cast<size_t>(s)].page;
    }
    GameContext context_;
    GameContext::Use use_{context_};
    Offscreen gl_;
    SpriteId common_ = kNoSprite, battle_ = kNoSprite, menu_ = kNoSprite;
};

TEST_F(PageFree, ASceneChangeFreesThePagesTheNextFrameDoesNotDrawAndDrawingAgainMakesThemTheSame) {
    GlRenderer r;
    const DrawList all = List({common_, battle_, menu_}), battleOnly = List({common_, battle_});
    const std::vector<unsigned char> before = Shot(r, all);
    const int battlePage = PageOf(battle_, r), menuPage = PageOf(menu_, r), commonPage = PageOf(common_, r);
    ASSERT_NE(battlePage, menuPage);
    ASSERT_NE(menuPage, commonPage);
    ASSERT_TRUE(r.pageMade(static_cast<size_t>(menuPage)));

    // Without a scene change nothing goes, however long a page stays undrawn.
    for (int i = 0; i < 3; ++i) r.Render(battleOnly);
    EXPECT_TRUE(r.pageMade(static_cast<size_t>(menuPage)));
    EXPECT_EQ(r.pagesFreed(), 0u);

    r.SceneChanged();
    r.Render(battleOnly);
    EXPECT_FALSE(r.pageMade(static_cast<size_t>(menuPage)));
    EXPECT_TRUE(r.pageMade(static_cast<size_t>(battlePage)));
    EXPECT_TRUE(r.pageMade(static_cast<size_t>(commonPage)));
    EXPECT_EQ(r.pagesFreed(), 1u);
    r.PaintSome(GlRenderer::kPaintEverything);  // what waits for a freed page is not painted between frames
    EXPECT_FALSE(r.pageMade(static_cast<size_t>(menuPage)));

    // The next scene draws the menu's sprite again: its page is made anew, pixel for pixel as before.
    r.SceneChanged();
    EXPECT_EQ(Shot(r, all), before);
    EXPECT_TRUE(r.pageMade(static_cast<size_t>(menuPage)));
    EXPECT_EQ(r.pagesFreed(), 1u);
}

TEST_F(PageFree, ThePageOfTheGlyphsAndTheWhiteBlockStaysAndFreeingCanBeTurnedOff) {
    {
        GlRenderer r;
        r.Render(List({common_, battle_, menu_}));
        r.SceneChanged();
        DrawList text = List({});
        DrawItem t;
        t.kind = DrawItem::Quad;  // a flat colour: the white block
        t.quad.color = Color{1, 0, 0, 1};
        t.quad.corner[0] = {0, 10}, t.quad.corner[1] = {10, 10}, t.quad.corner[2] = {10, 0}, t.quad.corner[3] = {0, 0};
        text.ui.push_back(t);
        r.Render(text);
        EXPECT_TRUE(r.pageMade(static_cast<size_t>(r.atlas().whitePage)));
        EXPECT_FALSE(r.pageMade(static_cast<size_t>(PageOf(battle_, r))));
        EXPECT_FALSE(r.pageMade(static_cast<size_t>(PageOf(menu_, r))));
        EXPECT_TRUE(r.pageMade(static_cast<size_t>(r.atlas().layout.places[1].page)));  // a glyph's
        // An empty frame next (a scene that draws nothing yet) frees nothing it cannot make again.
        r.SceneChanged();
        r.Render(List({}));
        EXPECT_TRUE(r.pageMade(static_cast<size_t>(r.atlas().whitePage)));
    }
    GlRenderer r;
    r.freePagesOnSceneChange = false;
    r.Render(List({common_, battle_, menu_}));
    r.SceneChanged();
    r.Render(List({common_}));
    EXPECT_TRUE(r.pageMade(static_cast<size_t>(PageOf(menu_, r))));
    EXPECT_EQ(r.pagesFreed(), 0u);
}

TEST_F(PageFree, AQuadOffTheScreenMakesNoPageAndOnItDrawsAsIfItHadBeenThereFromTheStart) {
    DrawList off = List({common_});
    off.ui.push_back(Quad(menu_, kW + 8));  // wholly right of the screen
    const DrawList on = List({common_, menu_});
    std::vector<unsigned char> fresh;
    {
        GlRenderer r;
        fresh = Shot(r, on);
    }
    for (const bool threads : {false, true}) {
        SCOPED_TRACE(threads ? "painted on threads" : "painted in the frame");
        auto r = threads ? std::make_unique<GlRenderer>(
                               SdfFont{}, std::make_unique<AtlasPainters>(Sprites::All(), AtlasPageLimit(2048), 2))
                         : std::make_unique<GlRenderer>();
        r->Render(off);
        const auto menuPage = static_cast<size_t>(PageOf(menu_, *r));
        EXPECT_FALSE(r->pageMade(menuPage));
        r->PaintSome(GlRenderer::kPaintEverything);
        EXPECT_FALSE(r->pageMade(menuPage));
        EXPECT_EQ(Shot(*r, on), fresh);
        EXPECT_TRUE(r->pageMade(menuPage));
    }
}

}  // namespace
}  // namespace eng
