// The tank abilities: one per tank, fired from the ability button, then blocked for a reload shown as a
// filling bar. Timed abilities put back what they changed when their time is over.
#include <cmath>
#include <vector>

#include "battle/battle_controller.h"
#include "battle/enemy_tank.h"
#include "platform/engine.h"

namespace game {

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 1.0f / kRadToDeg;

// These helpers accept null, so an ability whose effect or sound is not set still runs the rest of
// its steps.
void Play(eng::ParticleEffect* p) {
    if (p) p->Play();
}
void Stop(eng::ParticleEffect* p) {
    if (p) p->Stop();
}
void Play(eng::AudioSource* a) {
    if (a) a->Play();
}

// Degrees in the x-y plane, counterclockwise from the positive x axis; z is ignored. From (0, 0),
// a point at (6, 6) gives 45 and one at (-6, 0) gives 180, since atan2 takes the signs of both
// differences into account.
float AngleFromTo(eng::Vec3 from, eng::Vec3 to) { return std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg; }

}  // namespace

// The strings are lookup keys, spelled like the methods. Correcting the spelling of one here
// breaks any lookup that still uses the old name.
void BattleController::AddAbilityMethods(eng::MethodTable& m) {
    m.Add("UseAbility", &BattleController::UseAbility);
    m.Add("AbillityT34Rifle", &BattleController::AbillityT34Rifle);
    m.Add("AbilityShield", &BattleController::AbilityShield);
    m.Add("AbiityThunder", &BattleController::AbiityThunder);
    m.Add("AbiityFireBall", &BattleController::AbiityFireBall);
    m.Add("AbilityShootRate", &BattleController::AbilityShootRate);
    m.Add("AbilityRikoshet", &BattleController::AbilityRikoshet);
    m.Add("AbillityB1Rifle", &BattleController::AbillityB1Rifle);
    m.Add("AbiityFlameThrower", &BattleController::AbiityFlameThrower);
    m.Add("AbilityExtraBullet", &BattleController::AbilityExtraBullet);
    m.Add("AbillityHitWave", &BattleController::AbillityHitWave);
    m.Add("AbillityMeteors", &BattleController::AbillityMeteors);
    m.Add("AbilityButtonReload", &BattleController::AbilityButtonReload);
}

void BattleController::UseAbility() {
    // A wreck or a decided battle has nothing left to fire (a desktop key still reaches the button).
    if (gameObject().tag == "Dead" || battleFinished) return;
    // A shield press while a shield is up does nothing at all; the hint goes whatever the press did.
    bool fired = activeTank >= 0 && activeTank < kTankCount && !(activeTank == 1 && shieldOn);
    // The range check above leaves 0..11, so the default case is reached by tank 11 alone. Its two
    // abilities still count as one use.
    if (fired) {
        // clang-format off
        switch (activeTank) {
            case 0: AbillityT34Rifle(); break;
            case 1: AbilityShield(); break;
            case 2: AbiityThunder(); break;
            case 3: AbiityFireBall(); break;
            case 4: AbilityShootRate(); break;
            case 5: AbilityRikoshet(); break;
            case 6: AbillityB1Rifle(); break;
            case 7: AbiityFlameThrower(); break;
            case 8: AbilityExtraBullet(); break;
            case 9: AbillityHitWave(); break;
            case 10: AbillityMeteors(); break;
            default: AbilityExtraBullet(); AbilityRikoshet(); break;  // the last tank fires both
        }
        // clang-format on
        ++abilityUses;
    }
    if (tutorialAbility) tutorialAbility->SetActive(false);
}

// Looks the target up on every call, so abilities that fire several times follow a target that
// moves or changes. Without a target, a tank at x = 10 aims at (16, 0, 0).
eng::Vec3 BattleController::AbilityAimPoint() const {
    if (eng::GameObject* t = targetEnemy.get()) return t->position();
    return {gameObject().position().x + 6, 0, 0};
}

// The same angle sets both the rotation and the velocity, so the projectile points where it flies:
// 90 degrees at speed 10 gives (0, 10). Without a template nothing is made and null comes back; a
// template without a RigidBody2D yields an object that gets no velocity.
eng::GameObject* BattleController::FireAbilityProjectile(const eng::Template* t, eng::Vec3 from, float deg,
                                                         float speed) {
    if (!t) return nullptr;
    eng::GameObject* o = scene().Instantiate(*t, from, {0, 0, deg});
    if (auto* body = o->GetComponent<eng::RigidBody2D>())
        body->velocity = eng::Vec2{std::cos(deg * kDegToRad), std::sin(deg * kDegToRad)} * speed;
    return o;
}

