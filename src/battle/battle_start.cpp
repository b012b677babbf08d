// Battle start: profile, tank set-up, first wave, music.
#include <algorithm>
#include <string>

#include "battle/battle_controller.h"
#include "battle/battle_log.h"
#include "battle/skills.h"
#include "platform/engine.h"
#include "platform/pool.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game {

namespace {
// hp, damage, reload, speed, ram damage, ramming harmless, burn bonus.
const TankStats kStats[kTankCount] = {
    {150, 15, 1.4f, 15, 15, false, 0},
    {360, 45, 1.4f, 16, 45, false, 0},
    {580, 68, 1.2f, 14, 68, false, 0},
    {860, 100, 1.6f, 14, 100 + 100 / 3, false, 20},
    {1100, 140, 0.8f, 18, 140, false, 0},
    {1350, 150, 1.2f, 14, 150 + 150 / 4, false, 0},
    {1850, 160, 1.2f, 14, 160 + 160 / 2, true, 0},
    {2050, 204, 1.0f, 16, 204, false, 0},
    {2280, 250, 1.2f, 17, 250, false, 0},
    {2500, 240, 1.6f, 18, 240, false, 0},
    {3000, 300, 1.5f, 10, 300, true, 0},
    {3500, 400, 1.5f, 12, 400, true, 0},
};
}  // namespace

// Does no range check: the caller must pass 0 to kTankCount - 1, as Start and Skill_Shoot_Rate do
// by falling back to tank 0.
const TankStats& StatsOf(int tank) { return kStats[tank]; }

// Lets methods be called by name, as Shoot does with Invoke("MakeBullet", 0.35f), so these strings
// must stay in step with the callers. The table is built on the first call and shared by every
// controller after that.
const eng::MethodTable& BattleController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("SetGatesOpenParticles", &BattleController::SetGatesOpenParticles);
        m.Add("SetEnviEnemys", &BattleController::SetEnviEnemys);
        m.Add("SetMines", &BattleController::SetMines);
        m.Add("SetLootBoxs", &BattleController::SetLootBoxs);
        m.Add("SetBoss", &BattleController::SetBoss);
        m.Add("SetEnvi", &BattleController::SetEnvi);
        m.Add("SetGates", &BattleController::SetGates);
        m.Add("SoundOn", &BattleController::SoundOn);
        m.Add("Shoot", &BattleController::Shoot);
        m.Add("MakeBullet", &BattleController::MakeBullet);
        m.Add("ShootBtnReload", &BattleController::ShootBtnReload);
        m.Add("FindEnemyCorutine", &BattleController::FindEnemyCorutine);
        m.Add("Hitted", &BattleController::Hitted);
        m.Add("StartBurn", &BattleController::StartBurn);
        m.Add("IceBloced", &BattleController::IceBloced);
        m.Add("Heal", &BattleController::Heal);
        m.Add("HealDrop", &BattleController::HealDrop);
        m.Add("ExtraHeal", &BattleController::ExtraHeal);
        m.Add("AddCoins", &BattleController::AddCoins);
        m.Add("AddGems", &BattleController::AddGems);
        m.Add("AddParts", &BattleController::AddParts);
        m.Add("AddEnergy", &BattleController::AddEnergy);
        AddEndMethods(m);
        AddAbilityMethods(m);
        return m;
    }();
    return t;
}

