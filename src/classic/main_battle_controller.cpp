/*
 * Plays a run from its first frame to its result: the joysticks drive the tank and the sight,
 * triggers and collisions turn into coins and damage, and Finish pays out and stores the result
 * once. Damage to the tank goes through Hitted, which spends health, then hearts, and ends the run
 * at the last heart. The controller and ClassicShot share the shot state: a visible bullet sprite
 * means a shell is in flight, and the buttons' interactable flags mean loaded. Start must run
 * first, as it looks up the components and loads the stats the rest relies on.
 */
#include "classic/main_battle_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/enemy_tank.h"
#include "classic/garage_controller.h"
#include "classic/levels_controller.h"
#include "classic/run_parts.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/data_controller.h"
#include "shell/profile_keys.h"
#include "shell/sound.h"

namespace game {

// ---- Rules ----------------------------------------------------------------------------------------

namespace {

// R[lo, hi), or lo when the range is empty.
int Draw(eng::Random& rnd, int lo, int hi) { return hi > lo ? rnd.R(lo, hi) : lo; }

using run_parts::BurstAt;
using run_parts::Play;
using run_parts::Show;

}  // namespace

// With the starting dmg of 15 this draws from 15 - 5 to below 15 + 5, so 10 to 19. The base is the
// tank's own dmg, so upgrades make mines hurt more.
int ClassicRules::MineDamage(int dmg, eng::Random& rnd) { return Draw(rnd, dmg - dmg / 3, dmg + dmg / 3); }

// Both parts divide as integers: for dmg 15 the range is 7 - 5 = 2 to below 7 + 5 = 12, so 2 to
// 11.
int ClassicRules::RamDamage(int dmg, eng::Random& rnd) { return Draw(rnd, dmg / 2 - dmg / 3, dmg / 2 + dmg / 3); }

// The upper end of a draw is exclusive, hence the + 1 for flames. With ed 12 a shell takes 6 to 17
// and a flame 4 to 6.
int ClassicRules::EnemyHitDamage(bool shell, int ed, eng::Random& rnd) {
    return shell ? Draw(rnd, ed - ed / 2, ed + ed / 2) : Draw(rnd, ed / 3, ed / 2 + 1);
}

float ClassicRules::HealthFill(int hp, int startHp) {
    if (startHp <= 0) return 0;
    // Health may be below zero after a hard hit; the clamp shows that as an empty bar.
    return std::clamp(static_cast<float>(hp) / static_cast<float>(startHp), 0.0f, 1.0f);
}

// Linear between its two ends: 250 damage gives 0.8 + 0.5 * 0.25 = 0.925.
float ClassicRules::DamageTextSize(int damage) {
    float t = std::clamp(static_cast<float>(damage) / 1000.0f, 0.0f, 1.0f);
    return 0.8f + (1.3f - 0.8f) * t;
}

// Three levels a step: the last level's units are as strong as the campaign's twentieth map level.
int ClassicRules::EnemyLevelOfRun(int level) { return 1 + std::clamp(level - 1, 0, 59) / 3; }

int ClassicRules::EnemyLevelOfStage(int stage) { return std::clamp(stage, 1, 20); }

// Level 1 gives 12 and level 20 gives 88; a negative level counts as 0 and gives 8.
int ClassicRules::EnemyDamageOfLevel(int enemyLevel) { return 8 + 4 * std::max(enemyLevel, 0); }

// ---- The run --------------------------------------------------------------------------------------

const eng::MethodTable& MainBattleController::MethodsOf() {
    // Built once, on the first call. The names passed to Invoke in this code, and the "Win" that
    // RunFinishLine calls, are looked up as text, so a renamed method needs its string changed in
    // both places.
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("CreateMine", &MainBattleController::CreateMine);
        m.Add("ShootFireBullet", &MainBattleController::ShootFireBullet);
        m.Add("MakeShoot", &MainBattleController::MakeShoot);
        m.Add("unblockShoot", &MainBattleController::unblockShoot);
        m.Add("unblockFireShoot", &MainBattleController::unblockFireShoot);
        m.Add("UnblockMove", &MainBattleController::UnblockMove);
        m.Add("Hitted", &MainBattleController::Hitted);
        m.Add("Finish", &MainBattleController::Finish);
        m.Add("Win", &MainBattleController::Win);
        m.Add("Lose", &MainBattleController::Lose);
        m.Add("PauseGameOn", &MainBattleController::PauseGameOn);
        m.Add("PauseGameOff", &MainBattleController::PauseGameOff);
        m.Add("TutorialOff", &MainBattleController::TutorialOff);
        m.Add("SwitchSound", &MainBattleController::SwitchSound);
        m.Add("RewardAdsClaimX2", &MainBattleController::RewardAdsClaimX2);
        m.Add("PlayClickSound", &MainBattleController::PlayClickSound);
        return m;
    }();
    return t;
}

