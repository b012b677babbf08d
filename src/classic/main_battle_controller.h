#pragma once
// The classic run: one tank from the garage drives right to a finish line with three hearts, picks up
// coins, runs over mines, rams and shoots the enemies of the campaign on the way. The same controller,
// with `survival` set, plays the endless survival stages.
#include <string>
#include <vector>

#include "battle/enemy_host.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace game {

class ClassicShot;

// Values the classic controllers share.
struct ClassicRules {
    static constexpr int kHearts = 3;
    static constexpr float kTankMinY = -4, kTankMaxY = 3.2f;
    static constexpr float kAimMinY = -4, kAimMaxY = 4;
    // Damage of a hit around a base x: a mine's from dmg - dmg/3 to dmg + dmg/3 - 1, a ram's around dmg/2.
    // A range that comes out empty (a tiny or negative base) gives its lower end.
    static int MineDamage(int dmg, eng::Random& rnd);
    static int RamDamage(int dmg, eng::Random& rnd);
    // An enemy's hit on the tank: a shell's from ed - ed/2 to ed + ed/2 - 1, a flame's from ed/3 to ed/2.
    static int EnemyHitDamage(bool shell, int ed, eng::Random& rnd);
    // The health bar's fill: empty for a full health of 0 or below, never a division by zero.
    static float HealthFill(int hp, int startHp);
    // Size of a damage number: 0.8 for 0, growing to 1.3 at 1000 and above.
    static float DamageTextSize(int damage);
    // The enemies' strength level for classic level n (1..60) and for survival stage k.
    static int EnemyLevelOfRun(int level);
    static int EnemyLevelOfStage(int stage);
    // Base damage of the enemies' shells and flames on the run's tank.
    static int EnemyDamageOfLevel(int enemyLevel);
};

class MainBattleController : public eng::Behaviour, public EnemyHost {
    ENG_BEHAVIOUR(MainBattleController)
public:
    static inline int kills = 0;  // enemies killed in the current run
    static inline float tankBoundsY[2] = {ClassicRules::kTankMinY, ClassicRules::kTankMaxY};
    static inline float AimBoundsY[2] = {ClassicRules::kAimMinY, ClassicRules::kAimMaxY};

    bool survival = false;
    int activeTank = 0;
    eng::Ref<eng::GameObject> canvas;
    eng::Template minePrefab;
    std::vector<eng::Ref<eng::GameObject>> tanks;
    std::vector<eng::Ref<eng::GameObject>> envis;
    eng::Ref<eng::ParticleEffect> coinParticles, taranParticles, mineParticles;
    eng::Template hitTextPrefab;  // the rising damage number, made at `hitTxtPos`
    eng::Ref<eng::GameObject> hitTxtPos;
    float tankSpeed = 5;
    eng::Ref<eng::VirtualJoystick> tankJoystick;
    eng::Ref<eng::RigidBody2D> rb;
    eng::Ref<eng::ParticleEffect> tankDestroyParticles;
    bool moveBlocked = false;
    eng::Ref<eng::GameObject> aim;
    float aimSpeed = 0.25f;
    // How far ahead of the tank the sight may go: it stays on the screen, in front of the gun.
    float aimMinAhead = 1.5f, aimMaxAhead = 15;
    eng::Ref<eng::VirtualJoystick> aimJoystick;
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::SpriteRenderer> tankSprite;
    eng::Ref<eng::GameObject> bullet;  // the shot under way: its sprite is visible while a shell flies
    eng::Ref<ClassicShot> gun;         // flies the shells; the scene wires the plain-shot press to it
    eng::Ref<eng::ParticleEffect> gasParticles;
    eng::Ref<eng::GameObject> tutorialObjs;
    float dist = 250;
    std::vector<eng::Ref<eng::GameObject>> heartsImages;
    int hearts = ClassicRules::kHearts;
    eng::Ref<eng::Image> hpFill;
    eng::Ref<eng::Image> finishDistFill;
    eng::Ref<eng::Text> coinsCountTxt;
    int hp = 0, dmg = 0, startHp = 0;
    int enemyDmg = 6;  // base of the enemies' hits on this tank
    eng::Ref<eng::AudioSource> coinSound, taranSound, music, shootSound, buttonShotSound, mineExplosionSound, winSound,
        loseSound, hitSound;
    eng::Ref<eng::Text> kilsTxt, finishCoinsTxt, finishRewardADSCoinsTxt, recordTxt, finishTitleTxt;
    std::vector<eng::Ref<eng::GameObject>> finishStars;
    eng::Ref<eng::GameObject> NewRecordTitleObj, OldRecordTitleObj, finishCanvas, finishX2Btn, starsRow, recordRow;
    eng::Ref<eng::Image> bulletImage, bulletFireImage, bulletIndicatorImage, bulletFireIndicatorImage;
    eng::Ref<eng::Button> bulletBtn, bulletFireBtn;
    eng::SpriteId bulletNotPressedSprite = eng::kNoSprite, bulletPressedSprite = eng::kNoSprite,
                  bulletFireNotPressedSprite = eng::kNoSprite, bulletFirePressedSprite = eng::kNoSprite,
                  IndicatorOn = eng::kNoSprite, IndicatorOff = eng::kNoSprite;
    eng::Ref<eng::SpriteRenderer> bulletSpriteRenderer;
    eng::Ref<eng::GameObject> PausePopUp;
    eng::Ref<eng::GameObject> soundOnIcon, soundOffIcon;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    void OnCollisionEnter(const eng::Contact& c) override;

