// The battle's HUD and pop-ups: bars and buttons, the skill choice, continue, finish and pause.
#include "assets/sounds.h"
#include "battle/battle_log.h"
#include "battle/skills.h"
#include "scenes/battle_build.h"
#include "shell/rewarded_ads.h"

namespace game::battle_build {

// ---- The HUD ---------------------------------------------------------------------------------------

GameObject* Panel(eng::Scene& s, GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                  const char* sprite = "ui_panel") {
    GameObject* o = eng::UIBuild::Element(s, parent, name, anchor, pos, size);
    auto* im = eng::UIBuild::AddImage(o, Sprites::Get(sprite), c);
    im->sliced = true;
    return o;
}

// A bar: a dark back, a coloured fill from the left, an icon, a label.
eng::Image* Bar(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, float width, Color fillColor,
                const char* icon, eng::Ref<eng::Text>* label) {
    GameObject* back = Panel(s, parent, name, {0, 1}, pos, {width, 44}, Color::Rgb(0x10151c, 0.75f), "ui_bar");
    back->GetComponent<eng::RectTransform>()->SetPivot({0, 1});
    GameObject* fill = eng::UIBuild::Stretch(s, back, "Fill");
    auto* frt = fill->GetComponent<eng::RectTransform>();
    frt->SetSizeDelta({-10, -10});
    auto* fi = eng::UIBuild::AddImage(fill, Sprites::Get("ui_bar"), fillColor);
    fi->fillMethod = eng::FillMethod::Horizontal;
    GameObject* ic = eng::UIBuild::Element(s, back, "Icon", {0, 0.5f}, {-8, 0}, {64, 64});
    eng::UIBuild::AddImage(ic, Sprites::Get(icon));
    if (label) {
        GameObject* t = eng::UIBuild::Stretch(s, back, "Label");
        *label = eng::UIBuild::AddText(t, "", 32, Color::White());
    }
    return fi;
}

eng::Button* RoundButton(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, float size, Color c,
                         const char* icon, eng::Ref<eng::Image>* fillOut, eng::Ref<eng::Image>* iconOut) {
    GameObject* o = eng::UIBuild::Element(s, parent, name, {1, 0}, pos, {size, size});
    eng::UIBuild::AddImage(o, Sprites::Get("ui_circle"), Color::Rgb(0x0c1218, 0.55f), true);
    auto* btn = o->AddComponent<eng::Button>();
    btn->act = eng::Button::Act::OnPress;  // fire and ability answer the thumb as it lands
    GameObject* fill = eng::UIBuild::Stretch(s, o, "Fill");
    fill->GetComponent<eng::RectTransform>()->SetSizeDelta({-14, -14});
    auto* fi = eng::UIBuild::AddImage(fill, Sprites::Get("ui_circle"), c);
    fi->fillMethod = eng::FillMethod::Radial360;
    if (fillOut) *fillOut = fi;
    scenes::AddRing(s, o, Color::Rgb(0xffffff, 0.85f));
    GameObject* ic = eng::UIBuild::Element(s, o, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f});
    auto* im = eng::UIBuild::AddImage(ic, Sprites::Get(icon));
    im->preserveAspect = true;
    if (iconOut) *iconOut = im;
    return btn;
}

// A pop-up: a dimmed backdrop that catches every tap, a panel, a header band with the title. Its content
// goes on the child "Panel".
GameObject* PopUp(eng::Scene& s, GameObject* canvas, const char* name, const char* title, Vec2 size = {900, 620},
                  eng::Ref<eng::Text>* titleOut = nullptr) {
    GameObject* root = eng::UIBuild::Stretch(s, canvas, name);
    eng::UIBuild::AddImage(root, eng::kNoSprite, Color::Black(0.6f), true);
    GameObject* panel = Panel(s, root, "Panel", {0.5f, 0.5f}, {0, 0}, size, Color::Rgb(0x22303e, 0.98f));
    GameObject* band = Panel(s, panel, "Header", {0.5f, 1}, {0, -14}, {size.x - 28, 104}, Color::Rgb(0x31465a));
    band->GetComponent<eng::RectTransform>()->SetPivot({0.5f, 1});
    GameObject* t = eng::UIBuild::Stretch(s, band, "Title");
    auto* tt = eng::UIBuild::AddText(t, title, 66, Color::Rgb(0xffd75a));
    if (titleOut) *titleOut = tt;
    root->SetActive(false);
    return root;
}