void MainBattleController::Start() {
    auto& eng = engine();
    auto& store = eng.profile;
    // The count is static and outlives the scene. Finish adds it to the wallet, so a leftover from
    // the last run would be paid again.
    DataController::coins = 0;
    // The garage hands over an index checked against the tanks of this scene.
    const int n = static_cast<int>(tanks.size());
    activeTank =
        GarageController::choosenTank >= 0 && GarageController::choosenTank < n ? GarageController::choosenTank : 0;
    const int stages = static_cast<int>(envis.size());
    if (!survival) {
        int e = LevelsController::envi >= 0 && LevelsController::envi < stages ? LevelsController::envi : 0;
        if (stages > 0) Show(envis[static_cast<size_t>(e)], true);
        // The tutorial shows until level 1 has a stored result, which takes a win.
        if (!store.HasKey(StageKey(1))) Show(tutorialObjs, true);
        enemyLevel = ClassicRules::EnemyLevelOfRun(LevelsController::choosenLvl);
    } else {
        enemyLevel = ClassicRules::EnemyLevelOfStage(1);
    }
    // Derived from enemyLevel, so it has to follow the branch above. Level 1 of the classic run
    // gives enemy level 1 and a base of 12.
    enemyDmg = ClassicRules::EnemyDamageOfLevel(enemyLevel);
    if (bullet) bulletSpriteRenderer = bullet->GetComponent<eng::SpriteRenderer>();
    if (bulletImage) bulletBtn = bulletImage->gameObject().GetComponent<eng::Button>();
    if (bulletFireImage) bulletFireBtn = bulletFireImage->gameObject().GetComponent<eng::Button>();
    // Each mine lands from 20 below to 19 above its centre, so the three spans, 55 to 94, 105 to
    // 144 and 155 to 194, never overlap.
    for (float x : {75.0f, 125.0f, 175.0f}) CreateMine(x);
    if (n > 0) {
        eng::GameObject* t = tanks[static_cast<size_t>(activeTank)].get();
        if (t) {
            t->SetActive(true);
            // Taken from the chosen tank alone. Without tanks both stay as the scene set them, and
            // later uses check them for null.
            animator = t->GetComponentInChildren<eng::Animator>();
            tankSprite = t->GetComponentInChildren<eng::SpriteRenderer>();
        }
    }
    // Static like the coins, so each run has to clear it.
    kills = 0;
    shootSound = gameObject().GetComponent<eng::AudioSource>();
    StartRoutine(FadeIn(music, kClassicMusic, eng.log));
    rb = gameObject().GetComponent<eng::RigidBody2D>();
    // A profile without upgrades has no keys yet; 15 and 150 are the values the garage also starts
    // from.
    dmg = store.HasKey(keys::dmg) ? store.GetInt(keys::dmg) : 15;
    hp = startHp = store.HasKey(keys::hp) ? store.GetInt(keys::hp) : 150;
    ShowHpBar();
    ShowSoundIcons();
}

