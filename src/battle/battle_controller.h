#pragma once
// The campaign battle: one controller on the player's tank object (named "BattleController"). Split by
// theme over battle_*.cpp.
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/enemy_host.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class SkillController;

// Battle stats of one campaign tank, before upgrades.
struct TankStats {
    int hp;
    int playerDmg;
    float fireRate;
    float tankSpeed;
    int taranDmg;
    bool taranUpgraded;  // true: ramming costs nothing whatever the level
    int burnBonus;       // added to the burn chance
};
constexpr int kTankCount = 12;
constexpr int kBiomeCount = 6;
const TankStats& StatsOf(int tank);  // tank must be 0..11

class BattleController : public eng::Behaviour, public EnemyHost {
    ENG_BEHAVIOUR(BattleController)
public:
    // Shared combat settings of the running battle; they outlive the scene and are reset at each start.
    static inline int playerDmg = 0;
    static inline int bulletBurbChance = 5;
    static inline int rikoshetChance = 5;
    static inline bool electricBullet = false;
    static inline bool fireBullet = false;
    static inline bool drop = false;

    std::string gameId;
    bool TestMode = false;
    int testBGenvi = 0;
    int activeTank = 0;
    int hp = 10;
    float fireRate = 0;
    float abilityFireRate = 8.4f;
    float tankSpeed = 1;
    bool bullet_3 = false, vampireMode = false, mineShield = false, addBullet = false, fireShield = false;
    bool bossLevel = false;
    int level = 0;
    int coins = 0, gems = 0, parts = 0;
    int enemyKilledCount = 0;
    eng::Ref<eng::RigidBody2D> rb;
    eng::Ref<eng::VirtualJoystick> tankJoystick;
    eng::Ref<eng::GameObject> cameraMain;
    eng::Ref<eng::GameObject> bulletBornPos;
    eng::Ref<eng::GameObject> abilityShootPos;
    eng::Ref<eng::ParticleEffect> bulletShootPartcles;
    float savedSpeed = 0;
    int taranDmg = 0;
    bool taranUpgraded = false;
    int enemyDmg = 0;
    float cameraSpeed = 2;
    float cameraPosX = 4;
    const eng::Template* coinPrefab = nullptr;
    const eng::Template* healPrefab = nullptr;
    const eng::Template* extraHealPrefab = nullptr;
    eng::Ref<eng::GameObject> tankHolder;
    const eng::Template* bulletPrefab = nullptr;
    const eng::Template* extrabulletPrefab = nullptr;
    const eng::Template* riffleRbPrefab = nullptr;
    const eng::Template* activeBulletPrefab = nullptr;
    eng::Ref<eng::GameObject> backGroundEnvisHolder;
    eng::Ref<eng::GameObject> targetEnemy;
    bool isBurning = false;
    eng::Ref<eng::ParticleEffect> burnParicles;
    float enemyBornPosX = 0, envyBornPosX = 10, gatesPosX = 0;
    std::vector<eng::Ref<eng::GameObject>> enemysList;
    std::vector<eng::Ref<eng::GameObject>> enemyAttackList;
    eng::Ref<eng::GameObject> gates;
    eng::Ref<eng::ParticleEffect> gatesOpenParticles;
    eng::Ref<eng::ParticleEffect> tankDestroyParticles;
    eng::Ref<eng::ParticleEffect> enviDestroyParticles;
    eng::Ref<eng::ParticleEffect> taranParticles;
    eng::Ref<eng::ParticleEffect> mineParticles;
    bool shieldOn = false;
    eng::Ref<eng::GameObject> shield;
    eng::Ref<eng::Image> abilityBtnFill;
    eng::Ref<eng::Image> shootBtnFill;
    eng::Ref<eng::Button> abilityBtn;
    eng::Ref<eng::Button> shootBtn;
    eng::Ref<eng::GameObject> flameThrower;
    eng::Ref<eng::Text> finishCoinsTxt;
    eng::Ref<eng::Text> finishGemsTxt;
    eng::Ref<eng::Text> finishPartsTxt;
    eng::Ref<eng::Text> finishCoinsX2Txt;
    eng::Ref<eng::Text> finishGemsX2Txt;
    eng::Ref<eng::Text> finishPartsX2Txt;
    eng::Ref<eng::Text> finishLvlProgressTxt;
    eng::Ref<eng::Image> finishLvlProgressfill;
    eng::Ref<eng::GameObject> PausePopUp;
    eng::Ref<eng::GameObject> moveNextArrow;
    eng::Ref<eng::Image> hpFill;
    eng::Ref<eng::Image> energyFill;
    float energyCount = 0.99f;
    eng::Ref<eng::Text> hpTxt;
    int startHp = 0;
    eng::Ref<eng::Image> progressFill;
    eng::Ref<eng::Text> continueCounterTxt;
    eng::Ref<eng::AudioSource> timerCountSound;
    eng::Ref<eng::GameObject> mainCanvas;
    eng::Ref<eng::GameObject> lastBullet;
    const eng::Template* mine = nullptr;
    eng::Ref<eng::AudioSource> earthQuakeSound;
    eng::Ref<eng::AudioSource> engineSound;
    eng::Ref<eng::AudioSource> notGemsSound;
    eng::Ref<eng::AudioSource> enviDestroySound;
    eng::Ref<eng::AudioSource> taranSound;
    float enginePitchDelta = 0;
    std::vector<eng::ClipRef> battleMusic;
    eng::Ref<eng::AudioSource> music;
    eng::Ref<eng::AudioSource> shootSound;
    eng::Ref<eng::AudioSource> clickSound;
    eng::Ref<eng::AudioSource> healSound;
    eng::Ref<eng::AudioSource> magicSound;
    eng::Ref<eng::GameObject> skillCanvas;
    eng::Ref<SkillController> skillController;
    eng::Ref<eng::GameObject> enemyAim;
    bool continueUsed = false;
    eng::Ref<eng::GameObject> continuePopUp;
    eng::Ref<eng::GameObject> finishPopUp;
    eng::Ref<eng::GameObject> demoJoustick;
    const eng::Template* hitTxtParticlesPrefab = nullptr;
    const eng::Template* healTxtParticlesPrefab = nullptr;
    eng::Ref<eng::GameObject> hitTxtPos;
    eng::Ref<eng::GameObject> healTxtPos;
    eng::Ref<eng::GameObject> tutorialMove;
    eng::Ref<eng::GameObject> tutorialAbility;
    const eng::Template* activeEnvi = nullptr;
    const eng::Template *forestEnvi = nullptr, *desertEnvi = nullptr, *jungleEnvi = nullptr,
                        *deadlandEnvi = nullptr, *snowEnvi = nullptr, *lavaEnvi = nullptr;
    const eng::Template* activeUpLimits = nullptr;
    const eng::Template* activeDownLimits = nullptr;
    const eng::Template *forestLimitsUp = nullptr, *forestLimitsDown = nullptr, *desertLimitsUp = nullptr,
                        *desertimitsDown = nullptr, *jungleLimitsUp = nullptr, *jungleimitsDown = nullptr,
                        *deadlandLimitsUp = nullptr, *deadlandLimitsDown = nullptr, *snowLimitsUp = nullptr,
                        *snowLimitsDown = nullptr, *lavaLimitsUp = nullptr, *lavaLimitsDown = nullptr;
    const eng::Template* barrierPrefab = nullptr;
    eng::Ref<eng::Animator> moveAnimator;
    eng::Ref<eng::Animator> shootAnimator;
    eng::Ref<eng::Image> btnAbilityImage;
    std::vector<eng::SpriteId> abilityBtnsSprites;
    std::vector<const eng::Template*> enemyForestPrefabs, enemyDesertPrefabs, enemySnowPrefabs, enemyGrayPrefabs,
        enemyLavaPrefabs;
    const eng::Template *bossForestPrefabs = nullptr, *bossDesertPrefabs = nullptr, *bossGrayPrefabs = nullptr,
                        *bossSnowPrefabs = nullptr, *bossLavaPrefabs = nullptr;
    std::vector<const eng::Template*> towerForestPrefabs, towerDesertPrefabs, towerGrayPrefabs, towerSnowPrefabs,
        towerLavaPrefabs;
    std::vector<const eng::Template*> activeTowerPrefabs, activeEnemyPrefabs;
    const eng::Template* activeBossPrefabs = nullptr;
    eng::Ref<eng::ParticleEffect> canShootPartcls;
    eng::Ref<eng::GameObject> iceBlock;
    int biom = 0;
    bool shootParticlesBlocked = false;