Hud BuildHud(eng::Scene& s) {
    Hud h{};
    using eng::UIBuild;
    h.canvas = UIBuild::Canvas(s, "MainCanvas", 10);
    GameObject* c = h.canvas;
    // Status, top left: health and energy.
    h.hpFill = Bar(s, c, "HpBar", {60, -34}, 460, Color::Rgb(0x4cd04a), "icon_heart", &h.hpTxt);
    h.energyFill = Bar(s, c, "EnergyBar", {60, -92}, 360, Color::Rgb(0x3aa8ff), "icon_energy", nullptr);
    // Stage progress, top centre.
    GameObject* prog = Panel(s, c, "Progress", {0.5f, 1}, {0, -40}, {520, 30}, Color::Rgb(0x10151c, 0.7f), "ui_bar");
    GameObject* pf = UIBuild::Stretch(s, prog, "Fill");
    pf->GetComponent<eng::RectTransform>()->SetSizeDelta({-8, -8});
    h.progressFill = UIBuild::AddImage(pf, Sprites::Get("ui_bar"), Color::Rgb(0xffc23a));
    h.progressFill->fillMethod = eng::FillMethod::Horizontal;
    GameObject* flag = UIBuild::Element(s, prog, "Boss", {1, 0.5f}, {30, 0}, {64, 64});
    UIBuild::AddImage(flag, Sprites::Get("icon_shoot"), Color::Rgb(0xff6050));
    // Pause, top right.
    GameObject* pause = UIBuild::Element(s, c, "PauseBtn", {1, 1}, {-80, -70}, {110, 110});
    UIBuild::AddImage(pause, Sprites::Get("ui_circle"), Color::Rgb(0x0c1218, 0.55f), true);
    h.pause = pause->AddComponent<eng::Button>();
    h.pause->key = eng::Key::Escape;
    GameObject* pi = UIBuild::Element(s, pause, "Icon", {0.5f, 0.5f}, {0, 0}, {60, 60});
    UIBuild::AddImage(pi, Sprites::Get("icon_pause"));
    // The first battle's animated stick: below the tank, right of the real stick's rest, and built first so
    // that the real one, wherever the thumb lands, draws over it.
    h.demoStick = UIBuild::Element(s, c, "DemoJoystick", {0, 0}, {680, 200}, {190, 190});
    UIBuild::AddImage(h.demoStick, Sprites::Get("demo_stick"));
    auto* bob = h.demoStick->AddComponent<eng::Animator>();
    eng::AnimClip sway;
    sway.loop = true;
    sway.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.6f, {0, 0, 0}, 0, {1.08f, 1.08f}}, {1.2f, {0, 0, 0}, 0, {1, 1}}};
    bob->clips["animation=1"] = sway;
    bob->SetInteger("animation", 1);
    h.tutorialMove = UIBuild::Element(s, h.demoStick, "TutorialMove", {0.5f, 1}, {0, 50}, {560, 70});
    UIBuild::AddText(h.tutorialMove, "Drag to drive your tank", 40, Color::Rgb(0xfff2b0));
    h.tutorialMove->SetActive(false);
    // The drive stick: the left part of the screen is its zone.
    GameObject* zone = UIBuild::Element(s, c, "StickZone", {0, 0}, {0, 0}, {760, 700}, {0, 0});
    h.stick = zone->AddComponent<eng::VirtualJoystick>();
    h.stick->restCenter = {-150, -130};
    GameObject* base = UIBuild::Element(s, zone, "Base", {0.5f, 0.5f}, {0, 0}, {300, 300});
    UIBuild::AddImage(base, Sprites::Get("ui_joy_base"), Color::Rgb(0xffffff, 0.6f));
    GameObject* knob = UIBuild::Element(s, zone, "Knob", {0.5f, 0.5f}, {0, 0}, {150, 150});
    UIBuild::AddImage(knob, Sprites::Get("ui_joy_knob"));
    h.stick->base = base;
    h.stick->knob = knob;
    // Fire and ability, bottom right.
    h.shoot = RoundButton(s, c, "ShootBtn", {-190, 190}, 260, Color::Rgb(0xff8a2a, 0.9f), "icon_shoot", &h.shootFill,
                          nullptr);
    h.shoot->key = eng::Key::Space;
    h.shoot->padButton = 0;
    // The ability keeps below the bottom lane: low, left of the fire button.
    h.ability = RoundButton(s, c, "AbilityBtn", {-440, 90}, 180, Color::Rgb(0x3ac0ff, 0.9f), "icon_ability_0",
                            &h.abilityFill, &h.abilityIcon);
    h.ability->key = eng::Key::E;
    h.ability->padButton = 1;
    // The ability hint: the hand just over the ability button, its line clear of the fire button.
    h.tutorialAbility = UIBuild::Element(s, c, "TutorialAbility", {1, 0}, {-440, 310}, {420, 190});
    GameObject* hand = UIBuild::Element(s, h.tutorialAbility, "Hand", {0.5f, 0}, {40, 40}, {120, 120});
    UIBuild::AddImage(hand, Sprites::Get("hand"));
    auto* tap = hand->AddComponent<eng::Animator>();
    eng::AnimClip poke;
    poke.loop = true;
    poke.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.4f, {0, -0.0f, 0}, 0, {0.9f, 0.9f}}, {0.8f, {0, 0, 0}, 0, {1, 1}}};
    tap->clips["animation=1"] = poke;
    tap->SetInteger("animation", 1);
    GameObject* tt = UIBuild::Element(s, h.tutorialAbility, "Text", {0.5f, 1}, {0, -20}, {420, 60});
    UIBuild::AddText(tt, "Tap for your ability", 36, Color::Rgb(0xfff2b0));
    h.tutorialAbility->SetActive(false);
    // The arrow that urges the player on.
    h.moveNextArrow = UIBuild::Element(s, c, "MoveNextArrow", {1, 0.5f}, {-180, 60}, {200, 125});
    UIBuild::AddImage(h.moveNextArrow, Sprites::Get("arrow_right"));
    auto* pulse = h.moveNextArrow->AddComponent<eng::Animator>();
    eng::AnimClip beat;
    beat.loop = true;
    beat.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.25f, {0, 0, 0}, 0, {1.18f, 1.12f}}, {0.7f, {0, 0, 0}, 0, {1, 1}}};
    pulse->clips["animation=1"] = beat;
    pulse->SetInteger("animation", 1);
    h.moveNextArrow->SetActive(false);
    // Pop-ups, above the HUD.
    // The end of battle pop-ups (BuildEndPopUps) join after the skill choice, so they draw over it.
    h.pops = UIBuild::Canvas(s, "PopUps", 20);
    h.skillCanvas = PopUp(s, h.pops, "SkillCanvas", "Choose a skill");
    return h;
}

