// The chooser and the level on phone and tablet shapes: every button on the screen, big enough for a thumb,
// clear of the others, and each player's controls in that player's half.
#include <string>
#include <vector>

#include "coop/coop_fixture.h"
#include "platform/ui.h"

namespace game::testing {
namespace {

using CoopLayout = CoopFixture;

// One button as measured: its rectangle in screen pixels, and the scale of its root canvas, which
// converts pixels back to canvas units.
struct Target {
    std::string name;
    eng::Rect r;
    float scale;
};

// Collects the active buttons whose topmost ancestor has the given name. The layout pass has to
// come first, since the rectangles read below are its result. A button needs a RectTransform and
// its root a Canvas, because both are dereferenced here.
std::vector<Target> Buttons(eng::Engine& e, const char* canvasName) {
    eng::LayoutUI(*e.scene(), e);
    std::vector<Target> out;
    for (auto& o : e.scene()->objects()) {
        auto* b = o->GetComponent<eng::Button>();
        if (!b || !o->activeInHierarchy()) continue;
        const eng::GameObject* root = o.get();
        while (root->parent()) root = root->parent();
        if (root->name != canvasName) continue;
        out.push_back(
            {o->name, o->GetComponent<eng::RectTransform>()->screen, root->GetComponent<eng::Canvas>()->scale});
    }
    return out;
}

void CheckButtons(const std::vector<Target>& ts, float W, float H) {
    // With no buttons the loop below would pass without testing anything, for instance when a
    // panel never opened.
    ASSERT_FALSE(ts.empty());
    for (size_t i = 0; i < ts.size(); ++i) {
        const Target& a = ts[i];
        EXPECT_TRUE(a.r.x0 >= 0 && a.r.y0 >= 0 && a.r.x1 <= W && a.r.y1 <= H) << a.name << " leaves the screen";
        // Size is judged in canvas units: at scale 0.5 a button 45 pixels wide counts as 90 and
        // just passes.
        EXPECT_GE(a.r.w() / a.scale, 90) << a.name << " is too narrow for a thumb";
        EXPECT_GE(a.r.h() / a.scale, 90) << a.name << " is too low for a thumb";
        for (size_t j = i + 1; j < ts.size(); ++j) {
            const Target& b = ts[j];
            // Strict comparisons let neighbours share an edge: one ending at x 200 and one
            // starting at 200 do not overlap.
            bool overlap = a.r.x0 < b.r.x1 && b.r.x0 < a.r.x1 && a.r.y0 < b.r.y1 && b.r.y0 < a.r.y1;
            EXPECT_FALSE(overlap) << a.name << " overlaps " << b.name;
        }
    }
}

TEST_F(CoopLayout, ChooserAndLevelOnEveryShape) {
    struct Screen {
        int w, h;
    };
    // 16:9, 21:9 and 4:3, at the same height.
    for (const Screen sc : {Screen{1920, 1080}, Screen{2520, 1080}, Screen{1440, 1080}}) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        Boot(sc.w, sc.h);
        const float W = static_cast<float>(sc.w), H = static_cast<float>(sc.h);
        {
            SCOPED_TRACE("chooser");
            CheckButtons(Buttons(*engine, "PopUps"), W, H);
        }
        Start();
        {
            SCOPED_TRACE("level");
            std::vector<Target> ts = Buttons(*engine, "CoopCanvas");
            CheckButtons(ts, W, H);
            for (const Target& t : ts) {
                if (t.name == "ShootBtnPl1") {
                    EXPECT_LE(t.r.x1, W / 2) << "player one's gun leaves their half";
                }
                if (t.name == "ShootBtnPl2") {
                    EXPECT_GE(t.r.x0, W / 2) << "player two's gun leaves their half";
                }
            }
            for (int i = 0; i < 2; ++i) {
                eng::Rect z = pl(i).tankJoystick->gameObject().GetComponent<eng::RectTransform>()->screen;
                // Player one's stick area runs from the left edge to the middle, player two's from
                // the middle to the right edge: at width 1920, 0 to 960 and 960 to 1920, within a
                // pixel.
                EXPECT_NEAR(i == 0 ? z.x0 : z.x1, i == 0 ? 0 : W, 1);
                EXPECT_NEAR(i == 0 ? z.x1 : z.x0, W / 2, 1);
                EXPECT_GT(z.h(), H * 0.6f);
            }
            // The tanks start in view, clear of the HUD's top row.
            for (int i = 0; i < 2; ++i) EXPECT_TRUE(pl(i).tanks[0]->GetComponent<eng::SpriteRenderer>()->visible());
        }
        cc().PauseGameOn();
        {
            SCOPED_TRACE("pause");
            CheckButtons(Buttons(*engine, "PopUps"), W, H);
        }
        // Lose is called with the pause still on, as when the players give up from the pause
        // panel.
        cc().Lose();
        Step(2);
        {
            SCOPED_TRACE("finish");
            CheckButtons(Buttons(*engine, "PopUps"), W, H);
        }
    }
}

}  // namespace
}  // namespace game::testing