    // Battle start and the per-step duties.
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // Level layout.
    void SetBgEnvi();
    void SetBGenviLimis();
    void SetEnviEnemysInStart();
    void SetEnviEnemys();
    void SetMines();
    void SetLootBoxs();
    void SetBoss(bool _finish);
    void SetEnvi(int _count);
    void SetGates(float _posX);
    void SetGatesOpenParticles();
    // Runs the builder the stage plan names for `level` (the finish pop-up at 16 comes with the fight).
    void BuildStage();

    // Music.
    eng::Routine SoundOn();

    // ---- Shooting and targeting (battle_shooting.cpp) ----
    void Shoot();                        // the shoot button
    void MakeBullet();                   // by name, 0.35 s after Shoot
    eng::Routine ShootBtnReload();
    eng::Routine FindEnemyCorutine();    // battle start and the continue
    eng::Routine SkillAddBulet();        // the skill's second shell
    void AddEnemyToAttackList(eng::GameObject* enemy);    // an enemy came into view
    void REmoveEnemyToAttackList(eng::GameObject* enemy);  // an enemy left the view
    // A shell from `t` at the spawn point as it is aimed now, flying along its right-hand side.
    eng::GameObject* FireShell(const eng::Template* t);
    // The stage-clear dash runs (20 units a second) until an enemy comes into view.
    bool speedBoosted = false;
    // World angle of the last aim of the spawn point: a tank that turned since must not mirror its shot.
    float aimAngle = 0;

