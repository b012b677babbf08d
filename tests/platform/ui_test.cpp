// Pointer, touch and key routing of the screen-space UI: buttons, blockers and the floating drive stick.
#include <gtest/gtest.h>

#include <functional>

#include "headless_fixture.h"
#include "platform/engine.h"
#include "platform/ui.h"

using namespace eng;
using enginetest::AddProbe;
using enginetest::Event;
using enginetest::FramesOf;
using enginetest::Headless;
using enginetest::Probe;

namespace {

enum class Blocker { None, Above, Below };

// On a 1920 x 1080 screen (canvas scale 1): a drive-stick zone on the left half, a fire button on the right.
struct Hud {
    Probe* probe = nullptr;
    Button* fire = nullptr;
    VirtualJoystick* stick = nullptr;
    static constexpr Vec2 kFire{1440, 540};   // 300 x 120 around it
    static constexpr Vec2 kStick{480, 540};   // 800 x 1000 around it

    void Build(Scene& s, std::vector<Event>* ev, Blocker blocker) {
        probe = AddProbe(s.Create("Controller"), ev);
        GameObject* below = UIBuild::Canvas(s, "Below", -1);
        GameObject* canvas = UIBuild::Canvas(s, "Hud", 0);
        GameObject* zone = UIBuild::Element(s, canvas, "StickZone", {0.25f, 0.5f}, {}, {800, 1000});
        stick = zone->AddComponent<VirtualJoystick>();
        GameObject* b = UIBuild::Element(s, canvas, "Fire", {0.75f, 0.5f}, {}, {300, 120});
        UIBuild::AddImage(b, kNoSprite, {}, true);
        fire = b->AddComponent<Button>();
        fire->onClick.push_back({Ref<Behaviour>(probe), "TakeString", std::string("fire")});
        if (blocker != Blocker::None) {
            GameObject* shade = UIBuild::Stretch(s, blocker == Blocker::Above ? canvas : below, "Shade");
            UIBuild::AddImage(shade, kNoSprite, Color::Black(0.5f), true);
        }
    }
};

Hud LoadHud(Headless& h, std::vector<Event>* ev, Blocker blocker = Blocker::None) {
    Hud hud;
    h.Load("Hud", [&](Scene& s) { hud.Build(s, ev, blocker); });
    h.Step(1);
    return hud;
}

struct CountingRenderer : IRenderer {
    int frames = 0;
    size_t lastUi = 0;
    DrawList last;
    void Render(const DrawList& l) override {
        ++frames;
        lastUi = l.ui.size();
        last = l;
    }
    bool ReadPixels(int&, int&, std::vector<unsigned char>&) override { return false; }
};

TEST(EngineUI, AButtonClicksOnPressAndReleaseInsideIt) {
    struct Case {
        const char* name;
        Vec2 press, release;
        bool interactable;
        Blocker blocker;
        int clicks;
    };
    const Vec2 inside = Hud::kFire, nearEdge = Hud::kFire + Vec2{140, 50}, outside = Hud::kFire + Vec2{0, 200};
    const Case cases[] = {
        {"press and release inside", inside, nearEdge, true, Blocker::None, 1},
        {"released outside", inside, outside, true, Blocker::None, 0},
        {"pressed outside, released inside", outside, inside, true, Blocker::None, 0},
        {"not interactable", inside, inside, false, Blocker::None, 0},
        {"under a full-screen blocker", inside, inside, true, Blocker::Above, 0},
        {"over a blocker on a lower canvas", inside, inside, true, Blocker::Below, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        std::vector<Event> ev;
        Hud hud = LoadHud(h, &ev, c.blocker);
        hud.fire->interactable = c.interactable;
        h.engine.input.PointerDown(1, c.press);
        h.Step(1);
        EXPECT_EQ(FramesOf(ev, "probe", "String fire").size(), 0u);
        h.engine.input.PointerMove(1, c.release);
        h.engine.input.PointerUp(1, c.release);
        h.Step(2);
        EXPECT_EQ(hud.fire->clicks, c.clicks);
        EXPECT_EQ(static_cast<int>(FramesOf(ev, "probe", "String fire").size()), c.clicks);
        EXPECT_FALSE(hud.fire->pressed);
    }
}

TEST(EngineUI, AnActionButtonActsAsTheFingerLandsAndAMenuButtonOnRelease) {
    struct Case {
        const char* name;
        Button::Act act;
        Vec2 release;
        int clicksOnPress, clicksAfter;
    };
    const Vec2 outside = Hud::kFire + Vec2{0, 200};
    const Case cases[] = {
        {"menu: released inside", Button::Act::OnRelease, Hud::kFire, 0, 1},
        {"menu: dragged off", Button::Act::OnRelease, outside, 0, 0},
        {"action: released inside", Button::Act::OnPress, Hud::kFire, 1, 1},
        {"action: dragged off", Button::Act::OnPress, outside, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        std::vector<Event> ev;
        Hud hud = LoadHud(h, &ev);
        hud.fire->act = c.act;
        h.engine.input.PointerDown(1, Hud::kFire);
        h.Step(1);
        EXPECT_EQ(hud.fire->clicks, c.clicksOnPress);
        EXPECT_TRUE(hud.fire->pressed);
        h.Step(3);  // held: no repeats
        EXPECT_EQ(hud.fire->clicks, c.clicksOnPress);
        h.engine.input.PointerMove(1, c.release);
        h.engine.input.PointerUp(1, c.release);
        h.Step(1);
        EXPECT_EQ(hud.fire->clicks, c.clicksAfter);
        EXPECT_EQ(static_cast<int>(FramesOf(ev, "probe", "String fire").size()), c.clicksAfter);
        EXPECT_FALSE(hud.fire->pressed);
    }
}

TEST(EngineUI, AHeldButtonDrawsDarkerAndPushedIn) {
    Headless h;
    CountingRenderer screen;
    h.engine.renderer = &screen;
    std::vector<Event> ev;
    Hud hud = LoadHud(h, &ev);
    hud.fire->act = Button::Act::OnPress;
    hud.fire->listeners.push_back([&hud] { hud.fire->interactable = false; });  // reloads, as the gun does
    GameObject* label = UIBuild::Element(h.scene(), &hud.fire->gameObject(), "Label", {0.5f, 0.5f}, {}, {200, 60});
    UIBuild::AddText(label, "Fire", 40);
    h.Step(1);
    const DrawList up = screen.last;
    h.engine.input.PointerDown(1, Hud::kFire);
    h.Step(1);
    const DrawList down = screen.last;
    ASSERT_EQ(up.ui.size(), 2u);
    ASSERT_EQ(down.ui.size(), 2u);
    const DrawQuad &a = up.ui[0].quad, &b = down.ui[0].quad;
    EXPECT_LT(b.color.r, a.color.r);
    EXPECT_LT(b.corner[1].x - b.corner[0].x, a.corner[1].x - a.corner[0].x);
    EXPECT_NEAR((b.corner[1].x + b.corner[0].x) / 2, (a.corner[1].x + a.corner[0].x) / 2, 1e-3);
    EXPECT_LT(down.ui[1].text.size, up.ui[1].text.size);  // what the button holds goes in with it
    EXPECT_LT(down.ui[1].text.color.g, up.ui[1].text.color.g);
    h.engine.input.PointerUp(1, Hud::kFire);
    h.Step(1);
    const DrawQuad& after = screen.last.ui[0].quad;
    EXPECT_EQ(after.corner[1].x - after.corner[0].x, a.corner[1].x - a.corner[0].x) << "lifted: out again";
}

TEST(EngineUI, AThumbHeldAcrossAPauseDrivesAgainWithoutLifting) {
    Headless h;
    std::vector<Event> ev;
    Hud hud = LoadHud(h, &ev);
    GameObject* pause = UIBuild::Stretch(h.scene(), hud.stick->gameObject().parent(), "PausePopUp");
    UIBuild::AddImage(pause, kNoSprite, Color::Black(0.5f), true);
    pause->SetActive(false);
    auto& in = h.engine.input;
    in.PointerDown(1, Hud::kStick);
    h.Step(1);
    in.PointerMove(1, Hud::kStick + Vec2{300, 0});
    h.Step(1);
    ASSERT_FLOAT_EQ(hud.stick->Horizontal(), 1);
    // A call comes in: the window lets go of everything and the game pauses under its pop-up.
    in.ReleaseAll();
    pause->SetActive(true);
    h.Step(1);
    EXPECT_FLOAT_EQ(hud.stick->Horizontal(), 0);
    // Back, the thumb never lifted: the platform reports it still on the glass, under the pop-up.
    in.PointerHeld(1, Hud::kStick + Vec2{310, 0});
    h.Step(2);
    EXPECT_FLOAT_EQ(hud.stick->Horizontal(), 0) << "no driving under the pause";
    // Another finger resumes; the thumb drives from where it is.
    pause->SetActive(false);
    h.Step(1);
    EXPECT_FLOAT_EQ(hud.stick->Horizontal(), 0) << "the stick centres under the thumb, no jump";
    in.PointerHeld(1, Hud::kStick + Vec2{510, 0});
    h.Step(1);
    EXPECT_FLOAT_EQ(hud.stick->Horizontal(), 1);
    in.PointerUp(1, Hud::kStick + Vec2{510, 0});
    h.Step(1);
    EXPECT_FLOAT_EQ(hud.stick->Horizontal(), 0);
}

TEST(EngineUI, TheStickMeasuresFromWhereThePointerLanded) {
    struct Case {
        Vec2 drag;  // screen pixels, y down
        Vec2 value;
    };
    const Case cases[] = {
        {{200, 0}, {1, 0}},                 // beyond the radius of 130
        {{10, 0}, {0, 0}},                  // inside the dead zone
        {{0, -300}, {0, 1}},                // up the screen is up the stick
        {{-65, 0}, {-0.35f / 0.85f, 0}},    // half way: rescaled past the dead zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x << "," << c.drag.y);
        Headless h;
        std::vector<Event> ev;
        Hud hud = LoadHud(h, &ev);
        const Vec2 landing = Hud::kStick + Vec2{-150, 200};  // anywhere in the zone
        h.engine.input.PointerDown(1, landing);
        h.Step(1);
        EXPECT_EQ(hud.stick->value, Vec2(0, 0));
        h.engine.input.PointerMove(1, landing + c.drag);
        h.Step(1);
        EXPECT_NEAR(hud.stick->Horizontal(), c.value.x, 1e-4);
        EXPECT_NEAR(hud.stick->Vertical(), c.value.y, 1e-4);
        h.engine.input.PointerUp(1, landing + c.drag);
        h.Step(1);
        EXPECT_EQ(hud.stick->value, Vec2(0, 0));
    }
}

// A stick moves its base and knob after the layout, and a frame that keeps the layout puts them back first:
// a stick freed with its pictures in between must be let go of, while the rest of the canvas goes on.
TEST(EngineUI, AStickFreedWhileTheLayoutStandsIsLetGo) {
    Headless h;
    std::vector<Event> ev;
    Hud hud;
    GameObject *base = nullptr, *knob = nullptr;
    h.Load("Hud", [&](Scene& s) {
        hud.Build(s, &ev, Blocker::None);
        GameObject* zone = &hud.stick->gameObject();
        base = UIBuild::Element(s, zone, "Base", {0.5f, 0.5f}, {}, {200, 200});
        knob = UIBuild::Element(s, zone, "Knob", {0.5f, 0.5f}, {}, {80, 80});
        hud.stick->base = base;
        hud.stick->knob = knob;
    });
    h.Step(1);
    hud.stick->Force({1, 0});
    h.Step(2);
    EXPECT_NEAR(base->GetComponent<RectTransform>()->screen.Center().x, Hud::kStick.x, 1e-3);
    EXPECT_NEAR(knob->GetComponent<RectTransform>()->screen.Center().x, Hud::kStick.x, 1e-3);
    h.scene().Destroy(&hud.stick->gameObject());
    h.Step(3);
    EXPECT_EQ(h.scene().Find("Knob"), nullptr);
    h.engine.input.PointerDown(1, Hud::kFire);
    h.Step(1);
    h.engine.input.PointerUp(1, Hud::kFire);
    h.Step(1);
    EXPECT_EQ(hud.fire->clicks, 1);
}

// A key taps its button only while the button is shown, over frames with nothing switching between them, and a
// tap that hides or shows a button later in the pass decides for it at once only when it hides it: the shown
// one waits for the next layout, as the pointer does.
TEST(EngineUI, AKeyTapsOnlyAShownButtonAsSwitchesComeAndGo) {
    Headless h;
    std::vector<Event> ev;
    Hud hud;
    Button* toggle = nullptr;
    h.Load("Hud", [&](Scene& s) {
        hud.Build(s, &ev, Blocker::None);
        // On the lower canvas: its tap comes before the fire button's in the same pass.
        GameObject* below = s.Find("Below");
        toggle = UIBuild::Element(s, below, "Toggle", {0.1f, 0.9f}, {}, {100, 100})->AddComponent<Button>();
    });
    GameObject* fire = &hud.fire->gameObject();
    toggle->key = Key::P;
    hud.fire->key = Key::F;
    toggle->listeners.push_back([fire] { fire->SetActive(!fire->activeSelf()); });
    InputState& in = h.engine.input;
    auto tap = [&](std::initializer_list<Key> keys) {
        for (Key k : keys) in.SetKey(k, true);
        h.Step(1);
        for (Key k : keys) in.SetKey(k, false);
        h.Step(3);
    };
    tap({Key::F});
    EXPECT_EQ(hud.fire->clicks, 1);
    fire->SetActive(false);
    h.Step(3);
    tap({Key::F});
    EXPECT_EQ(hud.fire->clicks, 1);
    fire->SetActive(true);
    h.Step(3);
    tap({Key::F});
    EXPECT_EQ(hud.fire->clicks, 2);
    tap({Key::P, Key::F});  // hides it before its turn
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_EQ(hud.fire->clicks, 2);
    tap({Key::P, Key::F});  // shows it, laid out hidden this frame
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_EQ(hud.fire->clicks, 2);
    tap({Key::F});
    EXPECT_EQ(hud.fire->clicks, 3);
    EXPECT_EQ(toggle->clicks, 2);
}

// Held, pushed by a key, or forced by the bot: once its canvas is hidden the stick reads (0, 0), and it
// is not stuck when shown again.
TEST(EngineUI, AHiddenStickReadsNothing) {
    struct Case {
        const char* name;
        std::function<void(Headless&, Hud&)> hold;
    };
    const Case cases[] = {
        {"thumb", [](Headless& h, Hud&) {
             h.engine.input.PointerDown(1, Hud::kStick);
             h.Step(1);
             h.engine.input.PointerMove(1, Hud::kStick + Vec2{200, 0});
         }},
        {"key", [](Headless& h, Hud&) { h.engine.input.SetKey(Key::D, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        std::vector<Event> ev;
        Hud hud = LoadHud(h, &ev);
        c.hold(h, hud);
        h.Step(1);
        ASSERT_EQ(hud.stick->value, Vec2(1, 0));
        GameObject* canvas = h.engine.scene()->Find("Hud");
        canvas->SetActive(false);
        h.Step(1);
        EXPECT_EQ(hud.stick->value, Vec2(0, 0));
        h.Step(10);
        EXPECT_EQ(hud.stick->value, Vec2(0, 0));
        h.engine.input.SetKey(Key::D, false);
        h.engine.input.PointerUp(1, Hud::kStick);
        canvas->SetActive(true);
        h.Step(1);
        EXPECT_EQ(hud.stick->value, Vec2(0, 0));
        // Held and hidden once more: the stick shown again is still watched.
        c.hold(h, hud);
        h.Step(1);
        ASSERT_EQ(hud.stick->value, Vec2(1, 0));
        canvas->SetActive(false);
        h.Step(1);
        EXPECT_EQ(hud.stick->value, Vec2(0, 0));
        h.engine.input.SetKey(Key::D, false);
        h.engine.input.PointerUp(1, Hud::kStick);
    }
}

TEST(EngineUI, KeysDriveTheStickDigitally) {
    struct Case {
        Key key;
        Vec2 value;
    };
    const Case cases[] = {{Key::W, {0, 1}}, {Key::A, {-1, 0}}, {Key::S, {0, -1}}, {Key::D, {1, 0}},
                          {Key::Right, {1, 0}}};
    Headless h;
    std::vector<Event> ev;
    Hud hud = LoadHud(h, &ev);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        h.engine.input.SetKey(c.key, true);
        h.Step(1);
        EXPECT_EQ(hud.stick->value, c.value);
        h.engine.input.SetKey(c.key, false);
        h.Step(1);
        EXPECT_EQ(hud.stick->value, Vec2(0, 0));
    }
}

TEST(EngineUI, AStickAndAButtonTakeTwoPointersAtOnce) {
    Headless h;
    std::vector<Event> ev;
    Hud hud = LoadHud(h, &ev);
    auto& in = h.engine.input;
    in.PointerDown(1, Hud::kStick);
    h.Step(1);
    in.PointerMove(1, Hud::kStick + Vec2{300, 0});
    in.PointerDown(2, Hud::kFire);
    h.Step(1);
    EXPECT_FLOAT_EQ(hud.stick->Horizontal(), 1);
    EXPECT_TRUE(hud.fire->pressed);
    in.PointerUp(2, Hud::kFire);
    h.Step(1);
    EXPECT_EQ(hud.fire->clicks, 1);
    EXPECT_FLOAT_EQ(hud.stick->Horizontal(), 1);  // the stick's pointer is still down
    in.PointerUp(1, Hud::kStick + Vec2{300, 0});
    h.Step(1);
    EXPECT_FLOAT_EQ(hud.stick->Horizontal(), 0);
    EXPECT_EQ(hud.fire->clicks, 1);
}

// Two players on one screen: a control owned by one half takes only touches that came down in it, and
// each stick listens to its own key set.
TEST(EngineUI, OwnedControlsAndKeySetsOfTwoPlayers) {
    Headless h;
    std::vector<Event> ev;
    Hud hud = LoadHud(h, &ev);
    auto& in = h.engine.input;
    hud.stick->ownerHalf = 1;  // the right half's, though it sits on the left
    hud.fire->ownerHalf = 0;
    in.PointerDown(1, Hud::kStick);
    in.PointerDown(2, Hud::kFire);
    h.Step(1);
    EXPECT_EQ(hud.stick->pointerId, -1);
    EXPECT_FALSE(hud.fire->pressed);
    in.PointerUp(1, Hud::kStick);
    in.PointerUp(2, Hud::kFire);
    h.Step(1);
    EXPECT_EQ(hud.fire->clicks, 0);
    struct Case {
        int keySet;
        Key key;
        float x;
    };
    const Case cases[] = {{2, Key::D, 1}, {2, Key::Right, 0}, {3, Key::Right, 1}, {3, Key::D, 0}, {3, Key::Left, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keySet);
        hud.stick->keySet = c.keySet;
        in.SetKey(c.key, true);
        h.Step(1);
        EXPECT_EQ(hud.stick->Horizontal(), c.x);
        in.SetKey(c.key, false);
        h.Step(1);
    }
    hud.fire->key2 = Key::RightCtrl;
    in.SetKey(Key::RightCtrl, true);
    h.Step(1);
    EXPECT_EQ(hud.fire->clicks, 1);
}

TEST(EngineUI, DrawingAfterElementsOrTheSceneWentAwayInTheFrame) {
    Headless h;
    CountingRenderer screen;
    h.engine.renderer = &screen;
    std::vector<Event> ev;
    Hud hud;
    h.Load("Hud", [&](Scene& s) {
        hud.Build(s, &ev, Blocker::None);
        hud.probe->update = [&](Probe& p) {
            if (p.engine().frameCount == 2) p.scene().Destroy(&hud.fire->gameObject());
            if (p.engine().frameCount == 4) p.engine().LoadScene("Menu");
        };
    });
    Engine::RegisterScene("Menu", [](Scene& s) {
        GameObject* canvas = UIBuild::Canvas(s, "Menu", 0);
        UIBuild::AddImage(UIBuild::Element(s, canvas, "Play", {0.5f, 0.5f}, {}, {400, 160}), kNoSprite, {}, true);
    });
    h.Step(6);
    EXPECT_EQ(screen.frames, 6);
    EXPECT_EQ(h.scene().name(), "Menu");
    EXPECT_EQ(screen.lastUi, 1u);
}

TEST(EngineUI, AClickOutsideAFrameMayLoadASceneAtOnce) {
    Headless h;
    std::vector<Event> ev;
    Hud hud = LoadHud(h, &ev);
    int listened = 0;
    hud.fire->onClick = {{Ref<Behaviour>(hud.probe), "Go", std::string("Menu")}};
    hud.fire->listeners.push_back([&listened] { ++listened; });
    Engine::RegisterScene("Menu", [](Scene& s) { s.Create("Title"); });
    hud.fire->Click();  // as a test taps a button by name between frames
    EXPECT_EQ(h.scene().name(), "Menu");
    EXPECT_EQ(listened, 1);
    h.Step(2);
}

}  // namespace

// The layout is kept between frames and only what changed is laid out again: after each kind of change the
// rectangles and what is drawn must be what a layout from scratch makes of the same tree.
TEST(EngineUI, AKeptLayoutMatchesAFreshOneAfterEachKindOfChange) {
    struct Built {
        GameObject *canvas, *panel, *row, *label, *hidden, *inHidden;
    };
    struct Case {
        const char* name;
        std::function<void(Headless&, Built&)> change;
    };
    auto rect = [](GameObject* o) { return o->GetComponent<RectTransform>(); };
    const Case cases[] = {
        {"moved", [&](Headless&, Built& b) { rect(b.panel)->SetAnchoredPosition({40, -25}); }},
        {"resized", [&](Headless&, Built& b) { rect(b.row)->SetSizeDelta({-60, 90}); }},
        {"re-anchored", [&](Headless&, Built& b) { rect(b.row)->SetAnchors({0, 0.2f}, {1, 0.4f}); }},
        {"new pivot", [&](Headless&, Built& b) { rect(b.label)->SetPivot({0, 1}); }},
        {"scaled", [&](Headless&, Built& b) { b.row->SetLocalScale({1.3f, 0.7f, 1}); }},
        {"written while hidden, then shown",
         [&](Headless& h, Built& b) {
             rect(b.inHidden)->SetAnchoredPosition({-300, 120});
             h.Step(1);
             b.hidden->SetActive(true);
         }},
        {"hidden", [&](Headless&, Built& b) { b.panel->SetActive(false); }},
        {"moved to another parent", [&](Headless&, Built& b) { b.label->SetParent(b.hidden); }},
        {"given an image", [&](Headless&, Built& b) { UIBuild::AddImage(b.row, kNoSprite, {}, true); }},
        {"new screen", [&](Headless& h, Built&) { h.engine.screenW = 1280, h.engine.screenH = 960; }},
        {"canvas scales by height", [&](Headless&, Built& b) { b.canvas->GetComponent<Canvas>()->match = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        Built b{};
        h.Load("Ui", [&](Scene& s) {
            b.canvas = UIBuild::Canvas(s, "Ui", 0);
            b.panel = UIBuild::Stretch(s, b.canvas, "Panel");
            b.row = UIBuild::Element(s, b.panel, "Row", {0.5f, 0.7f}, {10, 0}, {600, 120});
            b.label = UIBuild::Element(s, b.row, "Label", {0, 0.5f}, {20, 0}, {200, 60}, {0, 0.5f});
            UIBuild::AddText(b.label, "Label", 30);
            b.hidden = UIBuild::Element(s, b.canvas, "Hidden", {0.5f, 0.3f}, {}, {800, 200});
            b.inHidden = UIBuild::Element(s, b.hidden, "InHidden", {0.5f, 0.5f}, {}, {100, 100});
            UIBuild::AddImage(b.inHidden, kNoSprite, {}, true);
            b.hidden->SetActive(false);
        });
        h.Step(2);
        c.change(h, b);
        h.Step(2);
        auto snapshot = [&] {
            std::vector<Rect> rects;
            for (auto& o : h.engine.scene()->objects())
                if (auto* rt = o->GetComponent<RectTransform>()) rects.push_back(rt->screen);
            DrawList list;
            DrawUI(*h.engine.scene(), h.engine, list);
            for (auto& it : list.ui)
                for (Vec2 p : it.kind == DrawItem::Text ? std::vector<Vec2>{it.text.rectMin, it.text.rectMax}
                                                        : std::vector<Vec2>{std::begin(it.quad.corner), std::end(it.quad.corner)})
                    rects.push_back({p.x, p.y, p.x, p.y});
            return rects;
        };
        const std::vector<Rect> kept = snapshot();
        LayoutUI(*h.engine.scene(), h.engine);
        const std::vector<Rect> fresh = snapshot();
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].x0, fresh[i].x0) << i;
            EXPECT_EQ(kept[i].y0, fresh[i].y0) << i;
            EXPECT_EQ(kept[i].x1, fresh[i].x1) << i;
            EXPECT_EQ(kept[i].y1, fresh[i].y1) << i;
        }
    }
}

