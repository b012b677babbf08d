// The end of a battle: the continue pop-up and its countdown, the revival, the finish pop-up and its loot,
// the claim, pause and quit, and the music fade-out.
#include <string>

#include "battle/battle_controller.h"
#include "battle/battle_log.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"
#include "shell/sound.h"

namespace game {

namespace {

constexpr int kContinueGems = 5;
constexpr int kContinueSeconds = 9;

void Show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// The whole reward in one transaction: a crash never pays the coins and loses the gems.
void PayReward(eng::ProfileStore& store, int times, int coins, int gems, int parts) {
    eng::ProfileStore::Transaction all(store);
    store.SetInt(keys::coins, Saturate(ReadCount(store, keys::coins) + int64_t{times} * coins));
    store.SetInt(keys::gems, Saturate(ReadCount(store, keys::gems) + int64_t{times} * gems));
    store.SetInt(keys::parts, Saturate(ReadCount(store, keys::parts) + int64_t{times} * parts));
}

void Say(eng::Text* t, const std::string& s) {
    if (t) t->text = s;
}

void Stop(eng::ParticleEffect* p) {
    if (p) p->Stop();
}

}  // namespace

void BattleController::AddEndMethods(eng::MethodTable& m) {
    m.Add("OpenContinueCanvas", &BattleController::OpenContinueCanvas);
    m.Add("OpenfinishCanvas", &BattleController::OpenfinishCanvas);
    m.Add("ContinueCountCorutine", &BattleController::ContinueCountCorutine);
    m.Add("UseGemsToContinue", &BattleController::UseGemsToContinue);
    m.Add("RewardAdsContinue", &BattleController::RewardAdsContinue);
    m.Add("ReloadLvl", &BattleController::ReloadLvl);
    m.Add("ClaimReward", &BattleController::ClaimReward);
    m.Add("RewardAdsClaimX2", &BattleController::RewardAdsClaimX2);
    m.Add("PauseGame", &BattleController::PauseGame);
    m.Add("QuitGame", &BattleController::QuitGame);
    m.Add("SoundOff", &BattleController::SoundOff);
    m.Add("StopAllCorutines", &BattleController::StopAllCorutines);
    m.Add("PlayClickSound", &BattleController::PlayClickSound);
}

// ---- Continue --------------------------------------------------------------------------------------

void BattleController::OpenContinueCanvas() {
    // A shell still in flight after the boss fell must not offer a continue over the finish.
    if (battleFinished) return;
    engine().timeScale = 1;
    if (engineSound) engineSound->Stop();
    StartRoutine(SoundOff());
    Show(continuePopUp, true);
    continueUsed = true;
    Say(continueCounterTxt, std::to_string(kContinueSeconds));
    if (continueGemsTxt) {
        continueGemsTxt->text = "You have " + std::to_string(ReadCount(engine().profile, keys::gems)) + " gems";
        continueGemsTxt->color = eng::Color::Rgb(0xc8d4e0);
    }
    StartRoutine(ContinueCountCorutine());
}

eng::Routine BattleController::ContinueCountCorutine() {
    int counter = kContinueSeconds;
    for (;;) {
        co_await eng::Wait(1);
        counter -= 1;
        Say(continueCounterTxt, std::to_string(counter));
        if (timerCountSound) timerCountSound->Play();
        if (counter <= 0) {
            OpenfinishCanvas();
            co_return;
        }
    }
}

void BattleController::UseGemsToContinue() {
    PlayClickSound();
    if (battleFinished || !continuePopUp || !continuePopUp->activeSelf()) return;
    auto& store = engine().profile;
    int have = store.GetInt(keys::gems);
    if (have < kContinueGems) {
        if (notGemsSound) notGemsSound->Play();
        if (continueGemsTxt) continueGemsTxt->color = eng::Color::Rgb(0xff6a5a);
        return;  // the countdown goes on
    }
    StopAllRoutines();
    store.SetInt(keys::gems, have - kContinueGems);
    ReloadLvl();
}

void BattleController::RewardAdsContinue() {
    // The video may end after the countdown ran out and the finish opened.
    if (battleFinished || !continuePopUp || !continuePopUp->activeSelf()) return;
    StopAllRoutines();
    ReloadLvl();
}

void BattleController::ReloadLvl() {
    if (battleFinished) return;
    gameObject().tag = "Player";
    if (engineSound) engineSound->Play();
    StartRoutine(FindEnemyCorutine());
    Stop(tankDestroyParticles);
    Show(mainCanvas, true);
    hp = startHp;
    if (hpFill) hpFill->fillAmount = 1;
    Say(hpTxt, std::to_string(hp));
    Show(continuePopUp, false);
    Stop(burnParicles);
    StartRoutine(SoundOn());
    if (abilityBtn) abilityBtn->interactable = true;
    if (abilityBtnFill) abilityBtnFill->fillAmount = 0;
    if (shootBtn) shootBtn->interactable = true;
    if (shootBtnFill) shootBtnFill->fillAmount = 0;

    // The death stopped every routine before their closing steps: end what they would have ended, so the
    // revived tank drives, burns, takes shell damage and shoots as usual.
    isBurning = false;
    Show(iceBlock, false);
    if (savedSpeed <= 0) savedSpeed = TestMode ? 45.0f : StatsOf(activeTank).tankSpeed;  // saved mid-freeze
    tankSpeed = savedSpeed;
    shieldOn = false;
    Show(shield, false);
    fireRate = normalFireRate >= 0 ? normalFireRate : TestMode ? 0.1f : StatsOf(activeTank).fireRate;
    rikoshetChance = normalRikoshetChance >= 0 ? normalRikoshetChance : 5;
    activeBulletPrefab = bulletPrefab;
    Show(flameThrower, false);
}

// ---- Finish ----------------------------------------------------------------------------------------

void BattleController::OpenfinishCanvas() {
    if (battleFinished) return;
    battleFinished = true;
    auto& e = engine();
    auto& store = e.profile;
    eng::ProfileStore::Transaction all(store);  // the frontier and the kill count move together
    e.timeScale = 1;
    int chosen = ReadCount(store, keys::choosenLevel);
    int progress = ReadCount(store, keys::progressLevel);
    // The boss stage was reached: 15, or 16 once the boss fell.
    if (level > 14) {
        if (chosen == progress) {
            parts = Saturate(parts + 5 * int64_t{chosen});
            gems += e.random.R(2, 5);
            coins += e.random.R(22, 44);
            store.SetInt(keys::progressLevel, Saturate(int64_t{chosen} + 1));
        } else {
            parts += e.random.R(20, 35);
            gems += e.random.R(2, 5);
            coins += e.random.R(22, 44);
        }
    }
    if (engineSound) engineSound->Stop();
    StopAllRoutines();
    Show(finishPopUp, true);
    Show(continuePopUp, false);
    Show(PausePopUp, false);
    StartRoutine(SoundOff());
    Say(finishTitleTxt, level >= 16 ? "Victory!" : level > 14 ? "Level complete!" : "Battle over");
    Say(finishCoinsTxt, std::to_string(coins));
    Say(finishGemsTxt, std::to_string(gems));
    Say(finishPartsTxt, std::to_string(parts));
    Say(finishCoinsX2Txt, std::to_string(Saturate(int64_t{coins} * 2)));
    Say(finishGemsX2Txt, std::to_string(Saturate(int64_t{gems} * 2)));
    Say(finishPartsX2Txt, std::to_string(Saturate(int64_t{parts} * 2)));
    if (finishLvlProgressfill) finishLvlProgressfill->fillAmount = static_cast<float>(level) / 15.0f;
    Say(finishLvlProgressTxt, std::to_string(level) + "/16");
    store.SetInt(keys::kill100, Saturate(int64_t{ReadCount(store, keys::kill100)} + enemyKilledCount));

    BattleRecord r;
    r.choosenLevel = choosenLevel;
    r.tank = activeTank;
    r.biom = biom;
    r.result = level >= 16 ? "won" : "lost";
    r.level = level;
    r.coins = coins, r.gems = gems, r.parts = parts;
    r.kills = enemyKilledCount;
    r.abilityUses = abilityUses;
    r.gameTime = e.time - scene().createdAt;
    battleLogIndex = BattleLog::Add(r);
}

void BattleController::ClaimReward() {
    PlayClickSound();
    if (!battleFinished || rewardClaimed) return;
    rewardClaimed = true;
    PayReward(engine().profile, 1, coins, gems, parts);
    BattleLog::SetClaim(battleLogIndex, "single");
    engine().LoadScene("Menu");
}

void BattleController::RewardAdsClaimX2() {
    if (!battleFinished || rewardClaimed) return;
    rewardClaimed = true;
    PayReward(engine().profile, 2, coins, gems, parts);
    BattleLog::SetClaim(battleLogIndex, "double");
    engine().LoadScene("Menu");
}

// ---- Pause and quit --------------------------------------------------------------------------------

void BattleController::PauseGame() {
    PlayClickSound();
    auto& e = engine();
    bool paused = PausePopUp ? PausePopUp->activeSelf() : e.timeScale == 0;
    if (paused) {
        e.timeScale = 1;
        Show(PausePopUp, false);
        return;
    }
    // The skill choice holds the game itself, and a decided battle has nothing left to pause: a pause
    // there would later resume time under the open pop-up.
    if (battleFinished || gameObject().tag == "Dead" || (skillCanvas && skillCanvas->activeSelf())) return;
    e.timeScale = 0;
    Show(PausePopUp, true);
}

void BattleController::QuitGame() {
    bool paused = PausePopUp ? PausePopUp->activeSelf() : engine().timeScale == 0;
    if (paused) PauseGame();  // resumes and hides the pause pop-up
    else PlayClickSound();
    if (battleFinished || gameObject().tag == "Dead") return;
    StartRoutine(SoundOff());
    continueUsed = true;
    Hitted(hp + 1);
}

// ---- Sound -----------------------------------------------------------------------------------------

eng::Routine BattleController::SoundOff() { return FadeOut(music, kBattleMusic, engine().log); }

void BattleController::StopAllCorutines() { StopAllRoutines(); }

void BattleController::PlayClickSound() {
    if (clickSound) clickSound->Play();
}

}  // namespace game