// Sets the battle up in an order that matters: the biome and tank index come first because
// templates, body and stats depend on them, then the base stats, then the upgrade bonus, and only
// then the copies and bars that take the finished values.
void BattleController::Start() {
    auto& eng = engine();
    auto& store = eng.profile;
    // 1. Advertising.
    if (!eng.ads.IsInitialized()) eng.ads.Initialize(gameId, false);
    // 2. The shared statics start every battle afresh.
    bulletBurbChance = 5;
    // Static, so it outlives the controller and would carry the last battle's skill over. Shells
    // read it without holding a controller.
    rikoshetChance = 5;
    electricBullet = false;
    fireBullet = false;
    drop = false;
    // Room for every pick up front: a level-up allocates nothing.
    skillsChosen.reserve(kSkillCount);
    // Drops picks left by a battle that never reached the log; otherwise the next entry added
    // without skills of its own would take them.
    BattleLog::SetPendingSkills({});
    // 3. Zoom: half the visible height, at least 6 units.
    if (cameraMain)
        if (auto* cam = cameraMain->GetComponent<eng::Camera>())
            cam->orthographicSize =
                std::max(10.0f * (static_cast<float>(eng.screenH) / static_cast<float>(eng.screenW)), 6.0f);
    // 4-5. Biome and its template sets. A stored index out of range plays the forest.
    biom = TestMode ? testBGenvi : ReadIndex(store, keys::biom, kBiomeCount);
    // Biomes 2 and 3 share the gray sets. A value outside 0 to 5 leaves the active sets as they
    // were.
    switch (biom) {
        case 0: activeBossPrefabs = bossForestPrefabs, activeEnemyPrefabs = enemyForestPrefabs,
                activeTowerPrefabs = towerForestPrefabs; break;
        case 1: activeBossPrefabs = bossDesertPrefabs, activeEnemyPrefabs = enemyDesertPrefabs,
                activeTowerPrefabs = towerDesertPrefabs; break;
        case 2:
        case 3: activeBossPrefabs = bossGrayPrefabs, activeEnemyPrefabs = enemyGrayPrefabs,
                activeTowerPrefabs = towerGrayPrefabs; break;
        case 4: activeBossPrefabs = bossSnowPrefabs, activeEnemyPrefabs = enemySnowPrefabs,
                activeTowerPrefabs = towerSnowPrefabs; break;
        case 5: activeBossPrefabs = bossLavaPrefabs, activeEnemyPrefabs = enemyLavaPrefabs,
                activeTowerPrefabs = towerLavaPrefabs; break;
        default: break;
    }
    // 6. The tank. A stored index out of range drives tank 0.
    if (!TestMode) activeTank = ReadIndex(store, keys::activeTank, kTankCount);
    // Still needed in TestMode, where activeTank keeps its preset value and has not passed through
    // ReadIndex.
    if (activeTank < 0 || activeTank >= kTankCount) activeTank = 0;
    // 7-9. Its body, spawn points, effects and animators.
    activeBulletPrefab = bulletPrefab;
    // The tank bodies are children of tankHolder in index order, and each body's own children have
    // fixed places: 0 the shell's spawn point, 1 the muzzle flash, 2 the ability's spawn point, 3
    // the holder of the shooting animator. Reordering them in the scene breaks this wiring.
    if (tankHolder)
        if (eng::GameObject* body = tankHolder->GetChild(activeTank)) {
            body->SetActive(true);
            bulletBornPos = body->GetChild(0);
            if (auto* c1 = body->GetChild(1)) bulletShootPartcles = c1->GetComponent<eng::ParticleEffect>();
            abilityShootPos = body->GetChild(2);
            moveAnimator = body->GetComponent<eng::Animator>();
            if (auto* c3 = body->GetChild(3)) shootAnimator = c3->GetComponentInChildren<eng::Animator>();
        }
    // With fewer sprites than tanks, the button keeps the image it already has.
    if (btnAbilityImage && activeTank < static_cast<int>(abilityBtnsSprites.size()))
        btnAbilityImage->sprite = abilityBtnsSprites[static_cast<size_t>(activeTank)];
    // 10.
    rb = gameObject().GetComponent<eng::RigidBody2D>();
    // 11. The first map level starts as if eleven stages were cleared.
    choosenLevel = ReadCount(store, keys::choosenLevel);
    // Must come before the progress bar is filled below, which then starts at 11/15, about 0.73.
    if (choosenLevel == 0) level = 11;
    // 12-13.
    SetBgEnvi();
    SetEnviEnemysInStart();
    // The routine waits half a second before its first look at the enemies, so it can start ahead
    // of the stats.
    StartRoutine(FindEnemyCorutine());
    // 14. Music.
    if (music && !battleMusic.empty()) {
        int r = eng.random.R(0, 3);
        // Clamps the draw to the last track, so a shorter list still works: with a single track
        // every draw plays index 0.
        music->clip = battleMusic[static_cast<size_t>(std::min<int>(r, static_cast<int>(battleMusic.size()) - 1))];
        music->loop = true;
        music->Play();
    }
    StartRoutine(SoundOn());
    // 15.
    shootSound = gameObject().GetComponent<eng::AudioSource>();
    // 16. Enemy strength.
    if (choosenLevel < 2) {
        // Map levels 0 and 1 give any tank the ramming upgrade and fix enemy damage at 6; level 2
        // already gives 5 * 2 + 10 = 20.
        taranUpgraded = true;
        enemyDmg = 6;
    } else {
        // Multiplied in 64 bits, so a huge stored level cannot overflow before Saturate brings the
        // result back to an int.
        enemyDmg = Saturate(5 * int64_t{choosenLevel} + 10);
    }
    // 17. Tank stats.
    if (TestMode) {
        // Test mode sets only these three stats; hp and playerDmg keep the values they came in
        // with.
        fireRate = 0.1f;
        tankSpeed = 45;
        taranDmg = 1500;
    } else {
        const TankStats& s = StatsOf(activeTank);
        hp = s.hp;
        playerDmg = s.playerDmg;
        fireRate = s.fireRate;
        tankSpeed = s.tankSpeed;
        taranDmg = s.taranDmg;
        // Only ever switches the flag on: assigning the tank's false would take away the upgrade
        // the first map levels have just given.
        if (s.taranUpgraded) taranUpgraded = true;
        // Added to the 5 set at the top, so tank 3 starts at 25. It has to follow that reset.
        bulletBurbChance += s.burnBonus;
    }
    // 18. Upgrade bonus.
    int up = ReadCount(store, TankKey(activeTank));
    // The two steps replace each other and do not add up: tank 0 has 30 damage and 250 hp at 1,
    // and 45 and 350 at 2. Any other count gives no bonus.
    if (up == 1) playerDmg += 15, hp += 100;
    else if (up == 2) playerDmg += 30, hp += 200;
    // 19.
    if (hpTxt) hpTxt->text = std::to_string(hp);
    // Taken after the upgrade bonus, since the healing skills use startHp as the maximum and work
    // out their shares from it.
    startHp = hp;
    // The speed to return to after a freeze or a boost, so it has to be copied once tankSpeed is
    // final.
    savedSpeed = tankSpeed;
    if (hpFill) hpFill->fillAmount = 1;
    if (energyFill) energyFill->fillAmount = 0;
    if (progressFill) progressFill->fillAmount = static_cast<float>(level) / 15.0f;
    // 20. First-battle hints.
    if (store.GetInt(keys::progressLevel) == 0) {
        if (tutorialAbility) tutorialAbility->SetActive(true);
        if (tutorialMove) tutorialMove->SetActive(true);
    }
    // 21.
    SetBGenviLimis();
    // Room for the fight to come (waves, loot, shells, bursts): later stages and first shots of a kind take
    // memory waiting for them rather than the heap's.
    scene().Reserve(std::max<std::size_t>(2048, 2 * scene().objects().size()));
    eng::pool::Prefill(128 * 1024);
}

// Fades the music in by 0.015 every 0.15 seconds until it reaches 0.08. From silence that takes
// six steps, about 0.9 seconds, and ends at 0.09. Music already at 0.08 or louder is left alone.
eng::Routine BattleController::SoundOn() {
    while (music && music->volume < 0.08f) {
        co_await eng::Wait(0.15);
        music->SetVolume(music->volume + 0.015f);
    }
}

}  // namespace game
