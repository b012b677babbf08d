// The stage select: each stage is a card drawn as its own country with its fifteen levels on it, arrows
// and dots to browse, the stars won, and the ways into survival and the quick run.
#include <string>

#include "classic/levels_controller.h"
#include "menu/widgets.h"
#include "platform/engine.h"
#include "scenes/classic_scenes.h"
#include "scenes/screen_base.h"
#include "assets/sounds.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using namespace ui;

namespace {

// One row per stage, and the row number is the stage number that the cards, names and dots share.
// The biome is not a full asset name but an ending: "snow" gives bg_sky_snow, bg_far_snow and
// ground_snow in StageCard. The tower is already a complete sprite name.
struct StageLook {
    const char* title;
    const char* biome;
    const char* tower;
    Color tint;
};
// The stages are four of the campaign's countries, each with its own tower.
const StageLook kStages[LevelsController::kStages] = {
    {"GREEN VALLEY", "forest", "tower_forest_0", Color::Rgb(0x43a047)},
    {"SUN DUNES", "desert", "tower_desert_1", Color::Rgb(0xe09a3a)},
    {"FROST PASS", "snow", "tower_snow_0", Color::Rgb(0x6ab0e0)},
    {"FIRE RIDGE", "lava", "tower_lava_1", Color::Rgb(0xe0502a)},
};

// Builds stage i's card at the centre of the holder. The cards lie exactly on top of each other,
// so browsing means switching one off and another on, not moving them.
GameObject* StageCard(eng::Scene& s, GameObject* parent, int i) {
    const StageLook& L = kStages[i];
    std::string bn = L.biome;
    GameObject* card = El(s, parent, "Stage" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {1240, 560});
    Img(card, "bg_sky_" + bn);
    // The scenery is stacked up from the bottom edge: the ground covers heights 0 to 210 and the
    // far strip 130 to 430, so they overlap by 80 and no gap shows between them.
    Img(El(s, card, "Far", {0.5f, 0}, {0, 130}, {1240, 300}, {0.5f, 0}), "bg_far_" + bn);
    Img(El(s, card, "Ground", {0.5f, 0}, {0, 0}, {1240, 210}, {0.5f, 0}), "ground_" + bn);
    Icon(s, card, "Tower", {1, 0}, {-95, 180}, {140, 186}, L.tower);
    GameObject* band = Panel(s, card, "Band", {0.5f, 1}, {0, -10}, {560, 84}, Color::Rgb(0x0a1224, 0.8f));
    Label(s, band, "Title", {0.5f, 0.5f}, {0, 2}, {540, 70}, L.title, 48, Color::White());
    // Stage 0 starts as the visible card, in step with the first dot's mark in BuildLevels. Change
    // both together.
    card->SetActive(i == 0);
    return card;
}

// Creates the controller first, because the rest of the function fills its lists and binds buttons
// to it. Handlers are named by strings, so renaming a LevelsController method means changing the
// matching text here.
void BuildLevels(eng::Scene& s) {
    GameObject* camObj = s.Create("Main Camera");
    camObj->AddComponent<eng::Camera>()->background = Color::Rgb(0x0e1830);
    GameObject* ctrlObj = s.Create("LevelsController");
    auto* lc = ctrlObj->AddComponent<LevelsController>();
    AddSound(ctrlObj, "click", 0.8f);
    GameObject* audio = s.Create("Audio");
    auto* music = AddSound(audio, "music_classic", 0.18f, true);
    music->Play();
    for (const StageLook& L : kStages) lc->stageNames.push_back(L.title);

    GameObject* canvas = eng::UIBuild::Canvas(s, "LevelsCanvas", 10);
    Img(Fill(s, canvas, "Backdrop"), "", Color::Rgb(0x0e1830), true);
    Img(El(s, canvas, "Glow", {0.5f, 0.5f}, {0, -40}, {2600, 1400}), "bg_glow_navy", Color::White());
    BuildScreenHeader(s, canvas, lc, "SceneTransition", "Garage", "SELECT STAGE", 520);
    GameObject* stars =
        Panel(s, canvas, "Stars", {1, 1}, {-170, -72}, {260, 68}, Color::Rgb(0x0a1224, 0.78f), "ui_bar");
    Icon(s, stars, "Icon", {0, 0.5f}, {8, 0}, {80, 80}, "icon_star");
    // The starting text fits the full total: 4 stages of 15 levels with 3 stars each make 180.
    lc->starsTxt = Label(s, stars, "Amount", {0.5f, 0.5f}, {22, 2}, {170, 60}, "0/180", 40, Color::White());

    // The stage cards, one shown, with the fifteen level buttons over the shown one.
    GameObject* holder = El(s, canvas, "StageHolder", {0.5f, 0.5f}, {0, 40}, {1240, 560});
    for (int i = 0; i < LevelsController::kStages; ++i) lc->stages.push_back(StageCard(s, holder, i));
    // There is a single grid for all the stages. It hangs on the holder and not on a card, so it
    // stays in place when the cards are switched.
    GameObject* grid = El(s, holder, "Levels", {0.5f, 0.5f}, {0, -10}, {0, 0});
    for (int k = 0; k < LevelsController::kLevelsPerStage; ++k) {
        // Five levels to a row. For k = 7 this gives row 1 and column 2, so the button labelled 8
        // stands at x = -400 + 380 = -20 and y = 120 - 130 = -10.
        int row = k / 5, col = k % 5;
        Vec2 pos{-400 + 190.0f * static_cast<float>(col), 120 - 130.0f * static_cast<float>(row)};
        GameObject* b = El(s, grid, "Level" + std::to_string(k + 1), {0.5f, 0.5f}, pos, {120, 120});
        Img(b, "menu_node", Color::Rgb(0x2e4668), true);
        auto* btn = b->AddComponent<eng::Button>();
        // The handler gets only the zero-based place on the grid, while the label shows k + 1. The
        // stage is not part of the argument.
        Bind(b, lc, "PlayLevel", k);
        // The buttons, texts, locks and star lists are parallel: entry k in each belongs to the
        // same level. Each pass must add exactly one entry to all four.
        lc->levelButtons.push_back(btn);
        lc->levelTexts.push_back(
            Label(s, b, "Number", {0.5f, 0.5f}, {0, 10}, {120, 64}, std::to_string(k + 1), 54, Color::White()));
        GameObject* lock = Icon(s, b, "Lock", {0.5f, 0.5f}, {0, 6}, {64, 64}, "icon_lock");
        lock->SetActive(false);
        lc->levelLocks.push_back(lock);
        std::vector<eng::Ref<GameObject>> st;
        for (int j = 0; j < 3; ++j) {
            GameObject* star = Icon(s, b, "Star" + std::to_string(j), {0.5f, 0},
                                    {-38 + 38.0f * static_cast<float>(j), 8}, {40, 40}, "icon_star");
            star->SetActive(false);
            st.push_back(star);
        }
        lc->levelStars.push_back(st);
    }
    GameObject* left = RoundButton(s, canvas, "PrevBtn", {0.5f, 0.5f}, {-720, 40}, 120, kCardLight, "icon_back");
    // Both arrows share one handler, and the argument is the step: -1 goes back and 1 goes on.
    Bind(left, lc, "ChangeStage", -1);
    left->GetComponent<eng::Button>()->key = eng::Key::Left;
    GameObject* right = RoundButton(s, canvas, "NextBtn", {0.5f, 0.5f}, {720, 40}, 120, kCardLight, "icon_next");
    Bind(right, lc, "ChangeStage", 1);
    right->GetComponent<eng::Button>()->key = eng::Key::Right;
    GameObject* dots = El(s, canvas, "Dots", {0.5f, 0.5f}, {0, -274}, {0, 0});
    for (int i = 0; i < LevelsController::kStages; ++i) {
        GameObject* d =
            El(s, dots, "Dot" + std::to_string(i), {0.5f, 0.5f}, {-90 + 60.0f * static_cast<float>(i), 0}, {44, 44});
        Img(d, "dot_locked");
        // The grey dot stays on, and the highlight is a child of the same size laid over it, so
        // moving the highlight means toggling "Shown" and leaving the dot alone.
        GameObject* mark = El(s, d, "Shown", {0.5f, 0.5f}, {0, 0}, {44, 44});
        Img(mark, "dot_active");
        mark->SetActive(i == 0);
        // The list holds the outer dot, not its mark, so the mark has to be reached through the
        // child's name.
        lc->dots.push_back(d);
    }
    // The other ways in, along the bottom.
    GameObject* quick = Button(s, canvas, "QuickRunBtn", {0.5f, 0}, {-300, 70}, {400, 110}, kBlue, "QUICK RUN", 42);
    Bind(quick, lc, "PlayQuickRun");
    GameObject* surv = Button(s, canvas, "SurvivalBtn", {0.5f, 0}, {300, 70}, {400, 110}, kOrange, "SURVIVAL", 42);
    Bind(surv, lc, "PlaySurvival");

    // The rating prompt.
    GameObject* pops = eng::UIBuild::Canvas(s, "PopUps", 40);
    GameObject* rate = Fill(s, pops, "RatePopUp");
    Img(rate, "", Color::Black(0.6f), true);
    GameObject* panel = Panel(s, rate, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 520}, Color::Rgb(0x22344f, 0.98f));
    Label(s, panel, "Title", {0.5f, 1}, {0, -70}, {820, 70}, "ENJOYING THE RUNS?", 54, kGoldText);
    Label(s, panel, "Text", {0.5f, 1}, {0, -150}, {820, 50}, "Tap a star to rate the game", 38, kMuted);
    for (int i = 0; i < 5; ++i) {
        GameObject* b = El(s, panel, "Rate" + std::to_string(i + 1), {0.5f, 0.5f},
                           {-280 + 140.0f * static_cast<float>(i), -20}, {120, 120});
        Img(b, "menu_node", kCardLight, true);
        b->AddComponent<eng::Button>();
        Icon(s, b, "Star", {0.5f, 0.5f}, {0, 4}, {76, 76}, "icon_star");
        // The argument is the number of stars tapped, 1 to 5, not the loop index.
        Bind(b, lc, "Rate", i + 1);
    }
    GameObject* close = Button(s, panel, "CloseBtn", {0.5f, 0}, {0, 90}, {320, 110}, kGrey, "LATER", 40);
    Bind(close, lc, "CloseRatePop");
    // Hidden as a whole, dimmed background included, so one switch on RatePopUp brings up the
    // complete prompt.
    rate->SetActive(false);
    lc->RatePopUp = rate;

    lc->blackBg = BuildFadeCanvas(s);
}

}  // namespace

// Only stores the builder under its name. "Levels" is also the text that the finish screen's
// STAGES button passes on, so the two must match.
void RegisterLevelsScene() { eng::Engine::RegisterScene("Levels", BuildLevels); }

}  // namespace game
