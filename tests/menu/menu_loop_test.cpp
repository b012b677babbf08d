// The campaign loop as a player meets it: a new profile in the menu, play, a battle won, the claim, and the
// menu again with the loot, the next level open and the kill count.
#include <string>

#include "battle/battle_controller.h"
#include "menu_fixture.h"
#include "scenes/menu_scene.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

using MenuLoop = MenuFixture;

TEST_F(MenuLoop, NewProfileMenuBattleClaimMenu) {
    ASSERT_EQ(FirstScene(), "Menu");
    Boot(FirstScene());
    EXPECT_EQ(menu().coinsTxt->text, "400");
    EXPECT_TRUE(On(&node(0).gameObject()) && On(node(0).gameObject().GetChild(1)));
    Tap(engine->scene()->Find("PlayBtn"));
    ASSERT_TRUE(StepUntilScene("Battle", 60));
    Step(2);
    auto* bc = engine->scene()->Find("BattleController")->GetComponent<BattleController>();
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->biom, 0);
    // The boss has fallen, with this loot on the way.
    bc->level = 16;
    bc->coins = 12, bc->gems = 1, bc->parts = 3;
    bc->enemyKilledCount = 23;
    bc->OpenfinishCanvas();
    Step(2);
    const int coins = 400 + bc->coins, gems = 10 + bc->gems, parts = 40 + bc->parts;
    eng::Button* claim = nullptr;
    for (auto& o : engine->scene()->objects())
        if (auto* b = o->GetComponent<eng::Button>(); b && o->activeInHierarchy())
            for (auto& c : b->onClick)
                if (c.method == "ClaimReward") claim = b;
    ASSERT_NE(claim, nullptr);
    Tap(&claim->gameObject());
    ASSERT_TRUE(StepUntilScene("Menu", 60));
    Step(1);

    MenuController& mc = menu();
    EXPECT_EQ(mc.coinsTxt->text, std::to_string(coins));
    EXPECT_EQ(mc.gemsTxt->text, std::to_string(gems));
    EXPECT_EQ(mc.partsTxt->text, std::to_string(parts));
    EXPECT_EQ(store.GetInt(keys::progressLevel), 1);
    EXPECT_EQ(mc.levelTxt->text, "1");
    EXPECT_TRUE(On(node(0).gameObject().GetChild(0)));  // passed
    EXPECT_TRUE(On(node(1).gameObject().GetChild(1)));  // the new frontier, chosen
    EXPECT_EQ(store.GetInt(keys::choosenLevel), 1);
    EXPECT_EQ(mc.kill100Txt->text, "23/100");
    EXPECT_FALSE(On(mc.tutorialHand));
}

}  // namespace
}  // namespace game::testing