    // ---- Damage, healing, status effects, pickups, kills (battle_damage.cpp) ----
    void Hitted(int _dmg);
    void OnTriggerEnter(const eng::Contact& c) override;
    void OnCollisionEnter(const eng::Contact& c) override;
    void StartBurn();
    eng::Routine BurnCorutine();
    void IceBloced();
    eng::Routine Freze();
    void Heal(int _amount);
    void HealDrop();
    void ExtraHeal();
    void AddCoins();
    void AddGems();
    void AddParts();
    void AddEnergy();
    void KillEnemy(eng::GameObject* _enemy);  // an enemy reports its own death, once

    // What the enemies of the campaign ask of it.
    eng::GameObject* HostTarget() override { return &gameObject(); }
    bool HostTargetDown() const override { return battleFinished; }
    int HostPlayerDmg() const override { return playerDmg; }
    bool HostElectricBullet() const override { return electricBullet; }
    bool HostFireBullet() const override { return fireBullet; }
    int HostBurnChance() const override { return bulletBurbChance; }
    bool HostDropsCoins() const override { return drop; }
    void HostEnemyInView(eng::GameObject& enemy) override { AddEnemyToAttackList(&enemy); }
    void HostEnemyOutOfView(eng::GameObject& enemy) override { REmoveEnemyToAttackList(&enemy); }
    void HostEnemyKilled(eng::GameObject& enemy) override { KillEnemy(&enemy); }
    bool HostTankHurt() const override { return hp < startHp / 2; }
    void SetDamageText(int _damage);
    void SetHealText(int _int);
    // Shows the skill choice: the pop-up and whatever under it offers "OpenSkillPopUp".
    void OpenSkillChoice();

    // ---- Abilities and skills (battle_abilities.cpp, battle_skills.cpp) ----
    // -- Abilities (battle_abilities.cpp) --
    const eng::Template* fireBallPrefab = nullptr;
    const eng::Template* meteorPrefab = nullptr;
    eng::Ref<eng::ParticleEffect> thunderAbilityParticles;
    eng::Ref<eng::ParticleEffect> taranAbilityParticles;
    eng::Ref<eng::AudioSource> thunderSound;
    eng::Ref<eng::ParticleEffect> riffleT34Particles, riffleM6Particles, rikoshetAbilityParticles, hitWaveParticles;
    eng::Ref<eng::Animator> cameraShakeAnimator;
    int abilityUses = 0;  // presses that fired something, for the run's report