// ---- The reload ------------------------------------------------------------------------------------

eng::Routine BattleController::AbilityButtonReload() {
    if (abilityBtn) abilityBtn->interactable = false;
    float t = 0;
    // At the default 8.4 this takes about 84 steps, and the bar is half full at 4.2. The rate is
    // read again on each pass, so a change during the reload moves its end. A rate of 0 or less
    // skips the loop, and with it the division.
    while (t < abilityFireRate) {
        co_await eng::Wait(0.1);
        t += 0.1f;
        if (abilityBtnFill) abilityBtnFill->fillAmount = t / abilityFireRate;
    }
    if (abilityBtn) abilityBtn->interactable = true;
    if (abilityBtnFill) abilityBtnFill->fillAmount = 0;
}

// ---- Rifle bursts (tanks 0 and 6) --------------------------------------------------------------------

void BattleController::AbillityT34Rifle() {
    // The reload runs beside the burst, not after it: the burst waits 20 x 0.2 = 4 seconds, well
    // inside the default reload of 8.4.
    Play(magicSound);
    StartRoutine(AbilityButtonReload());
    StartRoutine(ShootRiffle(false));
}

void BattleController::AbillityB1Rifle() {
    Play(magicSound);
    StartRoutine(AbilityButtonReload());
    StartRoutine(ShootRiffle(true));
}

// The flag selects the particle effect and nothing else; both tanks fire the same shells with the
// same timing and spread.
eng::Routine BattleController::ShootRiffle(bool m6) {
    eng::ParticleEffect* effect = m6 ? riffleM6Particles : riffleT34Particles;
    if (!shootParticlesBlocked) Play(effect);
    for (int i = 0; i < 20; ++i) {
        co_await eng::Wait(0.2);
        // A missing muzzle costs this shot but does not end the routine, so the effect is still
        // stopped after the loop.
        if (!abilityShootPos) continue;
        eng::Vec3 aim = AbilityAimPoint();
        // The scatter is applied to the aimed height, not to the angle, so it stays within 0.3
        // units at the target whatever the distance. From a muzzle at the same height 6 units
        // away, that is at most about 2.9 degrees.
        aim.y = engine().random.F(aim.y - 0.3f, aim.y + 0.3f);
        eng::Vec3 from = abilityShootPos->position();
        FireAbilityProjectile(riffleRbPrefab, from, AngleFromTo(from, aim), 30);
    }
    Stop(effect);
}

// ---- Shield (tank 1) ---------------------------------------------------------------------------------

void BattleController::AbilityShield() {
    if (shieldOn) return;  // the skill's shield or an earlier one owns it until its own end
    if (shield) shield->SetActive(true);
    shieldOn = true;
    // This routine ends the shield after 6 seconds, so at the default reload the button stays
    // blocked for about 2.4 seconds more.
    StartRoutine(shieldOnCorutine());
    StartRoutine(AbilityButtonReload());
}

// The object and the flag must go off together: UseAbility and AbilityShield go by the flag, and
// one left set would refuse every later press.
eng::Routine BattleController::shieldOnCorutine() {
    co_await eng::Wait(6);
    if (shield) shield->SetActive(false);
    shieldOn = false;
}

// ---- Thunder (tank 2) --------------------------------------------------------------------------------

void BattleController::AbiityThunder() {
    eng::GameObject* target = targetEnemy.get();
    // The position is read before the enemy is hit, so the effect appears where the target stood
    // whatever the hit does to it. Without a target the strike is only shown, 6 units ahead.
    eng::Vec3 at = target ? target->position() : eng::Vec3{gameObject().position().x + 6, 0, 0};
    if (thunderAbilityParticles) thunderAbilityParticles->gameObject().SetPosition(at);
    if (target)
        if (auto* e = target->GetComponent<EnemyTankController>()) e->ThunderHitted();
    Play(thunderAbilityParticles);
    Play(thunderSound);
    StartRoutine(AbilityButtonReload());
}

// ---- Fireball (tank 3) -------------------------------------------------------------------------------

void BattleController::AbiityFireBall() {
    // Without a muzzle no ball flies, but the animation and the reload still run. The direction is
    // fixed at launch; nothing here steers the ball afterwards.
    if (abilityShootPos) {
        eng::Vec3 from = abilityShootPos->position();
        FireAbilityProjectile(fireBallPrefab, from, AngleFromTo(from, AbilityAimPoint()), 10);
    }
    if (shootAnimator) shootAnimator->SetTrigger("go");
    StartRoutine(AbilityButtonReload());
}

