// The menu and the upgrade screen laid out on phone-shaped screens: every button a player can reach is on
// the screen, big enough for a thumb, and clear of every other.
#include <string>
#include <vector>

#include "menu/widgets.h"
#include "menu_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class Layout : public MenuFixture {
protected:
    struct Target {
        std::string name;
        eng::Rect r;
        float scale;
    };
    // The buttons on the topmost canvas that catches input, and on every canvas under it up to the map.
    std::vector<Target> Reachable() {
        eng::LayoutUI(*engine->scene(), *engine);
        std::vector<Target> out;
        for (auto& o : engine->scene()->objects()) {
            auto* b = o->GetComponent<eng::Button>();
            if (!b || !o->activeInHierarchy()) continue;
            const eng::GameObject* root = o.get();
            while (root->parent()) root = root->parent();
            if (root->name == "MapCanvas") continue;  // the map runs under the bars by design
            if (Covered(root)) continue;
            auto* c = root->GetComponent<eng::Canvas>();
            out.push_back(
                {root->name + "/" + o->name, o->GetComponent<eng::RectTransform>()->screen, c ? c->scale : 1});
        }
        return out;
    }
    // The first visit's hand points at the play button from below: on the screen, touching the button
    // at the end of its poke, never over the button's caption or level line.
    void CheckTutorialHand() {
        eng::GameObject* hand = menu().tutorialHand.get();
        ASSERT_TRUE(hand && hand->activeInHierarchy());
        auto* bob = hand->GetComponent<ui::Bob>();
        auto* rt = hand->GetComponent<eng::RectTransform>();
        eng::GameObject* play = engine->scene()->Find("PlayBtn");
        ASSERT_NE(play, nullptr);
        auto screenOf = [](const eng::GameObject* o) { return o->GetComponent<eng::RectTransform>()->screen; };
        const eng::Vec2 rest = rt->anchoredPosition();
        const float W = static_cast<float>(engine->screenW), H = static_cast<float>(engine->screenH);
        for (float k : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(k);
            rt->SetAnchoredPosition(rest + bob->amplitude * k);
            eng::LayoutUI(*engine->scene(), *engine);
            const eng::Rect h = screenOf(hand);
            EXPECT_TRUE(h.x0 >= 0 && h.y0 >= 0 && h.x1 <= W && h.y1 <= H) << "the hand leaves the screen";
            for (const char* text : {"Caption", "Level"}) {
                const eng::Rect t = screenOf(play->FindChild(text));
                bool overlap = h.x0 < t.x1 && t.x0 < h.x1 && h.y0 < t.y1 && t.y0 < h.y1;
                EXPECT_FALSE(overlap) << "the hand hides the play button's " << text;
            }
            if (k == 1.0f) {
                const eng::Rect p = screenOf(play);
                EXPECT_TRUE(h.x0 < p.x1 && p.x0 < h.x1 && h.y0 < p.y1 && p.y0 < h.y1) << "the poke misses the button";
            }
        }
        rt->SetAnchoredPosition(rest);
    }
    void Check(const std::string& state) {
        SCOPED_TRACE(state);
        std::vector<Target> ts = Reachable();
        ASSERT_FALSE(ts.empty());
        const float W = static_cast<float>(engine->screenW), H = static_cast<float>(engine->screenH);
        for (size_t i = 0; i < ts.size(); ++i) {
            const Target& a = ts[i];
            EXPECT_TRUE(a.r.x0 >= 0 && a.r.y0 >= 0 && a.r.x1 <= W && a.r.y1 <= H) << a.name << " leaves the screen";
            EXPECT_GE(a.r.w() / a.scale, 60) << a.name << " is too narrow for a thumb";
            EXPECT_GE(a.r.h() / a.scale, 60) << a.name << " is too low for a thumb";
            for (size_t j = i + 1; j < ts.size(); ++j) {
                const Target& b = ts[j];
                bool overlap = a.r.x0 < b.r.x1 && b.r.x0 < a.r.x1 && a.r.y0 < b.r.y1 && b.r.y0 < a.r.y1;
                EXPECT_FALSE(overlap) << a.name << " overlaps " << b.name;
            }
        }
    }
};

TEST_F(Layout, EveryScreenStateOnPhoneShapes) {
    struct Screen {
        int w, h;
    };
    // Phones (19.5:9 at DPR 3 and as CSS pixels, 20:9, 21:9), and the ends of what --screen accepts: 4:3 to
    // 5:2, 64 to 16384 pixels.
    const Screen screens[] = {{1920, 1080}, {2532, 1170}, {1688, 780}, {2400, 1080}, {2520, 1080}, {1024, 768},
                              {2560, 1024}, {86, 64},     {160, 64},   {16384, 12288}, {16384, 6554}};
    for (const Screen& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        store.DeleteAll();
        store.SetInt(TankKey(1), 0);  // owned, not in use: upgrade and select side by side
        Boot("Menu", sc.w, sc.h);
        MenuController& mc = menu();
        Check("map");
        CheckTutorialHand();
        mc.PressMenuBtn(1);
        Check("roster, tank in use");
        mc.ChangeActiveTank(1);
        Check("roster, owned tank");
        mc.ChangeActiveTank(1);
        Check("roster, tank for sale");
        for (int tab : {2, 3}) {
            mc.PressMenuBtn(tab);
            Check("tab " + std::to_string(tab));
        }
        mc.ShopChangeType(1);
        Check("shop parts");
        mc.PressMenuBtn(0);
        mc.OpenRatePopUp(true);
        Check("rate pop-up");
        mc.OpenRatePopUp(false);
        for (int page = 0; page < 3; ++page) {
            shop().OpenShopCanvas(page);
            Check("overlay page " + std::to_string(page));
        }
        shop().CloseShopCanvas();
        Boot("Upgrade", sc.w, sc.h);
        Check("upgrade screen");
        workshop().DeleteTEMPPP();
        workshop().ChangeChoosenTank(1);
        Check("upgrade screen, locked tank");
    }
}

}  // namespace
}  // namespace game::testing