    void UseAbility();  // the ability button
    void AbillityT34Rifle();
    void AbilityShield();
    void AbiityThunder();
    void AbiityFireBall();
    void AbilityShootRate();
    void AbilityRikoshet();
    void AbillityB1Rifle();
    void AbiityFlameThrower();
    void AbilityExtraBullet();
    void AbillityHitWave();
    void AbillityMeteors();
    eng::Routine AbilityButtonReload();
    eng::Routine ShootRiffle(bool m6);  // which burst effect: tank 6's or tank 0's
    eng::Routine shieldOnCorutine();
    eng::Routine IncreaseShoot(float saved);
    eng::Routine RikoshetCorutine(int saved);
    eng::Routine flameOn();
    eng::Routine ExtraBullet();
    eng::Routine ShootMeteors();
    // Where the aimed abilities go: the target, or 6 units ahead of the tank at height 0.
    eng::Vec3 AbilityAimPoint() const;
    // A projectile from `t` at the ability muzzle, turned to `deg` and flying that way at `speed`.
    eng::GameObject* FireAbilityProjectile(const eng::Template* t, eng::Vec3 from, float deg, float speed);
    static void AddAbilityMethods(eng::MethodTable& m);
    // -- Skills (battle_skills.cpp) --
    eng::Ref<eng::ParticleEffect> runeParticles;  // the level-up effect
    eng::Ref<eng::AudioSource> runeSound;
    std::vector<std::string> skillsChosen;  // the skills taken this battle, in order
    void SkillUp();
    // Applies the skill of that name; false (and nothing changed) for a name that is no skill.
    bool ApplySkill(const std::string& _skillName);
    void Skill_Shoot_Rate();
    void Skill_Bullet_3();
    void Skill_Speed();
    void Skill_Drop();
    void Skill_Vampire();
    void Skill_Ability_speed();
    void Skill_Crit();
    void Skill_Rikoshet();
    void Skill_MaxHp();
    void Skill_MineShield();
    void Skill_FlameShield();
    void Skill_Heal_20();
    void Skill_AddBullet();
    void Skill_Shield();
    void Skill_BurnBullet();
    void Skill_Taran();
    void Skill_Electric_Bullet();
    void Skill_Fire_Bullet();
    void Skill_Heal_30();
    eng::Routine ShieldSkillCorutine();
    void SkillShield();
    eng::Routine shieldOnCorutineSkill();

    // ---- Battle end, rewards, continue, pause (battle_end.cpp) ----
    void OpenContinueCanvas();
    void OpenfinishCanvas();
    eng::Routine ContinueCountCorutine();
    void UseGemsToContinue();
    void RewardAdsContinue();
    void ReloadLvl();
    void ClaimReward();
    void RewardAdsClaimX2();
    void PauseGame();
    void QuitGame();
    eng::Routine SoundOff();
    void StopAllCorutines();
    void PlayClickSound();
    // Adds the names above that buttons and delayed calls use to the class's table.
    static void AddEndMethods(eng::MethodTable& m);

    eng::Ref<eng::Text> finishTitleTxt;   // "Victory!" or how far the battle went
    eng::Ref<eng::Text> continueGemsTxt;  // the player's gems, under the continue-for-gems button
    // The reload and glancing chance the tank has outside a timed ability, which the continue puts back.
    // Below 0: the tank's own reload and the battle's base chance of 5; skills that change the live value
    // for the rest of the battle set these too.
    float normalFireRate = -1;
    int normalRikoshetChance = -1;
    bool rewardClaimed = false;  // the loot reached the profile (once, single or doubled)
    int battleLogIndex = -1;     // this battle's entry in the run's battle log, once it ended

    // Once the finish pop-up has opened the battle is over: nothing may hurt, revive or pay again.
    bool battleFinished = false;

    // Kept for the report: how the battle started.
    int choosenLevel = 0;

    // What the bot and the run's report may read of this battle.
    BattleState State() const;
    // The same, written over a state kept from an earlier frame (the bot's, once a frame).
    void FillState(BattleState& s) const;

private:
    void FaceRight(bool right);  // the tank turns over as a whole: y of 0 faces right, 180 left
    eng::GameObject* Spawn(const eng::Template* t, eng::Vec3 pos);
    void AddEnemy(const eng::Template* t, eng::Vec3 pos);
    void LayEnemyPairs(bool fractionalScatter);
};

// The stage plan: which builder a cleared wave leads to.
enum class StageKind { Wave, Mines, Tower, Loot, Boss, Finish };
StageKind StagePlan(int level);

}  // namespace game