// ---- The end of a battle: continue, finish, pause ---------------------------------------------------

const char kPlay[] = "\xE2\x96\xB6";  // the play triangle of the video buttons

eng::Text* Label(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size, const std::string& text,
                 float fontSize, Color c, eng::TextAlign align = eng::TextAlign::Center) {
    GameObject* o = eng::UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, size);
    return eng::UIBuild::AddText(o, text, fontSize, c, align);
}

eng::Image* Icon(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, float size, const char* sprite) {
    GameObject* o = eng::UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, {size, size});
    auto* im = eng::UIBuild::AddImage(o, Sprites::Get(sprite));
    im->preserveAspect = true;
    return im;
}

// A big pressable button calling `method` of the battle; its content goes on the returned object, whose
// centre sits on the button's face (above the lip).
GameObject* BigButton(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size, Color c,
                      BattleController* bc, const char* method, eng::Button** out = nullptr) {
    GameObject* o = eng::UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, size);
    auto* im = eng::UIBuild::AddImage(o, Sprites::Get("ui_button"), c, true);
    im->sliced = true;
    auto* b = o->AddComponent<eng::Button>();
    if (method) b->onClick.push_back({bc, method, {}});
    if (out) *out = b;
    GameObject* face = eng::UIBuild::Stretch(s, o, "Face");
    auto* rt = face->GetComponent<eng::RectTransform>();
    rt->SetSizeDelta({0, -size.y * 0.1f});
    rt->SetAnchoredPosition({0, size.y * 0.05f});
    return face;
}