void MainBattleController::CreateMine(float _x) {
    auto& rnd = engine().random;
    int i = rnd.R(-20, 20);
    float y = rnd.F(-4.1f, 2.1f);
    // A template without a build function makes no mine.
    if (minePrefab.build) scene().Instantiate(minePrefab, {_x + static_cast<float>(i), y, 0});
}

void MainBattleController::Update() {
    // Another window or the tab takes the player away: the run waits under its pause pop-up.
    if (engine().input.focusLost && !finished && PausePopUp && !PausePopUp->activeSelf()) PauseGameOn();
    float h = tankJoystick ? tankJoystick->Horizontal() : 0, v = tankJoystick ? tankJoystick->Vertical() : 0;
    // Zeroed input lets DriveLook go on running while the tank looks at rest after the finish.
    if (finished) h = v = 0;
    run_parts::DriveLook(h, v, animator, tankSprite, gasParticles, aim);
    // With dist at 250, a tank at x 125 shows a half-full bar.
    if (finishDistFill && dist > 0)
        finishDistFill->fillAmount = std::clamp(gameObject().position().x / dist, 0.0f, 1.0f);
}

void MainBattleController::FixedUpdate() {
    if (finished) {
        // Repeated on every step, so a push from a collision cannot set the finished tank moving
        // again.
        if (rb) rb->velocity = {0, 0};
        return;
    }
    // While a fire shot holds the tank, ShootFireBullet has already zeroed its velocity, and
    // nothing here sets it again until UnblockMove.
    if (!moveBlocked) {
        float h = tankJoystick ? tankJoystick->Horizontal() : 0, v = tankJoystick ? tankJoystick->Vertical() : 0;
        if (rb) rb->velocity = eng::Vec2{h, v} * tankSpeed;
        eng::Vec3 p = gameObject().position();
        // The velocity knows no road edges, so the position is pulled back after it is set; x is
        // left free.
        p.y = std::clamp(p.y, tankBoundsY[0], tankBoundsY[1]);
        gameObject().SetPosition(p);
    }
    if (eng::GameObject* a = aim.get()) {
        float h = aimJoystick ? aimJoystick->Horizontal() : 0, v = aimJoystick ? aimJoystick->Vertical() : 0;
        eng::Vec3 p = a->position();
        const float tx = gameObject().position().x;
        // The range moves with the tank: at x 10 the sight stays between 11.5 and 25, and driving
        // on pushes it ahead. It is not held by moveBlocked, so the player can still aim while a
        // fire shot is being prepared.
        p.x = std::clamp(p.x + h * aimSpeed, tx + aimMinAhead, tx + aimMaxAhead);
        p.y = std::clamp(p.y + v * aimSpeed, AimBoundsY[0], AimBoundsY[1]);
        a->SetPosition(p);
    }
}

void MainBattleController::OnTriggerEnter(const eng::Contact& c) {
    eng::GameObject* other = c.other.get();
    if (!other || finished) return;
    auto& rnd = engine().random;
    if (c.otherTag == "Coin") {
        Play(coinSound);
        BurstAt(coinParticles, other->position());
        other->SetActive(false);
        // A coin is worth 20 to 39 in a classic run and 10 to 29 in survival. It only counts for
        // this run until Finish credits it.
        DataController::coins += survival ? rnd.R(10, 30) : rnd.R(20, 40);
        if (coinsCountTxt) coinsCountTxt->text = std::to_string(DataController::coins);
    }
    if (c.otherTag == "Mine") {
        BurstAt(mineParticles, other->position());
        Hitted(ClassicRules::MineDamage(dmg, rnd));
        // Taken out of play so that the same mine cannot be triggered twice.
        other->SetActive(false);
        Play(mineExplosionSound);
    }
    // The enemies' fire: each shell or flame hurts once.
    if ((c.otherTag == "EnemyBullet" || c.otherTag == "DmgZone") && !(lastHit_ == other)) {
        lastHit_ = other;
        const int ed = enemyDmg;
        int d = ClassicRules::EnemyHitDamage(c.otherTag == "EnemyBullet", ed, rnd);
        Play(hitSound);
        Hitted(d);
    }
}

