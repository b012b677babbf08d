// Two players' fingers on one screen: each finger belongs to the half it came down in until it lifts.
#include "coop/coop_fixture.h"
#include "platform/ui.h"

namespace game::testing {
namespace {

using CoopTouch = CoopFixture;

eng::Vec2 CenterOf(eng::GameObject& o) { return o.GetComponent<eng::RectTransform>()->screen.Center(); }

TEST_F(CoopTouch, FourFingersAtOnceAndEachStaysWithItsPlayer) {
    Boot();
    Start();
    eng::LayoutUI(*engine->scene(), *engine);
    const float W = static_cast<float>(engine->screenW), H = static_cast<float>(engine->screenH);
    auto& in = engine->input;
    // Both sticks and both guns, all in one frame.
    in.PointerDown(1, {W * 0.15f, H * 0.6f});
    in.PointerDown(2, {W * 0.7f, H * 0.6f});
    in.PointerDown(3, CenterOf(pl(0).shootBtn->gameObject()));
    in.PointerDown(4, CenterOf(pl(1).shootBtn->gameObject()));
    Step(1);
    EXPECT_EQ(pl(0).tankJoystick->pointerId, 1);
    EXPECT_EQ(pl(1).tankJoystick->pointerId, 2);
    in.PointerMove(1, {W * 0.15f + 200, H * 0.6f});  // player one right
    in.PointerMove(2, {W * 0.7f, H * 0.6f + 200});   // player two down
    in.PointerUp(3, CenterOf(pl(0).shootBtn->gameObject()));
    in.PointerUp(4, CenterOf(pl(1).shootBtn->gameObject()));
    Step(1);
    EXPECT_GT(pl(0).tankJoystick->Horizontal(), 0.9f);
    EXPECT_LT(pl(1).tankJoystick->Vertical(), -0.9f);
    EXPECT_TRUE(pl(0).shootBlocked);
    EXPECT_TRUE(pl(1).shootBlocked);
    // Player one's thumb slides over into the other half: it still drives player one.
    in.PointerMove(1, {W * 0.6f, H * 0.6f});
    Step(1);
    EXPECT_EQ(pl(0).tankJoystick->pointerId, 1);
    EXPECT_GT(pl(0).tankJoystick->Horizontal(), 0.9f);
    EXPECT_EQ(pl(1).tankJoystick->pointerId, 2);
    // Lifted, the stick lets go and rests.
    in.PointerUp(1, {W * 0.6f, H * 0.6f});
    Step(1);
    EXPECT_EQ(pl(0).tankJoystick->pointerId, -1);
    EXPECT_EQ(pl(0).tankJoystick->Horizontal(), 0);
}

TEST_F(CoopTouch, EachPlayerHasAKeySet) {
    Boot();
    Start();
    auto& in = engine->input;
    struct Case {
        eng::Key key;
        int player;
        bool shoot;
    };
    const Case cases[] = {{eng::Key::D, 0, false}, {eng::Key::Right, 1, false}, {eng::Key::Space, 0, true},
                          {eng::Key::F, 0, true},  {eng::Key::Enter, 1, true},  {eng::Key::RightCtrl, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        StepSeconds(1.5);  // both guns ready
        in.SetKey(c.key, true);
        Step(1);
        for (int i = 0; i < 2; ++i) {
            if (c.shoot) {
                EXPECT_EQ(pl(i).shootBlocked, i == c.player);
            } else {
                EXPECT_EQ(pl(i).tankJoystick->Horizontal() > 0.5f, i == c.player);
            }
        }
        in.SetKey(c.key, false);
        Step(1);
    }
}

}  // namespace
}  // namespace game::testing