// A rewarded-video button: the click sound through the battle, the video through the ad button.
GameObject* VideoButton(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size, Color c,
                        BattleController* bc, const char* placement) {
    GameObject* face = BigButton(s, parent, name, pos, size, c, bc, "PlayClickSound");
    auto* ads = face->parent()->AddComponent<RewardedAdsButton>();
    ads->myPlacementId = placement;
    ads->battleController = bc;
    return face;
}

// One loot column: the icon over the number.
eng::Text* LootColumn(eng::Scene& s, GameObject* card, const char* name, float x, const char* icon, Color c) {
    Icon(s, card, name, {x, 8}, 96, icon);
    return Label(s, card, name, {x, -92}, {160, 70}, "0", 60, c);
}

void BuildEndPopUps(eng::Scene& s, GameObject* pops, BattleController* bc, eng::Button* pauseBtn) {
    const Color white = Color::White(), grey = Color::Rgb(0xc8d4e0), gold = Color::Rgb(0xffd75a);
    const Color green = Color::Rgb(0x43b84a), blue = Color::Rgb(0x3c8cf0), orange = Color::Rgb(0xf09a2a),
                red = Color::Rgb(0xd8453a);

    // Continue: the countdown, then one revival for gems or for a video.
    GameObject* cont = PopUp(s, pops, "ContinuePopUp", "Continue?", {980, 700});
    GameObject* cp = cont->FindChild("Panel");
    Label(s, cp, "Lost", {0, 190}, {900, 60}, "Your tank was destroyed", 44, grey);
    GameObject* clock = eng::UIBuild::Element(s, cp, "Countdown", {0.5f, 0.5f}, {0, 40}, {210, 210});
    eng::UIBuild::AddImage(clock, Sprites::Get("ui_circle"), Color::Rgb(0x101820));
    scenes::AddRing(s, clock, gold);
    GameObject* num = eng::UIBuild::Stretch(s, clock, "Counter");
    bc->continueCounterTxt = eng::UIBuild::AddText(num, "9", 130, white);
    GameObject* gemsFace =
        BigButton(s, cp, "GemsContinueBtn", {-225, -175}, {420, 170}, green, bc, "UseGemsToContinue");
    Label(s, gemsFace, "Text", {0, 32}, {400, 60}, "Continue", 50, white);
    Icon(s, gemsFace, "Gem", {-36, -34}, 64, "icon_gem");
    Label(s, gemsFace, "Price", {46, -34}, {80, 60}, "5", 54, white, eng::TextAlign::Left);
    bc->continueGemsTxt = Label(s, cp, "GemsHave", {-225, -290}, {420, 44}, "", 34, grey);
    GameObject* videoFace = VideoButton(s, cp, "VideoContinueBtn", {225, -175}, {420, 170}, blue, bc, "Continue");
    Label(s, videoFace, "Text", {0, 32}, {400, 60}, "Continue", 50, white);
    Label(s, videoFace, "Video", {0, -34}, {400, 60}, std::string(kPlay) + " Watch video", 44, white);
    Label(s, cp, "Free", {225, -290}, {420, 44}, "Free", 34, grey);
    bc->continuePopUp = cont;

    // Finish: the stage reached and the loot, paid once or doubled after a video.
    GameObject* fin = PopUp(s, pops, "FinishPopUp", "Victory!", {1160, 860}, &bc->finishTitleTxt);
    GameObject* fp = fin->FindChild("Panel");
    Label(s, fp, "StageLabel", {-430, 232}, {200, 60}, "Stage", 46, grey, eng::TextAlign::Right);
    GameObject* bar = Panel(s, fp, "StageBar", {0.5f, 0.5f}, {20, 232}, {620, 54}, Color::Rgb(0x0f151c), "ui_bar");
    GameObject* barFill = eng::UIBuild::Stretch(s, bar, "Fill");
    barFill->GetComponent<eng::RectTransform>()->SetSizeDelta({-12, -12});
    bc->finishLvlProgressfill = eng::UIBuild::AddImage(barFill, Sprites::Get("ui_bar"), Color::Rgb(0xffc23a));
    bc->finishLvlProgressfill->fillMethod = eng::FillMethod::Horizontal;
    bc->finishLvlProgressTxt = Label(s, fp, "StageTxt", {435, 232}, {200, 60}, "0/16", 50, white, eng::TextAlign::Left);
    struct Card {
        const char* name;
        float x;
        const char* title;
        Color back, titleColor;
    };
    const Card cards[2] = {{"Reward", -280, "Reward", Color::Rgb(0x2c3d4f), grey},
                           {"RewardX2", 280, "Reward x2", Color::Rgb(0x4a3a1e), gold}};
    eng::Text* loot[2][3]{};
    for (int i = 0; i < 2; ++i) {
        const Card& c = cards[i];
        GameObject* card = Panel(s, fp, c.name, {0.5f, 0.5f}, {c.x, -20}, {520, 340}, c.back);
        Label(s, card, "Title", {0, 122}, {480, 60}, c.title, 46, c.titleColor);
        Color n = i == 0 ? white : gold;
        loot[i][0] = LootColumn(s, card, "Coins", -160, "icon_coin", n);
        loot[i][1] = LootColumn(s, card, "Gems", 0, "icon_gem", n);
        loot[i][2] = LootColumn(s, card, "Parts", 160, "icon_part", n);
    }
    bc->finishCoinsTxt = loot[0][0], bc->finishGemsTxt = loot[0][1], bc->finishPartsTxt = loot[0][2];
    bc->finishCoinsX2Txt = loot[1][0], bc->finishGemsX2Txt = loot[1][1], bc->finishPartsX2Txt = loot[1][2];
    eng::Button* claim = nullptr;
    GameObject* claimFace = BigButton(s, fp, "ClaimBtn", {-280, -300}, {460, 150}, green, bc, "ClaimReward", &claim);
    claim->key = eng::Key::Enter;
    Label(s, claimFace, "Text", {0, 0}, {440, 80}, "Claim", 60, white);
    GameObject* x2Face = VideoButton(s, fp, "ClaimX2Btn", {280, -300}, {460, 150}, orange, bc, "ClaimX2");
    Label(s, x2Face, "Text", {0, 0}, {440, 80}, std::string(kPlay) + " Claim x2", 60, white);
    bc->finishPopUp = fin;

    // Pause: resume, or quit the battle with what it earned so far.
    GameObject* pause = PopUp(s, pops, "PausePopUp", "Paused", {760, 600});
    GameObject* pp = pause->FindChild("Panel");
    GameObject* resumeFace = BigButton(s, pp, "ResumeBtn", {0, 50}, {480, 150}, green, bc, "PauseGame");
    Label(s, resumeFace, "Text", {0, 0}, {460, 80}, std::string(kPlay) + " Resume", 60, white);
    GameObject* quitFace = BigButton(s, pp, "QuitBtn", {0, -125}, {480, 130}, red, bc, "QuitGame");
    Label(s, quitFace, "Text", {0, 0}, {460, 70}, "Quit battle", 52, white);
    Label(s, pp, "QuitNote", {0, -233}, {700, 44}, "Ends the battle with the loot collected so far", 32, grey);
    bc->PausePopUp = pause;
    pauseBtn->onClick.push_back({bc, "PauseGame", {}});
}