// Ramming hurts the enemy only: the tank loses no health here. An object tagged as an enemy but
// without an EnemyTankController still gets the sound and sparks.
void MainBattleController::OnCollisionEnter(const eng::Contact& c) {
    eng::GameObject* other = c.other.get();
    if (!other || finished || c.otherTag != "Enemy") return;
    Play(taranSound);
    BurstAt(taranParticles, {c.point.x, c.point.y, 0});
    if (auto* ec = other->GetComponent<EnemyTankController>())
        ec->Hitted(ClassicRules::RamDamage(dmg, engine().random));
}

// Takes the damage from health, and at 0 or below spends a heart and refills. Damage beyond the
// remaining health is not carried over: 20 health hit for 60 costs one heart and starts again at
// the full startHp.
void MainBattleController::Hitted(int _dmg) {
    if (finished) return;  // the run is over: nothing hurts, refills or finishes again
    hp -= _dmg;
    SetDamageText(_dmg);
    ShowHpBar();
    if (hp > 0) return;
    hearts -= 1;
    // The count is already lowered, so it is the index of the lost icon: going from 3 hearts to 2
    // drops icon 2, the last in the row.
    DropHeart(hearts);
    if (hearts == 0) {
        // Stops a music fade-in that may still be running. It has to come before the fade-out
        // starts, or it would stop that one too.
        StopAllRoutines();
        if (tankSprite) tankSprite->enabled = false;
        if (tankDestroyParticles) tankDestroyParticles->Play();
        engine().log.Line("game is Over");
        Show(finishCanvas, true);
        StartRoutine(FadeOut(music, kClassicMusic, engine().log));
        // Finish sets finished itself; setting it earlier would make Finish return at once and
        // leave the run unpaid.
        Finish(false);
        return;
    }
    hp = startHp;
    ShowHpBar();
}

void MainBattleController::DropHeart(int i) {
    if (i < 0 || i >= static_cast<int>(heartsImages.size())) return;
    eng::GameObject* icon = heartsImages[static_cast<size_t>(i)].get();
    if (!icon || icon->parent() == nullptr) return;  // gone, or already falling
    // Off the camera it rides on, so it falls through the world.
    eng::Vec3 at = icon->position();
    icon->SetParent(nullptr);
    icon->SetPosition(at);
    if (auto* body = icon->GetComponent<eng::RigidBody2D>()) {
        // From here physics moves the icon: a small hop upward with a random drift to either side,
        // then the fall.
        body->simulated = true;
        body->velocity = {engine().random.F(-1.5f, 1.5f), 3};
    }
    scene().Destroy(icon, 10);
}

void MainBattleController::ShowHpBar() {
    if (hpFill) hpFill->fillAmount = ClassicRules::HealthFill(hp, startHp);
}

void MainBattleController::SetDamageText(int _damage) {
    if (!hitTxtPos) return;
    run_parts::RiseNumber(scene(), hitTextPrefab, hitTxtPos->position(), _damage,
                          ClassicRules::DamageTextSize(_damage));
}