// ---- Shoot rate (tank 4) -----------------------------------------------------------------------------

void BattleController::AbilityShootRate() {
    Play(magicSound);
    float saved = fireRate;  // a second press while the first runs remembers the boosted rate
    fireRate = 0.8f;
    Play(taranAbilityParticles);
    StartRoutine(IncreaseShoot(saved));
    StartRoutine(AbilityButtonReload());
}

// The old rate comes in as an argument because the field already holds the boosted one when this
// runs.
eng::Routine BattleController::IncreaseShoot(float saved) {
    co_await eng::Wait(8);
    fireRate = saved;
    Stop(taranAbilityParticles);
}

// ---- Ricochet armour (tanks 5 and 11) ----------------------------------------------------------------

void BattleController::AbilityRikoshet() {
    Play(magicSound);
    Play(rikoshetAbilityParticles);
    // Has to be read before the next line overwrites it: a chance of 5 becomes 100 for 5 seconds,
    // and RikoshetCorutine then puts the 5 back.
    int saved = rikoshetChance;
    rikoshetChance = 100;
    StartRoutine(RikoshetCorutine(saved));
    StartRoutine(AbilityButtonReload());
}

eng::Routine BattleController::RikoshetCorutine(int saved) {
    co_await eng::Wait(5);
    Stop(rikoshetAbilityParticles);
    rikoshetChance = saved;
}

// ---- Flame thrower (tank 7) --------------------------------------------------------------------------

void BattleController::AbiityFlameThrower() {
    if (flameThrower) flameThrower->SetActive(true);
    // Switches the flame object off again after 6 seconds; the reload is timed separately.
    StartRoutine(flameOn());
    StartRoutine(AbilityButtonReload());
}

eng::Routine BattleController::flameOn() {
    co_await eng::Wait(6);
    if (flameThrower) flameThrower->SetActive(false);
}

// ---- Fire shells (tanks 8 and 11) --------------------------------------------------------------------

void BattleController::AbilityExtraBullet() {
    Play(magicSound);
    activeBulletPrefab = extrabulletPrefab;
    Play(taranAbilityParticles);
    StartRoutine(ExtraBullet());
    StartRoutine(AbilityButtonReload());
}

// Goes back to bulletPrefab rather than to a remembered value, so a repeated use cannot store the
// fire shell as the normal one.
eng::Routine BattleController::ExtraBullet() {
    co_await eng::Wait(8);
    activeBulletPrefab = bulletPrefab;
    Stop(taranAbilityParticles);
}

// ---- Ground wave (tank 9) ----------------------------------------------------------------------------

void BattleController::AbillityHitWave() {
    Play(earthQuakeSound);
    if (cameraShakeAnimator) cameraShakeAnimator->SetTrigger("go");
    Play(hitWaveParticles);
    // An enemy the wave kills leaves the list at once: walk a copy, so the rest are still hit.
    const std::vector<eng::Ref<eng::GameObject>> hit = enemyAttackList;
    // Entries whose object is gone, or that have no EnemyTankController, are passed over.
    for (const auto& r : hit)
        if (eng::GameObject* o = r.get())
            if (auto* e = o->GetComponent<EnemyTankController>()) e->EarthQuakeHitted();
    StartRoutine(AbilityButtonReload());
}

// ---- Meteor shower (tank 10) -------------------------------------------------------------------------

void BattleController::AbillityMeteors() {
    StartRoutine(AbilityButtonReload());
    StartRoutine(ShootMeteors());
}

// Drops six meteors over 6 x 0.44 = 2.64 seconds, reading the tank's position and the aim anew for
// each, so the shower moves along with the fight.
eng::Routine BattleController::ShootMeteors() {
    auto& rnd = engine().random;
    for (int i = 0; i < 6; ++i) {
        co_await eng::Wait(0.44);
        float x = gameObject().position().x;
        // Each starts at height 8, 2 to 8 units ahead of the tank: for a tank at x = 10, between
        // 12 and 18.
        eng::Vec3 from{rnd.F(x + 2, x + 8), 8, 0};
        eng::Vec3 aim = AbilityAimPoint();
        // Only x is scattered; the height stays the target's. With a target at (16, 0) the aim
        // falls between 11 and 21, and a meteor from (14, 8) aimed at (14, 0) gets -90 degrees,
        // straight down.
        aim.x = rnd.F(aim.x - 5, aim.x + 5);
        FireAbilityProjectile(meteorPrefab, from, AngleFromTo(from, aim), 10);
    }
}

}  // namespace game