// ---- The level-up choice: three skill cards over the battle, and the chosen skill's banner ----------

struct SkillText {
    const char* name;   // the skill, as the pool and the dispatch name it
    const char* title;  // what the player reads
    const char* line1;
    const char* line2;
    unsigned tint;  // the card's colour: attack, defence, health, utility
};
constexpr unsigned kAttack = 0x8a3a2a, kDefence = 0x2a4f8a, kHealth = 0x2f7a3a, kUtility = 0x6a4a8a;
const SkillText kSkillTexts[] = {
    {"Shoot_Rate", "Rapid Fire", "Your gun reloads", "0.4 s faster", kAttack},
    {"Bullet_3", "Triple Shot", "Every shot fires", "two extra shells", kAttack},
    {"Speed", "Turbo", "Your tank drives", "faster", kUtility},
    {"Drop", "Treasure Hunter", "Enemies may drop", "an extra coin", kUtility},
    {"Vampire", "Vampire", "Every kill restores", "some health", kHealth},
    {"Ability_speed", "Quick Ability", "Your ability recharges", "3 s faster", kUtility},
    {"Crit", "Heavy Shells", "Your shells deal", "10% more damage", kAttack},
    {"Rikoshet", "Sloped Armour", "3 in 10 enemy shells", "bounce off", kDefence},
    {"MaxHp", "Tough Hull", "20% more max health,", "and a quick repair", kHealth},
    {"MineShield", "Mine Plating", "Mines can no longer", "hurt you", kDefence},
    {"FlameShield", "Fireproof", "Your tank can no", "longer catch fire", kDefence},
    {"Heal_20", "Repair Kit", "Restores a fifth", "of your health", kHealth},
    {"AddBullet", "Double Tap", "A second shell follows", "each shot, each weaker", kAttack},
    {"Shield", "Auto Shield", "A shield rises every", "10 to 20 s for 6 s", kDefence},
    {"BurnBullet", "Incendiary", "Your shells set enemies", "on fire far more often", kAttack},
    {"Taran", "Battering Ram", "Ramming costs you nothing", "and hits 20% harder", kAttack},
    {"ElectricBullet", "Shock Shells", "Hits add a jolt", "of lightning", kAttack},
    {"FireBullet", "Fire Shells", "Hits add a burst", "of flame", kAttack},
    {"Heal_30", "Big Repair", "Restores a third", "of your health", kHealth},
};
static_assert(sizeof kSkillTexts / sizeof kSkillTexts[0] == kSkillCount, "one text per skill");