// Starts a timed sequence: the tank stands still at once, the shell leaves after 0.5 s, the tank
// may drive again after 1 s and the fire button is ready after 3.4 s. The plain shot is locked
// along with it for 1.4 s.
void MainBattleController::ShootFireBullet() {
    if (finished) return;
    // One shell at a time for both guns: the sprite stays on until ClassicShot::Update sees the
    // shell end.
    if (bulletSpriteRenderer && bulletSpriteRenderer->enabled) return;
    Play(buttonShotSound);
    if (!aim || !aim->activeSelf()) return;
    if (tankSprite) tankSprite->flipX = false;
    if (animator) {
        animator->SetTrigger("shoot");
        animator->SetInteger("animation", 0);
    }
    moveBlocked = true;
    if (rb) rb->velocity = {0, 0};
    Invoke("MakeShoot", 0.5f);
    Invoke("unblockFireShoot", 3.4f);
    Invoke("UnblockMove", 1);
    if (bulletFireBtn) bulletFireBtn->interactable = false;
    if (bulletFireImage) bulletFireImage->sprite = bulletFirePressedSprite;
    if (bulletFireIndicatorImage) bulletFireIndicatorImage->sprite = IndicatorOff;
    // Only a loaded plain gun is locked here. One that is reloading already has its own
    // unblockShoot on the way from ClassicShot::Shoot.
    if (bulletBtn && bulletBtn->interactable) {
        bulletBtn->interactable = false;
        if (bulletImage) bulletImage->sprite = bulletPressedSprite;
        if (bulletIndicatorImage) bulletIndicatorImage->sprite = IndicatorOff;
        Invoke("unblockShoot", 1.4f);
    }
}

void MainBattleController::MakeShoot() {
    if (shootSound) {
        shootSound->pitch = engine().random.F(2.1f, 2.9f);
        shootSound->Play();
    }
    // The run may have ended in the half second since the button press, so finished is asked again
    // before a shell is made.
    if (gun && !finished) gun->Launch(true);
}

// Ends the plain gun's reload, whether ClassicShot::Shoot or a fire shot locked it.
void MainBattleController::unblockShoot() {
    if (bulletBtn) bulletBtn->interactable = true;
    if (bulletImage) bulletImage->sprite = bulletNotPressedSprite;
    if (bulletIndicatorImage) bulletIndicatorImage->sprite = IndicatorOn;
}

void MainBattleController::unblockFireShoot() {
    if (bulletFireBtn) bulletFireBtn->interactable = true;
    if (bulletFireImage) bulletFireImage->sprite = bulletFireNotPressedSprite;
    if (bulletFireIndicatorImage) bulletFireIndicatorImage->sprite = IndicatorOn;
}

void MainBattleController::UnblockMove() { moveBlocked = false; }

// The common end for Win and for the last heart in Hitted. It stops play, credits the coins and
// fills the result screen, then stores a survival record or, on a classic win, the level's stars.
void MainBattleController::Finish(bool _win) {
    if (finished) return;  // one finish a run: one credit, one result
    finished = true;
    won = _win;
    auto& eng = engine();
    auto& store = eng.profile;
    // A run given up from the pause pop-up gets here with time stopped, and the finish screen
    // needs it running.
    eng.timeScale = 1;
    Show(PausePopUp, false);
    Show(tutorialObjs, false);
    if (finishCoinsTxt) finishCoinsTxt->text = std::to_string(DataController::coins);
    if (kilsTxt) kilsTxt->text = std::to_string(kills);
    // Pays the coins once, win or lose. RewardAdsClaimX2 adds the same amount again: 120 coins are
    // credited here, and the offer shows 240 as the total.
    store.SetInt(keys::coins, store.GetInt(keys::coins) + DataController::coins);
    if (canvas)
        if (auto* a = canvas->GetComponent<eng::Animator>()) a->SetTrigger("finish");
    Show(finishCanvas, true);
    if (finishRewardADSCoinsTxt) finishRewardADSCoinsTxt->text = std::to_string(2 * DataController::coins);
    // A run without coins has nothing to double: the offer is not made.
    Show(finishX2Btn, DataController::coins > 0);
    if (finishTitleTxt) finishTitleTxt->text = _win ? "Finish!" : (survival ? "Game over" : "Destroyed");
    Show(starsRow, !survival);
    Show(recordRow, survival);
    if (survival) {
        // The first survival run sets a record even with 0 kills, as there is no key yet. After
        // that only a higher count does; equalling the record shows the old title.
        if (!store.HasKey(keys::record) || store.GetInt(keys::record) < kills) {
            Show(NewRecordTitleObj, true);
            Show(OldRecordTitleObj, false);
            store.SetInt(keys::record, kills);
            if (recordTxt) recordTxt->text = std::to_string(kills);
        } else {
            Show(NewRecordTitleObj, false);
            Show(OldRecordTitleObj, true);
            if (recordTxt) recordTxt->text = std::to_string(store.GetInt(keys::record));
        }
    } else {
        // One star for each heart left. A run lost through Hitted has none left, so no star lights
        // up.
        for (int i = 0; i < hearts && i < static_cast<int>(finishStars.size()); ++i)
            Show(finishStars[static_cast<size_t>(i)], true);
    }
    if (!_win) {
        Play(loseSound);
        return;
    }
    Play(winSound);
    if (!survival) {
        const std::string key = StageKey(LevelsController::choosenLvl);
        // Keeps the best result: a win with 2 hearts does not replace a stored 3. A win leaves at
        // least 1 here, which is what LevelsController::LevelOpen needs to open the next level.
        if (!store.HasKey(key) || store.GetInt(key) < hearts) store.SetInt(key, hearts);
    }
}

