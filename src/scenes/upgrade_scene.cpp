// The upgrade screen: a lit showcase of the six classic tanks on the left, the shared stats and the three
// actions on the right, the balances along the top.
#include "scenes/upgrade_scene.h"

#include <string>

#include "assets/sounds.h"
#include "menu/meta_rules.h"
#include "menu/upgrade_controller.h"
#include "menu/widgets.h"
#include "platform/engine.h"
#include "scenes/screen_base.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using namespace ui;

namespace {

// Both tables are indexed by the tank number that TankPicture and the controller's lists use, so
// their order matters. An extra entry fails to compile, while raising kWorkshopTanks alone leaves
// null pointers at the end.
const char* const kNames[kWorkshopTanks] = {"RECRUIT", "BULWARK", "STORMER", "INFERNO", "HORNET", "RICOCHET"};
const char* const kRoles[kWorkshopTanks] = {
    "Your first tank, free for every commander", "Heavy plating for the front line", "Storm gun for crowded fields",
    "Shells that set the field alight",          "Fast loader, quick on the tracks", "Shots that glance off any wall"};


// Hands back through `value` and `anim` the two parts of the row that change later: the number and
// the icon's animator. Both are written without a check, so neither pointer may be null.
GameObject* StatRow(eng::Scene& s, GameObject* card, const std::string& name, float y, const std::string& icon,
                    const std::string& caption, eng::Ref<eng::Text>* value, eng::Ref<eng::Animator>* anim) {
    GameObject* row = El(s, card, name, {0.5f, 0.5f}, {0, y}, {640, 100});
    GameObject* disc = El(s, row, "Icon", {0, 0.5f}, {54, 0}, {92, 92});
    Img(disc, "menu_node", kBlue);
    Icon(s, disc, "Pic", {0.5f, 0.5f}, {0, 3}, {54, 54}, icon);
    *anim = Punch(disc, 1.25f);
    // With the pivot on the left edge, 120 is where the text starts: the disc, 92 wide around 54,
    // ends at 100, which leaves a gap of 20. The value is pinned by its right edge instead, 20 in
    // from the row's end.
    Label(s, row, "Caption", {0, 0.5f}, {120, 0}, {260, 50}, caption, 34, kMuted, eng::TextAlign::Left)
        ->gameObject()
        .GetComponent<eng::RectTransform>()
        ->SetPivot({0, 0.5f});
    *value = Label(s, row, "Value", {1, 0.5f}, {-20, 0}, {240, 70}, "0", 60, Color::White(), eng::TextAlign::Right);
    (*value)->gameObject().GetComponent<eng::RectTransform>()->SetPivot({1, 0.5f});
    return row;
}

// Builds the object tree and fills the controller's references as it goes; numbers start as "0"
// placeholders. Buttons are bound by method name, so the compiler does not notice when a method is
// renamed in the controller.
void BuildUpgrade(eng::Scene& s) {
    // The controller has to exist first, because everything below is stored in it or bound to it.
    // The lambda runs before the music is added, so these four sources come ahead of it on the
    // audio object.
    auto* uc = BuildScreenBase<UpgradeController>(s, "UpgradeController", "music_classic",
                                                  [](UpgradeController& c, GameObject* audio) {
                                                      c.upgradeSound = AddSound(audio, "levelUp", 0.8f);
                                                      c.notEnouthSound = AddSound(audio, "refuse");
                                                      c.buyTankSound = AddSound(audio, "part");
                                                      c.activateTankSound = AddSound(audio, "magic", 0.8f);
                                                  });
    uc->activeDotSprite = eng::Sprites::Get("dot_active");
    uc->nonActiveDotSprite = eng::Sprites::Get("dot_locked");

    GameObject* canvas = eng::UIBuild::Canvas(s, "UpgradeCanvas", 10);
    Img(Fill(s, canvas, "Backdrop"), "", Color::Rgb(0x0e1830), true);
    Img(El(s, canvas, "Glow", {0.5f, 0.5f}, {0, -60}, {2600, 1500}), "bg_glow_navy", Color::White());
    GameObject* floor = El(s, canvas, "Floor", {0.5f, 0}, {0, 0}, {4000, 380}, {0.5f, 0});
    // The back wall meets the floor in shadow rather than a line: the shadow is painted into the floor.
    Img(floor, "floor_workshop", Color::White());

    // Header.
    BuildScreenHeader(s, canvas, uc, "SceneTransitionPerform", "Menu", "WORKSHOP", 440);
    GameObject* coinIcon = nullptr;
    GameObject* partsIcon = nullptr;
    uc->coinsTxt = Pill(s, canvas, "Coins", {1, 1}, {-800, -72}, 250, "icon_coin", &coinIcon);
    uc->partsTxt = Pill(s, canvas, "Parts", {1, 1}, {-520, -72}, 250, "icon_part", &partsIcon);
    uc->gemsTxt = Pill(s, canvas, "Gems", {1, 1}, {-250, -72}, 230, "icon_gem");
    uc->coinIcon = Punch(coinIcon, 1.3f);
    uc->partsIcon = Punch(partsIcon, 1.3f);

    GameObject* content = Fill(s, canvas, "Content");
    // Leaves room for the header: the height shrinks by 166, 83 at each end, and the shift of -73
    // turns that into 156 free at the top and 10 at the bottom.
    content->GetComponent<eng::RectTransform>()->SetSizeDelta({0, -166});
    content->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -73});
    // Positions below count from the centre of this box, which is 800 wide to each side. The
    // outermost parts just fit: the previous button reaches -794 and the stats card 790.
    GameObject* box = El(s, content, "Box", {0.5f, 0.5f}, {0, 0}, {1600, 660});

    // The showcase.
    const Vec2 show{-370, 40};
    Img(El(s, box, "Rays", {0.5f, 0.5f}, show, {760, 760}), "ui_rays", Color::Rgb(0xffd870, 0.45f));
    Img(El(s, box, "Shadow", {0.5f, 0.5f}, show + Vec2{0, -110}, {600, 86}), "ui_circle", Color::Black(0.35f));
    // The holder has no size, and neither has a view that fills it, so the children's positions
    // are plain offsets from the showcase's centre.
    GameObject* holder = El(s, box, "TankHolder", {0.5f, 0.5f}, show, {0, 0});
    uc->tankHolder = Punch(holder, 1.08f);
    for (int t = 0; t < kWorkshopTanks; ++t) {
        GameObject* view = Fill(s, holder, "Tank" + std::to_string(t));
        TankPicture(s, view, "Picture", {0.5f, 0.5f}, {0, -30}, 520, t);
        Punch(view, 1.06f);
        Label(s, view, "Name", {0.5f, 0.5f}, {0, 230}, {700, 70}, kNames[t], 60, kGoldText);
        uc->tanks.push_back(view);
        // The role line hangs on the box, not on the tank's view, so hiding or scaling the view
        // leaves it as it is. The controller reaches it through tanksStats, at the same index as
        // the view in tanks.
        eng::Text* role =
            Label(s, box, "Role" + std::to_string(t), {0.5f, 0.5f}, {show.x, -180}, {760, 44}, kRoles[t], 30, kMuted);
        uc->tanksStats.push_back(&role->gameObject());
    }
    GameObject* prev = RoundButton(s, box, "Prev", {0.5f, 0.5f}, {show.x - 360, show.y}, 128, kCardLight, "icon_back");
    Bind(prev, uc, "ChangeChoosenTank", -1);
    GameObject* next = RoundButton(s, box, "Next", {0.5f, 0.5f}, {show.x + 360, show.y}, 128, kCardLight, "icon_next");
    Bind(next, uc, "ChangeChoosenTank", 1);
    uc->dotsHolder = El(s, box, "Dots", {0.5f, 0.5f}, {show.x, -260}, {0, 0});
    for (int t = 0; t < kWorkshopTanks; ++t) {
        // Centres the row on the holder: with six tanks the dots run from -150 to 150 in steps of
        // 60.
        float x = (static_cast<float>(t) - (kWorkshopTanks - 1) * 0.5f) * 60;
        Img(El(s, uc->dotsHolder, std::to_string(t), {0.5f, 0.5f}, {x, 0}, {38, 38}), "dot_locked");
    }

    // Shared stats and the actions.
    GameObject* card = Panel(s, box, "StatsCard", {0.5f, 0.5f}, {440, 120}, {700, 380}, kCard);
    Label(s, card, "Caption", {0.5f, 1}, {0, -44}, {660, 44}, "SHARED BY EVERY TANK", 32, kGoldText);
    StatRow(s, card, "Health", 40, "icon_ability_1", "HEALTH", &uc->hpTxt, &uc->defenseIcon);
    StatRow(s, card, "Damage", -70, "icon_shoot", "DAMAGE", &uc->dmgTxt, &uc->dmgIcon);
    Label(s, card, "Step", {0.5f, 0}, {0, 40}, {660, 40},
          "Each upgrade: +" + std::to_string(kWorkshopHpStep) + " health, +" + std::to_string(kWorkshopDmgStep) +
              " damage",
          28, kMuted);

    const Vec2 act{440, -185};
    // The three actions share one place and size, so two active at once would cover each other.
    uc->upgradeBtn = Button(s, box, "UpgradeBtn", {0.5f, 0.5f}, act, {460, 130}, kOrange);
    Bind(uc->upgradeBtn, uc, "UpgradeTank");
    Label(s, uc->upgradeBtn, "Caption", {0.5f, 0.5f}, {0, 28}, {420, 50}, "UPGRADE", 42, Color::White());
    Icon(s, uc->upgradeBtn, "Coin", {0.5f, 0.5f}, {-40, -24}, {50, 50}, "icon_coin");
    Label(s, uc->upgradeBtn, "Cost", {0.5f, 0.5f}, {30, -24}, {120, 46}, std::to_string(kWorkshopUpgradeCost), 40,
          Color::White());
    uc->activateBtn = Button(s, box, "ActivateBtn", {0.5f, 0.5f}, act, {460, 130}, kGreen, "ACTIVATE", 48);
    Bind(uc->activateBtn, uc, "SetActiveTank");
    uc->buyBtn = Button(s, box, "UnlockBtn", {0.5f, 0.5f}, act, {460, 130}, kBlue);
    Bind(uc->buyBtn, uc, "UnlockTank");
    Label(s, uc->buyBtn, "Caption", {0.5f, 0.5f}, {0, 28}, {420, 50}, "UNLOCK", 42, Color::White());
    Icon(s, uc->buyBtn, "Part", {0.5f, 0.5f}, {-48, -24}, {50, 50}, "icon_part");
    // Unlike the upgrade's price, a constant written once above, this one is handed to the
    // controller to fill in.
    uc->tankCostPartsTxt = Label(s, uc->buyBtn, "Cost", {0.5f, 0.5f}, {24, -24}, {140, 46}, "0", 40, Color::White());
    // Until the screen's start decides, none of them.
    uc->upgradeBtn->SetActive(false);
    uc->activateBtn->SetActive(false);
    uc->buyBtn->SetActive(false);

    // A canvas of its own at order 100, so the fade covers this screen's canvas at order 10.
    uc->transitionImage = BuildFadeCanvas(s);
}

}  // namespace

void RegisterUpgradeScene() { eng::Engine::RegisterScene("Upgrade", BuildUpgrade); }

}  // namespace game