// The pool is the skill controller's children, one card per skill in the pool's order; the controller sits
// right under the pop-up, which it hides after the pick. The banner of the chosen skill plays on the HUD.
void BuildSkillPopUp(eng::Scene& s, GameObject* popUp, GameObject* hud, BattleController* bc) {
    using eng::UIBuild;
    const Color white = Color::White(), grey = Color::Rgb(0xd4dce8), gold = Color::Rgb(0xffd75a);
    BattleLog::SetPendingSkills({});  // a new battle: no skills taken yet
    GameObject* panel = popUp->FindChild("Panel");
    panel->GetComponent<eng::RectTransform>()->SetSizeDelta({1560, 820});
    GameObject* band = panel->FindChild("Header");
    band->GetComponent<eng::RectTransform>()->SetSizeDelta({1532, 110});
    band->FindChild("Title")->GetComponent<eng::Text>()->text = "Level up!";
    Label(s, panel, "Hint", {0, 258}, {1400, 56}, "Choose a skill for the rest of this battle", 40, grey);

    GameObject* sc = UIBuild::Element(s, popUp, "SkillController", {0.5f, 0.5f}, {0, -75}, {1560, 560});
    auto* ctrl = sc->AddComponent<SkillController>();
    ctrl->battleController = bc;
    bc->skillController = ctrl;
    for (const SkillText& t : kSkillTexts) {
        GameObject* card = UIBuild::Element(s, sc, t.name, {0.5f, 0.5f}, {0, 0}, {470, 560});
        auto* im = UIBuild::AddImage(card, Sprites::Get("ui_button"), Color::Rgb(t.tint), true);
        im->sliced = true;
        auto* sb = card->AddComponent<SkillButton>();
        sb->skillController = ctrl;
        card->AddComponent<eng::Button>()->onClick.push_back({sb, "Pick", {}});
        GameObject* disc = UIBuild::Element(s, card, "Disc", {0.5f, 0.5f}, {0, 110}, {250, 250});
        UIBuild::AddImage(disc, Sprites::Get("ui_circle"), Color::Rgb(0x0e141c, 0.55f));
        scenes::AddRing(s, disc, Color::Rgb(0xffe9a0, 0.8f));
        Icon(s, disc, "Icon", {0, 0}, 200, (std::string("skill_") + t.name).c_str());
        Label(s, card, "Name", {0, -58}, {440, 70}, t.title, 52, gold);
        Label(s, card, "Line1", {0, -138}, {440, 50}, t.line1, 34, white);
        Label(s, card, "Line2", {0, -184}, {440, 50}, t.line2, 34, white);
        card->SetActive(false);
    }

    // The banner: the chosen skill's icon and name, popping in under the stage bar.
    GameObject* holder = UIBuild::Element(s, hud, "SkillDescriptionHolder", {0.5f, 1}, {0, -170}, {760, 150});
    auto* pop = holder->AddComponent<eng::Animator>();
    eng::AnimClip go;
    go.keys = {{0, {}, 0, {0.3f, 0.3f}}, {0.18f, {}, 0, {1.12f, 1.12f}}, {0.3f, {}, 0, {1, 1}}};
    pop->clips["trigger:go"] = go;
    for (const SkillText& t : kSkillTexts) {
        GameObject* d = Panel(s, holder, t.name, {0.5f, 0.5f}, {0, 0}, {760, 150}, Color::Rgb(t.tint, 0.92f));
        GameObject* ic = UIBuild::Element(s, d, "Icon", {0, 0.5f}, {90, 0}, {120, 120});
        UIBuild::AddImage(ic, Sprites::Get(std::string("skill_") + t.name))->preserveAspect = true;
        Label(s, d, "Name", {60, 26}, {560, 60}, t.title, 50, gold);
        Label(s, d, "Line", {60, -32}, {600, 46}, std::string(t.line1) + " " + t.line2, 30, white);
        d->SetActive(false);
    }
    ctrl->SkillDescriptionHolder = holder;
    ctrl->SkillDescriptionHolderAnimator = pop;

    // The level-up burst on the tank: runes swirling up and a ring of light, with a rising chime.
    GameObject* tank = &bc->gameObject();
    eng::ParticleEffect* r = AddFx(s, tank, "RuneParticles", fx::kLevelUpRunes, {0, 0.2f, 0});
    bc->runeParticles = r;
    AddFx(s, &r->gameObject(), "Ring", fx::kLevelUpRing);
    bc->runeSound = AddSound(&r->gameObject(), "levelUp", 0.9f);
}

}  // namespace game::battle_build