void MainBattleController::Win() {
    if (finished) return;
    engine().log.Line("win");
    StartRoutine(FadeOut(music, kClassicMusic, engine().log));
    Finish(true);
}

// Gives up by way of Hitted, so the music, the payout and the result screen follow the same path
// as a real defeat.
void MainBattleController::Lose() {
    if (!finished) {
        // Giving up empties every heart: those above the last fall with it.
        for (int i = hearts - 1; i >= 1; --i) DropHeart(i);
        // With 3 hearts the loop has dropped icons 2 and 1. One heart remains for the hit below,
        // which drops icon 0 and ends the run.
        hearts = 1;
        Hitted(100000);
    }
    Show(PausePopUp, false);
    engine().timeScale = 1;
}

// Refused after the finish, where a stopped clock would freeze the result screen.
void MainBattleController::PauseGameOn() {
    if (finished) return;
    Play(buttonShotSound);
    Show(PausePopUp, true);
    engine().timeScale = 0;
}

void MainBattleController::PauseGameOff() {
    Play(buttonShotSound);
    Show(PausePopUp, false);
    engine().timeScale = 1;
}

void MainBattleController::TutorialOff() {
    Play(buttonShotSound);
    Show(tutorialObjs, false);
}

void MainBattleController::SwitchSound() {
    Play(buttonShotSound);
    ToggleSound(engine().profile);
    // The icons are read back from the profile, so they have to be refreshed after the switch is
    // stored.
    ShowSoundIcons();
}

void MainBattleController::ShowSoundIcons() {
    bool muted = SoundMuted(engine().profile);
    Show(soundOnIcon, !muted);
    Show(soundOffIcon, muted);
}

void MainBattleController::RewardAdsClaimX2() {
    if (!finished || x2Claimed) return;
    // Set before paying, so a second reward call adds nothing.
    x2Claimed = true;
    auto& store = engine().profile;
    store.SetInt(keys::coins, store.GetInt(keys::coins) + DataController::coins);
    if (finishCoinsTxt) finishCoinsTxt->text = std::to_string(2 * DataController::coins);
    Show(finishX2Btn, false);
    Play(coinSound);
}

void MainBattleController::PlayClickSound() { Play(buttonShotSound); }

bool MainBattleController::finishShown() const { return finishCanvas && finishCanvas->activeInHierarchy(); }

// Kills after the finish are ignored, since Finish has already shown and stored the count.
void MainBattleController::HostEnemyKilled(eng::GameObject&) {
    if (!finished) ++kills;
}

