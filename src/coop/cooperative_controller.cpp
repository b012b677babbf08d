/*
 * Leads the two-player level from the tank chooser to the finish screen. Start resets the static
 * counters, lays the mines and draws an environment; SetTanks then hands the chosen tanks to the
 * players and swaps the chooser for the main canvas. Whether the level is choosing or paused is
 * read from the pop-ups themselves, while gameIsOver is static so that the enemies can check it
 * too. A win through the trigger and a loss both end in FinishLevel, which pays the coins.
 */
#include "coop/cooperative_controller.h"

#include <string>

#include "coop/coop_rules.h"
#include "coop/cooperative_player.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/scene.h"
#include "shell/data_controller.h"
#include "shell/profile_keys.h"
#include "shell/sound.h"

namespace game {

const eng::MethodTable& CooperativeController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("ChangeTankPl1", &CooperativeController::ChangeTankPl1);
        m.Add("ChangeTankPl2", &CooperativeController::ChangeTankPl2);
        m.Add("SetTanks", &CooperativeController::SetTanks);
        m.Add("SetMines", &CooperativeController::SetMines);
        m.Add("CreateMine", &CooperativeController::CreateMine);
        m.Add("AddCoins", &CooperativeController::AddCoins);
        m.Add("FinishLevel", &CooperativeController::FinishLevel);
        m.Add("Lose", &CooperativeController::Lose);
        m.Add("PauseGameOn", &CooperativeController::PauseGameOn);
        m.Add("PauseGameOff", &CooperativeController::PauseGameOff);
        m.Add("SwitchSound", &CooperativeController::SwitchSound);
        return m;
    }();
    return t;
}

void CooperativeController::Play(const eng::Ref<eng::AudioSource>& a) {
    if (eng::AudioSource* s = a.get()) s->Play();
}

void CooperativeController::Start() {
    gameIsOver = false;
    // The coins live in a static of DataController, so a previous level's sum would carry over
    // without this reset.
    DataController::coins = 0;
    kills = 0;
    ApplySound(engine().profile);
    ShowSound();
    if (!clickSound) clickSound = gameObject().GetComponent<eng::AudioSource>();
    // A step of 0 keeps the index but paints the tanks, dots and lock for the first time.
    ChangeTankPl1(0);
    ChangeTankPl2(0);
    // The mines come before the environment is drawn, because the loop below gives them its
    // sprite.
    for (float x : {25.0f, 75.0f, 125.0f, 175.0f, 225.0f}) CreateMine(x);
    if (!envi.empty()) {
        // The upper bound is exclusive, so the index always falls inside the list.
        enviIndex = engine().random.R(0, static_cast<int>(envi.size()));
        if (eng::GameObject* e = envi[static_cast<size_t>(enviIndex)].get()) e->SetActive(true);
        // The mines take the ground's colours.
        if (enviIndex < static_cast<int>(mineSprites.size()))
            for (auto& m : mines_)
                if (eng::GameObject* o = m.get())
                    if (auto* r = o->GetComponent<eng::SpriteRenderer>())
                        r->sprite = mineSprites[static_cast<size_t>(enviIndex)];
    }
    StartRoutine(FadeIn(music, kCoopMusic, engine().log));
    if (coinsTxt) coinsTxt->text = "0";
}

void CooperativeController::Update() {
    // A call or another window takes the players away: the level waits under its pause pop-up.
    if (engine().input.focusLost && !gameIsOver && !choosing() && !paused()) PauseGameOn();
}

bool CooperativeController::choosing() const {
    eng::GameObject* c = tankChooserPopUp.get();
    return c && c->activeSelf();
}

bool CooperativeController::paused() const {
    eng::GameObject* p = PausePopUp.get();
    return p && p->activeSelf();
}

void CooperativeController::OnTriggerEnter(const eng::Contact& c) {
    if (c.otherTag == "Player") FinishLevel(true);
}

void CooperativeController::CreateMine(float _x) {
    if (!minePrefab) return;
    auto& rnd = engine().random;
    // The shift runs from -20 to 19. With the centres 50 apart, neighbours keep at least 11
    // between them: 25 + 19 = 44 against 75 - 20 = 55.
    const int i = rnd.R(-20, 20);
    const float y = rnd.F(-mineY, mineY);
    mines_.emplace_back(scene().Instantiate(*minePrefab, {_x + static_cast<float>(i), y, 0}));
}

void CooperativeController::SetMines() {
    for (float x : {25.0f, 75.0f, 125.0f, 175.0f, 225.0f}) CreateMine(x);
}

