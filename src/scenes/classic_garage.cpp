// The garage: the six classic tanks on a lit floor, the upgrade panel beside them, the balances on top.
#include <string>

#include "classic/garage_controller.h"
#include "menu/widgets.h"
#include "platform/engine.h"
#include "scenes/classic_scenes.h"
#include "scenes/screen_base.h"
#include "assets/sounds.h"
#include "assets/sounds_classic.h"
#include "shell/profile_keys.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using namespace ui;

namespace {

// The position in this list is the tank index shared with the classic_tank_ sprites, gc->tanks and
// gc->tanksDots, so reordering the names alone would mislabel tanks. Too many names fail to
// compile, while too few compile and leave null entries at the end.
const char* const kTankNames[kGarageTanks] = {"SCOUT", "RAIDER", "BRAWLER", "JUGGERNAUT", "HUNTER", "FLAGSHIP"};

// Builds one row of the stats card, with an icon disc, a caption and a number, and returns only
// the number's text, which the caller stores in the controller. The "0" is a placeholder until
// something writes the real value.
eng::Text* StatLine(eng::Scene& s, GameObject* card, const char* name, float y, const char* icon, const char* caption) {
    GameObject* row = El(s, card, name, {0.5f, 1}, {0, y}, {520, 80});
    GameObject* disc = El(s, row, "Icon", {0, 0.5f}, {44, 0}, {76, 76});
    Img(disc, "menu_node", kBlue);
    Icon(s, disc, "Pic", {0.5f, 0.5f}, {0, 3}, {44, 44}, icon);
    // With the pivot on the left edge, x = 96 is where the caption starts, just past the disc,
    // which is 76 wide around x = 44 and so ends at 82.
    Label(s, row, "Caption", {0, 0.5f}, {96, 0}, {240, 50}, caption, 34, kMuted, eng::TextAlign::Left)
        ->gameObject()
        .GetComponent<eng::RectTransform>()
        ->SetPivot({0, 0.5f});
    eng::Text* v =
        Label(s, row, "Value", {1, 0.5f}, {-10, 0}, {200, 64}, "0", 52, Color::White(), eng::TextAlign::Right);
    // The pivot on the right edge keeps the number's end 10 units inside the row, so longer values
    // grow to the left.
    v->gameObject().GetComponent<eng::RectTransform>()->SetPivot({1, 0.5f});
    return v;
}

// Creates the controller first and then fills its fields while the widgets are built, so each list
// it receives must be pushed in tank or step order.
void BuildGarage(eng::Scene& s) {
    GameObject* camObj = s.Create("Main Camera");
    camObj->SetPosition({0, 0, -10});
    // The same colour as the Backdrop image below; change both together.
    camObj->AddComponent<eng::Camera>()->background = Color::Rgb(0x0e1830);
    GameObject* ctrlObj = s.Create("GarageController");
    auto* gc = ctrlObj->AddComponent<GarageController>();
    // No controller field is set for this source, unlike the ones on the Audio object, so it has
    // to stay on ctrlObj.
    AddSound(ctrlObj, "click", 0.8f);  // clickSound: the source on the garage's own object
    GameObject* audio = s.Create("Audio");
    gc->upgradeSound = AddClassicSound(audio, "classic_upgrade", 0.8f);
    gc->newTankSound = AddClassicSound(audio, "classic_newTank", 0.9f);
    auto* music = AddSound(audio, "music_classic", 0.18f, true);
    music->Play();
    gc->unlockedMatchImage = eng::Sprites::Get("dot_owned");
    // Index 0 is the locked look and index 1 the ready one; the button below is created with the
    // locked sprite to begin with.
    gc->upgradeSprites[0] = eng::Sprites::Get("classic_btn_locked");
    gc->upgradeSprites[1] = eng::Sprites::Get("classic_btn_ready");
    gc->tankNames.assign(std::begin(kTankNames), std::end(kTankNames));

    GameObject* canvas = eng::UIBuild::Canvas(s, "GarageCanvas", 10);
    Img(Fill(s, canvas, "Backdrop"), "", Color::Rgb(0x0e1830), true);
    Img(El(s, canvas, "Glow", {0.5f, 0.5f}, {-300, -40}, {2400, 1400}), "bg_glow_navy", Color::White());
    // The bottom-centre pivot rests the floor on the lower screen edge, from where it rises 360
    // units.
    GameObject* floor = El(s, canvas, "Floor", {0.5f, 0}, {0, 0}, {4000, 360}, {0.5f, 0});
    Img(floor, "floor_garage", Color::White());  // the back wall's shadow painted in

    // Header: back, title, coins.
    BuildScreenHeader(s, canvas, gc, "SceneTransition", "Menu", "GARAGE", 440);
    gc->coinsTxt = Pill(s, canvas, "Coins", {1, 1}, {-180, -72}, 280, "icon_coin");

    // The showcase: the tank shown, its name, the arrows and the dots.
    GameObject* show = El(s, canvas, "Showcase", {0.5f, 0.5f}, {-330, -10}, {1000, 700});
    gc->tankNameTxt = Label(s, show, "Name", {0.5f, 1}, {0, -40}, {700, 80}, "", 64, Color::White());
    GameObject* spot = El(s, show, "Spot", {0.5f, 0.5f}, {0, -150}, {760, 140});
    Img(spot, "shadow", Color::Rgb(0x000000, 0.55f));
    GameObject* tanks = El(s, show, "Tanks", {0.5f, 0.5f}, {0, 0}, {760, 420});
    // All the tanks are stacked on one spot and only index 0 starts active, so changing the tank
    // shown means switching objects on and off, not moving them.
    for (int i = 0; i < kGarageTanks; ++i) {
        GameObject* t = Icon(s, tanks, "Tank" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {740, 414},
                             "classic_tank_" + std::to_string(i));
        t->SetActive(i == 0);
        gc->tanks.push_back(t);
    }
    gc->lockImage = El(s, show, "Lock", {0.5f, 0.5f}, {0, 0}, {220, 220});
    Img(gc->lockImage.get(), "menu_node", Color::Rgb(0x0a1224, 0.8f));
    Icon(s, gc->lockImage.get(), "Pic", {0.5f, 0.5f}, {0, 0}, {120, 120}, "icon_lock");
    Label(s, gc->lockImage.get(), "Hint", {0.5f, 0}, {0, -40}, {600, 50}, "Complete the tanks before it", 34, kMuted);
    gc->lockImage->SetActive(false);
    gc->completeImage = El(s, show, "Complete", {0.5f, 0.5f}, {260, 150}, {150, 150});
    Img(gc->completeImage.get(), "menu_node", kGreen);
    Icon(s, gc->completeImage.get(), "Pic", {0.5f, 0.5f}, {0, 4}, {90, 90}, "icon_check");
    gc->completeImage->SetActive(false);
    GameObject* left = RoundButton(s, show, "PrevBtn", {0, 0.5f}, {60, 0}, 120, kCardLight, "icon_back");
    // The argument is a step, not a tank index: -1 here and 1 for the next button. The arrow keys
    // press the same two buttons.
    Bind(left, gc, "ChangeTank", -1);
    left->GetComponent<eng::Button>()->key = eng::Key::Left;
    GameObject* right = RoundButton(s, show, "NextBtn", {1, 0.5f}, {-60, 0}, 120, kCardLight, "icon_next");
    Bind(right, gc, "ChangeTank", 1);
    right->GetComponent<eng::Button>()->key = eng::Key::Right;
    // A zero-sized anchor. The dots sit at x = -150, -90, -30, 30, 90 and 150, which is centred
    // for six tanks only; another count needs a new starting offset.
    GameObject* dots = El(s, show, "Dots", {0.5f, 0}, {0, 50}, {0, 0});
    for (int i = 0; i < kGarageTanks; ++i) {
        GameObject* d =
            El(s, dots, "Dot" + std::to_string(i), {0.5f, 0.5f}, {-150 + 60.0f * static_cast<float>(i), 0}, {44, 44});
        Img(d, "dot_locked");
        GameObject* mark = El(s, d, "Shown", {0.5f, 0.5f}, {0, 0}, {44, 44});
        Img(mark, "dot_active");
        // The first mark is lit to agree with the first tank being the active one. Only the dot
        // goes into the list, so the mark is reached as its child.
        mark->SetActive(i == 0);
        gc->tanksDots.push_back(d);
    }

    // The upgrade card: values, progress, price and the upgrade button.
    GameObject* card = Panel(s, canvas, "Card", {1, 0.5f}, {-360, 10}, {600, 640}, Color::Rgb(0x22344f, 0.96f));
    Label(s, card, "Heading", {0.5f, 1}, {0, -45}, {560, 60}, "TANK STATS", 44, kGoldText);
    gc->dmgText = StatLine(s, card, "Damage", -110, "icon_shoot", "Damage");
    gc->hpText = StatLine(s, card, "Health", -185, "icon_heart", "Health");
    gc->taranText = StatLine(s, card, "Ram", -260, "icon_up", "Ram");
    // Holds the caption, progress row and button under one parent, so the controller can show or
    // hide the whole upgrade part through a single field.
    gc->upgradableObs = El(s, card, "Upgrade", {0.5f, 0}, {0, 175}, {560, 340});
    GameObject* up = gc->upgradableObs.get();
    Label(s, up, "Caption", {0.5f, 1}, {0, -28}, {560, 44}, "UPGRADE PROGRESS", 30, kMuted);
    GameObject* prog = El(s, up, "Progress", {0.5f, 1}, {0, -84}, {0, 0});
    for (int i = 0; i < GarageController::kSteps; ++i) {
        // Steps are 50 apart and 40 wide, leaving gaps of 10. The row runs from -225 and is
        // centred when kSteps is 10, as the last dot then lands on 225.
        float x = -225 + 50.0f * static_cast<float>(i);
        // The slot is a fixed backing that the controller never receives; hiding the dot placed on
        // the same spot leaves the slot in view.
        Img(El(s, prog, "Slot" + std::to_string(i), {0.5f, 0.5f}, {x, 0}, {40, 40}), "dot_locked");
        GameObject* dot = El(s, prog, "Dot" + std::to_string(i), {0.5f, 0.5f}, {x, 0}, {40, 40});
        Img(dot, "dot_owned");
        gc->UpgradeProgressDots.push_back(dot);
    }
    GameObject* btn = El(s, up, "UpgradeBtn", {0.5f, 0}, {0, 80}, {420, 150});
    // The field keeps the button's image rather than its object, so the sprite can be swapped for
    // either entry of upgradeSprites.
    gc->upgradeBtn = Img(btn, "classic_btn_locked", Color::White(), true);
    btn->AddComponent<eng::Button>()->key = eng::Key::Enter;
    Bind(btn, gc, "UpgradeTank");
    Label(s, btn, "Caption", {0.5f, 0.5f}, {0, 30}, {400, 50}, "UPGRADE", 44, Color::White());
    Icon(s, btn, "Coin", {0.5f, 0.5f}, {-70, -22}, {52, 52}, "icon_coin");
    gc->upgradeCostTxt = Label(s, btn, "Cost", {0.5f, 0.5f}, {30, -20}, {180, 50}, "100", 42, kGoldText);
    // Despite its name, this field holds the button's punch effect; the flying pieces go to
    // confetiParticles below.
    gc->confeti = Punch(btn, 1.12f);

    // Play, bottom right.
    GameObject* play = Button(s, canvas, "PlayBtn", {1, 0}, {-360, 70}, {420, 110}, kGreen, "PLAY", 56);
    // The explicit std::string matters because a bare literal would reach Bind as a const char*, a
    // different argument type.
    Bind(play, gc, "SceneTransition", std::string("Levels"));
    play->GetComponent<eng::Button>()->key = eng::Key::Space;

    // Confetti over everything but the fade.
    GameObject* top = eng::UIBuild::Canvas(s, "ConfettiCanvas", 50);
    // The x offset of -360 from the right edge is the card's own, so the burst stays over the
    // card; move them together.
    GameObject* burst = El(s, top, "Confetti", {1, 0.5f}, {-360, -150}, {0, 0});
    auto* conf = burst->AddComponent<UiConfetti>();
    const Color colors[5] = {Color::Rgb(0xffd84a), Color::Rgb(0xff4a8a), Color::Rgb(0x4ad8ff), Color::Rgb(0x7aff6a),
                             Color::Rgb(0xffffff)};
    // The pieces are made once, hidden, and handed over as a ready pool. Colours repeat every five
    // pieces, so of the 36 the first colour gets eight and the others seven each.
    for (int i = 0; i < 36; ++i) {
        GameObject* bit = El(s, burst, "Bit" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {18, 28});
        Img(bit, "", colors[i % 5]);
        bit->SetActive(false);
        conf->pieces.push_back(bit->GetComponent<eng::RectTransform>());
    }
    gc->confetiParticles = conf;

    gc->blackBg = BuildFadeCanvas(s);
}

}  // namespace

// Only ties the name "Garage" to the builder; nothing is created until the engine runs it for that
// scene.
void RegisterGarageScene() { eng::Engine::RegisterScene("Garage", BuildGarage); }

}  // namespace game