// ---- Companions -----------------------------------------------------------------------------------

const eng::MethodTable& Rotator::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void Rotator::Update() {
    eng::Vec3 e = gameObject().eulerAngles();
    // The step is per frame, not per second: at 60 frames a second a full turn takes 6 seconds.
    e.z += 1;
    gameObject().SetEuler(e);
}

const eng::MethodTable& ClassicShot::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("Shoot", &ClassicShot::Shoot);
        return m;
    }();
    return t;
}

// Fires at once, unlike the fire shot, and locks the controller's plain button until the reload is
// over. The button's interactable flag is itself the reload state, so a call from elsewhere is
// held back as well.
void ClassicShot::Shoot() {
    MainBattleController* mc = controller.get();
    if (!mc || mc->finished) return;
    if (mc->bulletBtn && !mc->bulletBtn->interactable) return;
    if (mc->bulletSpriteRenderer && mc->bulletSpriteRenderer->enabled) return;  // one shell at a time
    if (mc->tankSprite) mc->tankSprite->flipX = false;
    if (mc->animator) mc->animator->SetTrigger("shoot");
    if (mc->shootSound) {
        mc->shootSound->pitch = engine().random.F(1.6f, 2.0f);
        mc->shootSound->Play();
    }
    Launch(false);
    if (mc->bulletBtn) mc->bulletBtn->interactable = false;
    if (mc->bulletImage) mc->bulletImage->sprite = mc->bulletPressedSprite;
    if (mc->bulletIndicatorImage) mc->bulletIndicatorImage->sprite = mc->IndicatorOff;
    // Invoked on the controller, as unblockShoot is a method of that class and not of the gun.
    mc->Invoke("unblockShoot", plainReload);
}

// Sends a shell in a straight line to where the sight is now; moving the sight later does not turn
// it. From a muzzle at (0, 0) to a sight at (3, 4) the path is 5 long, the direction (0.6, 0.8),
// the angle about 53 degrees and, at speed 22, the velocity (13.2, 17.6).
void ClassicShot::Launch(bool fire) {
    MainBattleController* mc = controller.get();
    eng::GameObject* from = muzzle.get();
    const eng::Template& t = fire ? fireShellPrefab : shellPrefab;
    if (!mc || !from || !t.build) return;
    eng::Vec3 p = from->position();
    // Without a sight the shot goes level, 12 units ahead.
    eng::Vec2 goal = mc->aim ? mc->aim->position().xy() : eng::Vec2{p.x + 12, p.y};
    // Never behind the tank: the gun only points forward.
    if (goal.x < p.x + 1) goal.x = p.x + 1;
    eng::Vec2 d = goal - p.xy();
    float len = d.Length();
    if (len < 0.01f) return;
    eng::Vec2 dir = d * (1 / len);
    // 57.29578 turns the radians of atan2 into the degrees that the rotation takes.
    eng::GameObject* s = scene().Instantiate(t, p, {0, 0, std::atan2(dir.y, dir.x) * 57.29578f});
    if (auto* body = s->GetComponent<eng::RigidBody2D>()) body->velocity = dir * shellSpeed;
    shell_ = s;
    target_ = goal;
    travel_ = len;
    flown_ = 0;
    ++shots;
    // Marks the shell as in flight: both shot methods refuse while this is on, and Update does its
    // work only then.
    if (mc->bulletSpriteRenderer) mc->bulletSpriteRenderer->enabled = true;
}