// Moves one player's chooser by dir and repaints it. `active` is the tank on show, locked or not,
// while `chosen` follows only onto unlocked ones. With progress 2, stepping from tank 2 to tank 3
// shows tank 3 under its lock and leaves `chosen` at 2.
void CooperativeController::ChangeTank(int dir, int& active, int& chosen,
                                       const std::vector<eng::Ref<eng::GameObject>>& tanks,
                                       const std::vector<eng::Ref<eng::GameObject>>& dots,
                                       const eng::Ref<eng::GameObject>& lock) {
    Play(clickSound);
    active = coop::WrapTank(active + dir);
    const int progress = GarageProgress(engine().profile);
    for (size_t j = 0; j < tanks.size(); ++j) {
        const bool shown = static_cast<int>(j) == active;
        if (eng::GameObject* t = tanks[j].get()) t->SetActive(shown);
        // There may be fewer dots than tanks; those without one are still shown and chosen.
        if (j < dots.size())
            if (eng::GameObject* d = dots[j].get()) {
                // A dot's first child is the mark that shows which tank is on view.
                if (eng::GameObject* mark = d->GetChild(0)) mark->SetActive(shown);
                auto* im = d->GetComponent<eng::Image>();
                const eng::SpriteId face = coop::TankUnlocked(static_cast<int>(j), progress) ? dotUnlocked : dotLocked;
                if (im && face != eng::kNoSprite) im->sprite = face;
            }
        // Each dot is repainted, but the lock and the choice concern just the tank on show.
        if (!shown) continue;
        const bool unlocked = coop::TankUnlocked(static_cast<int>(j), progress);
        if (eng::GameObject* l = lock.get()) l->SetActive(!unlocked);
        if (unlocked) chosen = static_cast<int>(j);
    }
}

void CooperativeController::ChangeTankPl1(int _dir) {
    ChangeTank(_dir, activeTankPl1, choosenTankPl1, tanksPl1, dotsPl1, lockPl1);
}

void CooperativeController::ChangeTankPl2(int _dir) {
    ChangeTank(_dir, activeTankPl2, choosenTankPl2, tanksPl2, dotsPl2, lockPl2);
}

void CooperativeController::SetTanks() {
    Play(clickSound);
    // The players get the last unlocked tank they passed, not the one on show, so a locked tank
    // never reaches the field.
    if (CooperativePlayer* p = pl1.get()) p->SetTank(choosenTankPl1);
    if (CooperativePlayer* p = pl2.get()) p->SetTank(choosenTankPl2);
    if (eng::GameObject* c = tankChooserPopUp.get()) c->SetActive(false);
    if (eng::GameObject* m = mainCanvasHolder.get()) m->SetActive(true);
}

void CooperativeController::AddCoins() {
    // Adds 5 to 14 coins, the upper bound being exclusive.
    DataController::coins += engine().random.R(5, 15);
    if (coinsTxt) coinsTxt->text = std::to_string(DataController::coins);
}

void CooperativeController::FinishLevel(bool _win) {
    // The level ends once: a second tank at the finish, a heart lost afterwards or a late give-up
    // neither pays the coins again nor changes the title.
    if (gameIsOver) return;
    StartRoutine(FadeOut(music, kCoopMusic, engine().log));
    // Set before the payout below, so a second call stops at the check above.
    gameIsOver = true;
    result = _win ? "win" : "lose";
    const int coins = DataController::coins;
    // The doubled sum is only displayed here; the profile gets the single amount further down.
    if (finishRewardADSCoinsTxt) finishRewardADSCoinsTxt->text = std::to_string(2 * coins);
    // A give-up can come while the game is paused with time at 0, so time runs again for the
    // finish screen.
    engine().timeScale = 1;
    if (finishCoinsTxt) finishCoinsTxt->text = std::to_string(coins);
    if (kilsTxt) kilsTxt->text = std::to_string(kills);
    eng::ProfileStore& store = engine().profile;
    // Adds to the saved balance instead of replacing it, so coins from earlier levels stay.
    store.SetInt(keys::coins, store.GetInt(keys::coins) + coins);
    ++coinCredits;
    if (eng::GameObject* f = finishScreen.get()) f->SetActive(true);
    if (eng::Animator* a = finishAnimator.get()) a->SetTrigger("finish");
    if (_win) {
        Play(winSound);
        if (eng::GameObject* w = winImage.get()) w->SetActive(true);
    } else {
        Play(loseSound);
        if (eng::GameObject* l = loseImage.get()) l->SetActive(true);
    }
}

// When the level is already over, FinishLevel returns at once without touching the time scale. The
// pop-up and the scale are therefore put right here in either case.
void CooperativeController::Lose() {
    FinishLevel(false);
    if (eng::GameObject* p = PausePopUp.get()) p->SetActive(false);
    engine().timeScale = 1;
}

void CooperativeController::PauseGameOn() {
    if (gameIsOver) return;  // the finish screen is up: nothing left to pause
    Play(clickSound);
    if (eng::GameObject* p = PausePopUp.get()) p->SetActive(true);
    // Scaled time stands still until PauseGameOff, Lose or FinishLevel sets it back to 1.
    engine().timeScale = 0;
}

void CooperativeController::PauseGameOff() {
    Play(clickSound);
    if (eng::GameObject* p = PausePopUp.get()) p->SetActive(false);
    engine().timeScale = 1;
}

void CooperativeController::SwitchSound() {
    Play(clickSound);
    ToggleSound(engine().profile);
    // Reads the setting back after the toggle, so the button shows what the profile now holds.
    ShowSound();
}

void CooperativeController::ShowSound() {
    const bool on = !SoundMuted(engine().profile);
    if (eng::GameObject* o = soundOnImage.get()) o->SetActive(on);
    if (eng::GameObject* o = soundOffImage.get()) o->SetActive(!on);
}

}  // namespace game