    void CreateMine(float _x);
    void ShootFireBullet();
    void MakeShoot();
    void unblockShoot();
    void unblockFireShoot();
    void UnblockMove();
    void Hitted(int _dmg);
    void SetDamageText(int _damage);
    void Finish(bool _win);
    void Win();
    void Lose();
    void PauseGameOn();
    void PauseGameOff();
    void TutorialOff();
    void SwitchSound();
    // The finish screen's doubled coins: the video pays the run's coins once more.
    void RewardAdsClaimX2();
    void PlayClickSound();

    // The run is over (won, lost or given up): nothing drives, shoots, pays or changes stage any more.
    bool finished = false;
    bool won = false;
    bool x2Claimed = false;
    bool finishShown() const;

    // What the enemies of the campaign ask of this mode.
    eng::GameObject* HostTarget() override { return &gameObject(); }
    bool HostTargetDown() const override { return finished; }
    int HostPlayerDmg() const override { return dmg; }
    int HostLevel() const override { return enemyLevel; }
    void HostEnemyKilled(eng::GameObject&) override;
    bool HostTankHurt() const override { return hp < startHp / 2; }
    int enemyLevel = 1;

private:
    void ShowHpBar();
    void ShowSoundIcons();
    void DropHeart(int i);               // the icon of heart i falls and goes
    eng::Ref<eng::GameObject> lastHit_;  // the enemy shell or flame that hurt last: each hurts once
};

// Spins its object by one degree about z every frame (coins on the finish screen, wheels).
class Rotator : public eng::Behaviour {
    ENG_BEHAVIOUR(Rotator)
public:
    void Update() override;
};

// The run's gun: the plain shot flies a campaign shell to the aim marker, the fire shot a fireball. While a
// shell flies, the controller's shot object shows on it; a shell that reaches the marker bursts there.
class ClassicShot : public eng::Behaviour {
    ENG_BEHAVIOUR(ClassicShot)
public:
    eng::Ref<MainBattleController> controller;
    eng::Ref<eng::GameObject> muzzle;
    eng::Template shellPrefab, fireShellPrefab;
    float shellSpeed = 22;
    float plainReload = 0.6f;

    void Shoot();            // the plain-shot button
    void Launch(bool fire);  // a shell from the muzzle toward the marker
    void Update() override;
    int shots = 0;

private:
    eng::Ref<eng::GameObject> shell_;
    eng::Vec2 target_{};
    float travel_ = 0, flown_ = 0;
};

// The finish of a run: the tank crossing it wins, once (the run's controller or the quick run's).
class RunFinishLine : public eng::Behaviour {
    ENG_BEHAVIOUR(RunFinishLine)
public:
    eng::Ref<eng::Behaviour> controller;  // offers "Win"
    void OnTriggerEnter(const eng::Contact& c) override;
    bool crossed = false;
};

// A shell that flies straight on at its own speed from the moment it is made (the quick run's bullet).
class BulletFlight : public eng::Behaviour {
    ENG_BEHAVIOUR(BulletFlight)
public:
    eng::Vec2 velocity{18, 0};
    void Start() override;
};

// The run's camera: follows the tank's x at an offset, and keeps its zoom on every screen shape.
class RunCamera : public eng::Behaviour {
    ENG_BEHAVIOUR(RunCamera)
public:
    eng::Ref<eng::GameObject> target;
    float offsetX = 6;
    std::vector<eng::Ref<eng::GameObject>> hearts;  // ride on the camera along its top-left corner
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
