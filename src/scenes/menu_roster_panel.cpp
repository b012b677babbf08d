// The menu's tank roster panel: the showcase, the stats and the buy, upgrade and select actions.
#include <string>

#include "battle/battle_controller.h"
#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "scenes/menu_build.h"

namespace game::menu_build {

// Creates a showcase view, a dot and a stats card per tank, named by tank index and added in tank
// order under three separate holders. Keep the three loops in step, since the index is what ties a
// view to its dot and card. Views and cards all start hidden, so nothing shows until one of each
// is switched on.
void BuildRoster(eng::Scene& s, GameObject* box, MenuController* mc) {
    // The showcase, left.
    const Vec2 show{-370, 40};
    Img(El(s, box, "Rays", {0.5f, 0.5f}, show + Vec2{0, 10}, {760, 760}), "ui_rays", Color::Rgb(0xffd870, 0.45f));
    Img(El(s, box, "Floor", {0.5f, 0.5f}, show + Vec2{0, -120}, {600, 86}), "ui_circle", Color::Black(0.35f));
    // A point rather than an area: it has no size, so the pictures and labels below are placed as
    // offsets from `show`.
    mc->tanksHolder = El(s, box, "TanksHolder", {0.5f, 0.5f}, show, {0, 0});
    for (int t = 0; t < kRosterTanks; ++t) {
        GameObject* view = Fill(s, mc->tanksHolder, std::to_string(t));
        GameObject* pic = TankPicture(s, view, "Picture", {0.5f, 0.5f}, {0, -40}, 520, t);
        Punch(pic, 1.06f);
        Label(s, view, "Name", {0.5f, 0.5f}, {0, 250}, {700, 70}, kTankNames[t], 60, kGoldText);
        Label(s, view, "Number", {0.5f, 0.5f}, {0, 196}, {700, 40},
              "TANK " + std::to_string(t + 1) + " OF " + std::to_string(kRosterTanks), 28, kMuted);
        view->SetActive(false);
    }
    GameObject* prev = RoundButton(s, box, "Prev", {0.5f, 0.5f}, {show.x - 360, show.y}, 128, kCardLight, "icon_back");
    // The argument is the step through the roster, -1 back and 1 forward. No bounds are applied
    // here, so the ends of the roster are left to the controller's method.
    Bind(prev, mc, "ChangeActiveTank", -1);
    GameObject* next = RoundButton(s, box, "Next", {0.5f, 0.5f}, {show.x + 360, show.y}, 128, kCardLight, "icon_next");
    Bind(next, mc, "ChangeActiveTank", 1);
    mc->dotsHolder = El(s, box, "Dots", {0.5f, 0.5f}, {show.x, -292}, {0, 0});
    for (int t = 0; t < kRosterTanks; ++t) {
        // Centres the row on the holder whatever the tank count: three tanks would give -52, 0 and
        // 52, four would give -78, -26, 26 and 78. The 0.5f keeps the half step that integer
        // division would drop.
        float x = (static_cast<float>(t) - (kRosterTanks - 1) * 0.5f) * 52;
        // Every dot starts with the locked picture; the controller holds the open and closed
        // sprites for changing it.
        Img(El(s, mc->dotsHolder, std::to_string(t), {0.5f, 0.5f}, {x, 0}, {36, 36}), "dot_locked");
    }

    // Stats, upgrades and actions, right.
    mc->tanksStatsHolder = El(s, box, "TanksStats", {0.5f, 0.5f}, {440, 170}, {700, 310});
    for (int t = 0; t < kRosterTanks; ++t) {
        const TankStats& st = StatsOf(t);
        // The cards lie exactly on top of one another, so no more than one should be active at a
        // time.
        GameObject* card = Panel(s, mc->tanksStatsHolder, std::to_string(t), {0.5f, 0.5f}, {0, 0}, {700, 310}, kCard);
        StatLine(s, card, {30, -24}, "icon_heart", "HEALTH", std::to_string(st.hp));
        StatLine(s, card, {370, -24}, "icon_shoot", "DAMAGE", std::to_string(st.playerDmg));
        StatLine(s, card, {30, -118}, "icon_energy", "RELOAD", Decimal1(st.fireRate));
        // The cast cuts off the fraction, so a speed of 2.7 reads as 2, while the reload value
        // beside it goes through `Decimal1`.
        StatLine(s, card, {370, -118}, "icon_tab_tanks", "SPEED", std::to_string(static_cast<int>(st.tankSpeed)));
        GameObject* ab = Panel(s, card, "Ability", {0.5f, 0}, {0, 56}, {650, 84}, kNavy);
        GameObject* abIcon = El(s, ab, "Icon", {0, 0.5f}, {46, 0}, {64, 64});
        Img(abIcon, "ui_circle", kBlue);
        Icon(s, abIcon, "Pic", {0.5f, 0.5f}, {0, 0}, {46, 46}, "icon_ability_" + std::to_string(t));
        // The left pivot makes x = 92 the start of the text, and likewise 230 for the name below,
        // so ability names of different lengths begin at the same place.
        Label(s, ab, "Caption", {0, 0.5f}, {92, 0}, {200, 40}, "ABILITY", 26, kMuted, eng::TextAlign::Left)
            ->gameObject()
            .GetComponent<eng::RectTransform>()
            ->SetPivot({0, 0.5f});
        Label(s, ab, "Name", {0, 0.5f}, {230, 0}, {390, 50}, kAbilityNames[t], 36, kGoldText, eng::TextAlign::Left)
            ->gameObject()
            .GetComponent<eng::RectTransform>()
            ->SetPivot({0, 0.5f});
        card->SetActive(false);
    }
    GameObject* up = Panel(s, box, "UpgradeCard", {0.5f, 0.5f}, {440, -55}, {700, 110}, kCard);
    mc->upgradeInfo = up;
    for (int i = 0; i < 3; ++i) {
        GameObject* star =
            El(s, up, "Star" + std::to_string(i), {0, 0.5f}, {66 + 82 * static_cast<float>(i), 2}, {78, 78});
        // Pushed from left to right (x = 66, 148, 230), so an index into `upgradeStars` is also
        // the star's place in the row.
        mc->upgradeStars.push_back(Img(star, "icon_star"));
    }
    Label(s, up, "DmgCaption", {0.5f, 0.5f}, {70, 20}, {200, 34}, "DAMAGE", 24, kMuted);
    mc->extraDmgTxt = Label(s, up, "ExtraDmg", {0.5f, 0.5f}, {70, -18}, {200, 48}, "", 40, kGoldText);
    Label(s, up, "HpCaption", {0.5f, 0.5f}, {250, 20}, {200, 34}, "HEALTH", 24, kMuted);
    // Whatever the field's name suggests, this value stands under the HEALTH caption. Both bonus
    // texts start empty and wait for the controller.
    mc->extraShieldTxt = Label(s, up, "ExtraShield", {0.5f, 0.5f}, {250, -18}, {200, 48}, "", 40, kGoldText);

    // One row serves several states. Upgrade spans 90 to 440 and select 460 to 780, so they fit
    // side by side; buy and blocked span 210 to 670 and would cover parts of both, so they belong
    // to a different state.
    const float rowY = -225;
    // No caption is passed, because this button has two lines of its own: the word at y = 26 and
    // the coin with its cost at -22. The buy button is laid out the same way.
    mc->upgradeBtn = Button(s, box, "UpgradeBtn", {0.5f, 0.5f}, {265, rowY}, {350, 124}, kOrange);
    Bind(mc->upgradeBtn, mc, "UpgradeTank");
    Label(s, mc->upgradeBtn, "Caption", {0.5f, 0.5f}, {0, 26}, {330, 50}, "UPGRADE", 40, Color::White());
    Icon(s, mc->upgradeBtn, "Coin", {0.5f, 0.5f}, {-46, -22}, {48, 48}, "icon_coin");
    mc->upgradeCostTxt =
        Label(s, mc->upgradeBtn, "Cost", {0.5f, 0.5f}, {28, -22}, {140, 46}, "500", 38, Color::White());
    mc->selectBtn = Button(s, box, "SelectBtn", {0.5f, 0.5f}, {620, rowY}, {320, 124}, kGreen, "SELECT", 44);
    Bind(mc->selectBtn, mc, "ChooseTank");
    // Where the select button would be: the tank goes into the next battle.
    mc->isActiveObj = Panel(s, box, "InUse", {0.5f, 0.5f}, {620, rowY}, {320, 124}, Color::Rgb(0x173a2a));
    Icon(s, mc->isActiveObj, "Check", {0, 0.5f}, {60, 2}, {64, 64}, "icon_check", kGreen);
    Label(s, mc->isActiveObj, "Text", {0.5f, 0.5f}, {32, 2}, {220, 50}, "IN USE", 40, kGreen);
    mc->buyBtn = Button(s, box, "BuyBtn", {0.5f, 0.5f}, {440, rowY}, {460, 124}, kBlue);
    Bind(mc->buyBtn, mc, "BuyTank");
    Label(s, mc->buyBtn, "Caption", {0.5f, 0.5f}, {0, 26}, {420, 50}, "BUY TANK", 40, Color::White());
    Icon(s, mc->buyBtn, "Part", {0.5f, 0.5f}, {-58, -22}, {48, 48}, "icon_part");
    mc->buyCostTxt = Label(s, mc->buyBtn, "Cost", {0.5f, 0.5f}, {22, -22}, {160, 46}, "0", 38, Color::White());
    // Takes the buy button's place and size but gets no `Bind`, so pressing it calls nothing on
    // the controller.
    mc->blockedBtn = Button(s, box, "BlockedBtn", {0.5f, 0.5f}, {440, rowY}, {460, 124}, kGrey);
    Icon(s, mc->blockedBtn, "Lock", {0.5f, 0.5f}, {0, 4}, {70, 70}, "icon_lock");
    mc->blockedBtn->SetActive(false);
}

}  // namespace game::menu_build