// Follows the shell in flight until it hits something or has covered the distance to the marker,
// then frees the gun for the next shot.
void ClassicShot::Update() {
    MainBattleController* mc = controller.get();
    if (!mc || !mc->bulletSpriteRenderer || !mc->bulletSpriteRenderer->enabled) return;
    eng::GameObject* s = shell_.get();
    auto* sr = s ? s->GetComponentInChildren<eng::SpriteRenderer>() : nullptr;
    if (!s || s->destroyed() || (sr && !sr->enabled)) {  // it hit something
        mc->bulletSpriteRenderer->enabled = false;
        shell_.reset();
        return;
    }
    if (mc->bullet) mc->bullet->SetPosition(s->position());
    // The distance is summed from speed and frame time, not measured. At 60 frames a second a step
    // is about 0.37, so a path of 5 ends on the 14th frame.
    flown_ += shellSpeed * engine().deltaTime;
    if (flown_ < travel_) return;
    // At the marker: the shell bursts where the player aimed.
    if (auto* body = s->GetComponent<eng::RigidBody2D>()) body->velocity = {0, 0};
    // Switched off so that the spent shell hits nothing more while its burst plays.
    if (auto* box = s->GetComponent<eng::BoxCollider2D>()) box->enabled = false;
    for (auto& c : s->components())
        if (auto* p = dynamic_cast<eng::ParticleEffect*>(c.get())) p->Stop();
    if (sr) sr->enabled = false;
    // Shells may carry either burst child or both; one that is absent is skipped.
    if (eng::GameObject* burst = s->FindChild("HitSparks"))
        if (auto* p = burst->GetComponent<eng::ParticleEffect>()) p->Play();
    if (eng::GameObject* burst = s->FindChild("Burst"))
        if (auto* p = burst->GetComponent<eng::ParticleEffect>()) p->Play();
    // The object stays for 1.5 s because the bursts are its children and would vanish with it.
    scene().Destroy(s, 1.5f);
    mc->bulletSpriteRenderer->enabled = false;
    shell_.reset();
}

const eng::MethodTable& RunCamera::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

// Picks a zoom that shows at least 10 units to each side and 6 up and down. A 16:9 screen needs
// only 5.6 for the width and gets 6; a square one gets 10. This is worked out once, so a later
// change of screen shape has no effect.
void RunCamera::Start() {
    auto& e = engine();
    const float aspect = static_cast<float>(e.screenW) / static_cast<float>(std::max(e.screenH, 1));
    float size = std::max(10.0f / aspect, 6.0f);
    if (auto* cam = gameObject().GetComponent<eng::Camera>()) cam->orthographicSize = size;
    const float halfW = size * aspect;
    // Local positions, counted from the camera's centre. On a 16:9 screen the first heart sits
    // near x -9.87 and y 5.3, with the next ones 1.05 further right; z 10 makes up for the camera
    // standing at -10.
    for (size_t i = 0; i < hearts.size(); ++i)
        if (eng::GameObject* h = hearts[i].get())
            h->SetLocalPosition({-halfW + 0.8f + 1.05f * static_cast<float>(i), size - 0.7f, 10});
}

const eng::MethodTable& RunFinishLine::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void RunFinishLine::OnTriggerEnter(const eng::Contact& c) {
    if (crossed || c.otherTag != "Player" || !controller) return;
    crossed = true;
    // Called by name so that any controller offering "Win" in its method table can be used here.
    controller->CallByName("Win");
}

const eng::MethodTable& BulletFlight::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void BulletFlight::Start() {
    // The speed is handed to the body once, so velocity has to be set before Start runs; later
    // changes to the field do nothing.
    if (auto* rb = gameObject().GetComponent<eng::RigidBody2D>()) rb->velocity = velocity;
}

void RunCamera::FixedUpdate() {
    eng::GameObject* t = target.get();
    if (!t) return;
    // Only the tank's x is followed. The y goal stays 0, so the road does not sway when the tank
    // steers up or down.
    eng::Vec3 goal{t->position().x + offsetX, 0, -10};
    // Covers a part of the remaining gap on each step, so the camera eases in behind the tank:
    // with steps of 0.02 s the part is 0.08.
    gameObject().SetPosition(eng::Slerp(gameObject().position(), goal, 4 * engine().fixedDeltaTime));
}

}  // namespace game
