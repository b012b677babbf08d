// The menu's start, its level map, the play button, the header's buttons.
#include <string>
#include <vector>

#include "menu/meta_rules.h"
#include "menu_fixture.h"
#include "platform/audio.h"
#include "scenes/menu_scene.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

using MenuMap = MenuFixture;

// What a first start writes, whichever screen of the meta-game the player meets first.
TEST_F(MenuMap, FirstRunDefaultsInEachOrder) {
    struct Case {
        const char* what;
        std::vector<const char*> scenes;
        int coins, gems, parts, hp, dmg;
        bool workshopTanks;  // "1" to "5" written as 1
    };
    const Case cases[] = {
        {"menu", {"Menu"}, 400, 10, 40, 150, 15, false},
        {"menu, then upgrade screen", {"Menu", "Upgrade"}, 400, 10, 40, 150, 15, true},
        {"upgrade screen, then menu", {"Upgrade", "Menu"}, 400, 10, 40, 100, 15, true},
        // The shop fills in the same coins as the menu: the order of the screens cannot change a balance.
        {"shop overlay alone, then menu", {"ShopOnly", "Menu"}, 400, 10, 40, 150, 15, false},
        {"shop overlay, then upgrade screen", {"ShopOnly", "Upgrade"}, 400, 10, 40, 100, 15, true},
    };
    eng::Engine::RegisterScene("ShopOnly",
                               [](eng::Scene& s) { s.Create("ShopController")->AddComponent<ShopController>(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.DeleteAll();
        for (const char* scene : c.scenes) Boot(scene);
        EXPECT_EQ(store.GetInt(keys::coins), c.coins);
        EXPECT_EQ(store.GetInt(keys::gems), c.gems);
        EXPECT_EQ(store.GetInt(keys::parts), c.parts);
        EXPECT_EQ(store.GetInt(keys::hp), c.hp);
        EXPECT_EQ(store.GetInt(keys::dmg), c.dmg);
        EXPECT_FALSE(store.HasKey(keys::energy));
        EXPECT_FALSE(store.HasKey(keys::activeTank));
        EXPECT_FALSE(store.HasKey(keys::progressLevel));
        for (int t = 1; t <= 5; ++t) EXPECT_EQ(store.HasKey(TankKey(t)), c.workshopTanks) << t;
        if (engine->scene()->name() == "Menu") {
            EXPECT_TRUE(store.HasKey(TankKey(0)));
            EXPECT_EQ(menu().coinsTxt->text, std::to_string(c.coins));
        }
    }
    // A stored 0 is a value, not an absence.
    store.DeleteAll();
    store.SetInt(keys::coins, 0);
    Boot();
    EXPECT_EQ(store.GetInt(keys::coins), 0);
}

// Every start chooses the frontier node, whatever was picked before the battle.
TEST_F(MenuMap, NodesShowTheirStateAndTheFrontierIsChosen) {
    struct Case {
        int progress;
        int choosenBefore, biomBefore;
        int choosenAfter, biomAfter;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},   {5, 2, 0, 5, 1},          {14, 3, 0, 14, 2},
        {29, 0, 0, 29, 5}, {kMapLevels, 7, 3, 7, 3},  // every node passed: nothing is chosen, the keys stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("progressLevel " + std::to_string(c.progress));
        store.DeleteAll();
        if (c.progress) store.SetInt(keys::progressLevel, c.progress);
        store.SetInt(keys::choosenLevel, c.choosenBefore);
        store.SetInt(keys::biom, c.biomBefore);
        Boot();
        for (int i = 0; i < kMapLevels; ++i) {
            eng::GameObject& n = node(i).gameObject();
            int state = On(n.GetChild(0)) ? 0 : On(n.GetChild(1)) ? 1 : 2;
            int want = i < c.progress ? 0 : i == c.progress ? 1 : 2;
            ASSERT_EQ(state, want) << "node " << i;
            ASSERT_EQ(int(On(n.GetChild(0))) + On(n.GetChild(1)) + On(n.GetChild(2)), 1) << "node " << i;
        }
        EXPECT_EQ(store.GetInt(keys::choosenLevel), c.choosenAfter);
        EXPECT_EQ(store.GetInt(keys::biom), c.biomAfter);
        EXPECT_EQ(menu().levelTxt->text, std::to_string(c.progress));
        EXPECT_EQ(On(menu().tutorialHand), c.progress == 0);
        // The marker shows the level that play starts (with every level passed, the one chosen last),
        // and the map is centred on it at once.
        auto* marker = menu().choosenLevelImage->GetComponent<eng::RectTransform>();
        auto* chosen = node(c.choosenAfter).gameObject().GetComponent<eng::RectTransform>();
        EXPECT_EQ(marker->anchoredPosition(), chosen->anchoredPosition());
        EXPECT_FLOAT_EQ(menu().map->GetComponent<eng::RectTransform>()->anchoredPosition().x,
                        -chosen->anchoredPosition().x);
        EXPECT_EQ(menu().playLevelTxt->text.rfind("LEVEL " + std::to_string(c.choosenAfter + 1), 0), 0u);
    }
}

TEST_F(MenuMap, TappingANodeChoosesItOnlyWhenOpen) {
    store.SetInt(keys::progressLevel, 5);
    Boot();
    auto* marker = menu().choosenLevelImage->GetComponent<eng::RectTransform>();
    const eng::Vec2 atFrontier = marker->anchoredPosition();
    const int clicks = Plays(menu().clickSound);

    Tap(&node(6).gameObject());  // locked: nothing moves, nothing is written
    EXPECT_EQ(store.GetInt(keys::choosenLevel), 5);
    EXPECT_EQ(marker->anchoredPosition(), atFrontier);
    EXPECT_FLOAT_EQ(menu().mapScroller->target(),
                    -node(5).gameObject().GetComponent<eng::RectTransform>()->anchoredPosition().x);

    Tap(&node(4).gameObject());  // passed: chosen, with its biome
    EXPECT_EQ(store.GetInt(keys::choosenLevel), 4);
    EXPECT_EQ(store.GetInt(keys::biom), 0);
    auto* n4 = node(4).gameObject().GetComponent<eng::RectTransform>();
    EXPECT_EQ(marker->anchoredPosition(), n4->anchoredPosition());
    EXPECT_FLOAT_EQ(menu().mapScroller->target(), -n4->anchoredPosition().x);
    EXPECT_EQ(Plays(menu().clickSound), clicks);  // a node is chosen silently
    Step(90);                                     // the map glides there
    EXPECT_NEAR(menu().map->GetComponent<eng::RectTransform>()->anchoredPosition().x, -n4->anchoredPosition().x, 1);
}

TEST_F(MenuMap, ADragScrollsTheMapWithoutChoosingTheNodeUnderTheFinger) {
    store.SetInt(keys::progressLevel, 12);
    Boot();
    auto* mapRt = menu().map->GetComponent<eng::RectTransform>();
    const float before = mapRt->anchoredPosition().x;
    eng::Vec2 p = Center(&node(11).gameObject());
    engine->input.PointerDown(1, p);
    Step(1);
    for (int i = 1; i <= 10; ++i) {
        engine->input.PointerMove(1, p + eng::Vec2{-40.0f * i, 0});
        Step(1);
    }
    engine->input.PointerUp(1, p + eng::Vec2{-400, 0});
    Step(1);
    EXPECT_LT(mapRt->anchoredPosition().x, before - 300);  // dragged left: later levels come into view
    EXPECT_EQ(store.GetInt(keys::choosenLevel), 12);
    // The map never leaves the path: a long drag stops at the last node.
    engine->input.PointerDown(1, p);
    Step(1);
    for (int i = 1; i <= 40; ++i) {
        engine->input.PointerMove(1, p + eng::Vec2{-400.0f * i, 0});
        Step(1);
    }
    engine->input.PointerUp(1, p);
    Step(60);
    EXPECT_FLOAT_EQ(mapRt->anchoredPosition().x,
                    -node(kMapLevels - 1).gameObject().GetComponent<eng::RectTransform>()->anchoredPosition().x);
}

TEST_F(MenuMap, PlayFadesToBattleWithTheMusicFadingOut) {
    Boot();
    Step(300);  // the music has faded in
    MenuController& mc = menu();
    const float loud = mc.music->volume;
    EXPECT_NEAR(loud, 0.21f, 0.001f);
    eng::GameObject* play = engine->scene()->Find("PlayBtn");
    ASSERT_NE(play, nullptr);
    Tap(play);
    EXPECT_TRUE(mc.transitionImage->raycastTarget);
    EXPECT_FALSE(mc.MapInputOpen());
    Step(10);
    EXPECT_LT(mc.music->volume, loud);
    // A second tap lands on the fade, not on the button.
    const int presses = play->GetComponent<eng::Button>()->clicks;
    Tap(play);
    EXPECT_EQ(play->GetComponent<eng::Button>()->clicks, presses);
    EXPECT_TRUE(StepUntilScene("Battle", 40));
}

TEST_F(MenuMap, TabsSoundAndRating) {
    Boot();
    MenuController& mc = menu();
    mc.PressMenuBtn(2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(On(mc.panelsHolder->GetChild(i)), i == 2) << i;
        EXPECT_FLOAT_EQ(mc.btnsHolder->GetChild(i)->localScale().x, i == 2 ? 1.2f : 1.0f) << i;
    }
    EXPECT_FALSE(mc.MapInputOpen());
    mc.PressMenuBtn(0);
    EXPECT_TRUE(mc.MapInputOpen());

    eng::GameObject* sound = engine->scene()->Find("SoundBtn");
    Tap(sound);
    EXPECT_EQ(store.GetString(keys::sound), "off");
    EXPECT_EQ(eng::AudioListener::Volume(), 0);
    EXPECT_FALSE(On(sound->FindChild("On")));
    EXPECT_TRUE(On(sound->FindChild("Off")));
    Tap(sound);
    EXPECT_EQ(store.GetString(keys::sound), "on");
    EXPECT_EQ(eng::AudioListener::Volume(), 1);

    Tap(engine->scene()->Find("RateBtn"));
    ASSERT_TRUE(On(mc.RatePopUp));
    EXPECT_FALSE(mc.MapInputOpen());
    EXPECT_FALSE(store.HasKey(keys::rated));
    Tap(mc.RatePopUp->FindChild("Panel")->FindChild("LaterBtn"));
    EXPECT_FALSE(On(mc.RatePopUp));
    EXPECT_EQ(store.GetInt(keys::rated), 1);
    mc.OpenRatePopUp(true);  // it opens again whenever asked
    EXPECT_TRUE(On(mc.RatePopUp));
}

TEST_F(MenuMap, TheWorkshopAndBack) {
    Boot();
    Tap(engine->scene()->Find("WorkshopBtn"));
    ASSERT_TRUE(StepUntilScene("Upgrade", 40));
    Step(1);
    Tap(engine->scene()->Find("BackBtn"));
    EXPECT_TRUE(StepUntilScene("Menu", 40));
}

}  // namespace
}  // namespace game::testing
