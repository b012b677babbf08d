/*
 * Runs an enemy unit from set-up to loot, plus the howitzer strike it can call down. Start sets
 * health and draws a pattern; the body's view events then lead to Engage, which starts the firing
 * routines once. Hits of every kind end in Hitted, the one place that lowers health and calls Die.
 * Two states steer the rest: an unset animator means the unit is not ready, and the tag "Dead"
 * means it is a wreck. The mode is reached through the player's tank, so without that tank the
 * unit holds fire.
 */
#include "battle/enemy_tank.h"

#include <cmath>
#include <string>

#include "battle/profile_reads.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/profile_store.h"
#include "platform/scene.h"
#include "shell/profile_keys.h"
#include "shell/tags.h"

namespace game {

namespace {

constexpr float kRad2Deg = 57.29578f;

// Points an object's +x along a world angle, whatever its parents' turns and mirroring.
void SetWorldAngle(eng::GameObject& o, float degrees) {
    // The wanted direction is taken into the parent's frame first. Under a parent turned 180
    // degrees about y, world angle 0 becomes (-1, 0), so the local angle is set to 180.
    eng::Vec2 d{std::cos(degrees * eng::kDeg2Rad), std::sin(degrees * eng::kDeg2Rad)};
    if (eng::GameObject* p = o.parent()) d = p->WorldMatrix().Inverse().ApplyDir(d);
    o.SetEuler({0, 0, std::atan2(d.y, d.x) * kRad2Deg});
}

float WorldAngle(const eng::GameObject& o) {
    eng::Vec2 r = o.Right();
    return std::atan2(r.y, r.x) * kRad2Deg;
}

void Play(eng::ParticleEffect* p) {
    // An effect the template leaves unset is skipped, so callers need no check of their own.
    if (p) p->Play();
}
void Play(eng::AudioSource* a) {
    if (a) a->Play();
}

void DisableColliders(eng::GameObject& o) {
    // Goes down through all descendants, but switches off box colliders only.
    for (auto& c : o.components())
        if (auto* box = dynamic_cast<eng::BoxCollider2D*>(c.get())) box->enabled = false;
    for (eng::GameObject* ch : o.children()) DisableColliders(*ch);
}

}  // namespace

const eng::MethodTable& EnemyTankController::MethodsOf() {
    // Built once, on the first call. Invoke finds a method by its name here, so the "Shoot" entry
    // must match the string used in ShootCorutine.
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("Shoot", &EnemyTankController::Shoot);
        m.Add("Hitted", &EnemyTankController::Hitted);
        m.Add("StartBurn", &EnemyTankController::StartBurn);
        m.Add("ThunderHitted", &EnemyTankController::ThunderHitted);
        m.Add("EarthQuakeHitted", &EnemyTankController::EarthQuakeHitted);
        m.Add("Poisoned", &EnemyTankController::Poisoned);
        m.Add("VirusHitted", &EnemyTankController::VirusHitted);
        m.Add("TaranHitted", &EnemyTankController::TaranHitted);
        return m;
    }();
    return t;
}

// The state lives in the object's tag, where other objects can read it too; the player's tank is
// tested the same way in PlayerDown.
bool EnemyTankController::dead() const { return gameObject().tag == "Dead"; }

eng::GameObject* EnemyTankController::Player() const { return player_.get(); }

bool EnemyTankController::PlayerDown() const {
    eng::GameObject* p = Player();
    if (!p || p->tag == "Dead") return true;
    // Once the finish pop-up is up nothing may hurt the player any more.
    EnemyHost* h = Host();
    // A missing host counts as down as well. When this returns false, Player() is therefore not
    // null, and the firing code relies on that.
    return !h || h->HostTargetDown();
}

int EnemyTankController::PlayerDmg() const {
    EnemyHost* h = Host();
    return h ? h->HostPlayerDmg() : 0;
}

EnemyHost* EnemyTankController::Host() const {
    // Looked up anew on each call instead of kept as a pointer, so the host is not used after the
    // tank is gone. The object returned by HostTarget must itself carry the EnemyHost component.
    eng::GameObject* p = Player();
    if (!p) return nullptr;
    for (const auto& c : p->components())
        if (auto* h = dynamic_cast<EnemyHost*>(c.get())) return h;
    return nullptr;
}

// ---- Set-up --------------------------------------------------------------------------------------

void EnemyTankController::Start() {
    EnemyHost* host = FindEnemyHost(scene());
    // A host level of 0 or more wins; a negative one, or no host, means the level from the
    // profile.
    const int L = host && host->HostLevel() >= 0 ? host->HostLevel() : ReadsOf(*this).choosenLevel;
    if (L <= 1) {
        hp = 100;
        bulletSpeed = 8;
        // Lowers the template's own value, so the default 1.2 becomes 1.0. A pattern drawn below
        // may still replace it.
        shootRateMin -= 0.2f;
    } else {
        // Level 2 gives 200 and level 5 gives 350. The sum is done in 64 bits so that a huge level
        // cannot overflow before Saturate sees it.
        hp = Saturate(100 + 50 * int64_t{L});
        bulletSpeed = 10;
    }
    if (host) player_ = host->HostTarget();
    // The body must be the first child. From here on the unit can be hit and can engage.
    if (auto* body = gameObject().GetChild(0)) animator = body->GetComponent<eng::Animator>();
    if (L >= 1 && boss) hp = Saturate(int64_t{hp} * 3);
    // Taken after the boss's tripling, so the bar starts full: a level 2 boss has 600 of 600.
    startHp = hp;
    DrawPattern(L);
    // Has to follow DrawPattern, which may be what turns flameMaker on.
    if (flameMaker && flameThrower) flameThrower->SetActive(true);
    if (hpFill) {
        // Measured while the bar is still at full size; SetHpBar works from these two values every
        // time and so gathers no drift.
        fillRestX_ = hpFill->gameObject().localPosition().x;
        fillHalfWidth_ = hpFill->WorldSizeOf().x * 0.5f;
    }
    SetHpBar();
    if (seenEarly_) Engage();
}

void EnemyTankController::DrawPattern(int L) {
    // A row changes only what it names; the rest keeps the template's values. Ordinary units below
    // level 1 draw nothing.
    auto& rnd = engine().random;
    auto pause = [this](float lo, float hi) {
        shootRateMin = lo;
        shootRateMax = hi;
    };
    auto howitzer = [this](int rate) {
        gaubiza = true;
        gaubizaRateOfFire = rate;
    };
    if (boss && L <= 2) {
        flameMaker = true;  // every row of this table
        switch (rnd.R(0, 3)) {
            case 0:
                pause(1.2f, 1.8f);
                break;
            case 1:
                multiShoot = true;
                pause(2.5f, 3.4f);
                break;
            default:
                howitzer(5);
                break;
        }
    } else if (boss) {
        switch (rnd.R(0, 6)) {
            case 0:
                flameMaker = true;
                pause(0.8f, 1.4f);
                break;
            case 1:
                multiShoot = true;
                pause(1.5f, 2.4f);
                break;
            case 2:
                howitzer(3);
                break;
            case 3:
                flameMaker = multiShoot = true;
                howitzer(5);
                pause(1.5f, 2.4f);
                break;
            case 4:
                break;
            default:
                flameMaker = true;
                howitzer(5);
                pause(1.2f, 2.4f);
                break;
        }
    } else if (L >= 1) {
        switch (rnd.R(0, 14)) {
            case 0:
                flameMaker = true;
                break;
            case 1:
                multiShoot = true;
                break;
            case 2:
                pause(1.2f, 1.4f);
                break;
            case 3:
                howitzer(4);
                break;
            default:
                break;  // ten chances in fourteen: the template as it is
        }
    }
}

// ---- Engagement ------------------------------------------------------------------------------------

void EnemyTankController::OnBecameVisible() {
    if (!animator) {  // seen before its first frame: engage once set up
        seenEarly_ = true;
        return;
    }
    Engage();
}

void EnemyTankController::OnBecameInvisible() {
    // A unit that left the view again before its set-up must not engage from Start.
    seenEarly_ = false;
    if (EnemyHost* h = Host()) h->HostEnemyOutOfView(gameObject());
    if (flameMaker && flameThrower)
        if (auto* a = flameThrower->GetComponent<eng::AudioSource>()) a->Stop();
}

void EnemyTankController::Engage() {
    if (dead()) return;
    // Reported on every entry into view, unlike the routines below, which isShooting lets start
    // only once. They go on running while the unit is off screen.
    if (EnemyHost* h = Host()) h->HostEnemyInView(gameObject());
    // The flame roars only while it is on screen: off screen it would drown the battle.
    if (flameMaker && flameThrower)
        if (auto* a = flameThrower->GetComponent<eng::AudioSource>(); a && !a->isPlaying()) a->Play();
    if (isShooting) return;
    if (boss) Play(bossSound);
    StartRoutine(ShootCorutine());
    if (gaubiza) StartRoutine(GaubizzaCorutine());
    isShooting = true;
}

// ---- Shooting ------------------------------------------------------------------------------------

// Runs until the unit dies. While the player is down (between a destruction and a continue) the unit
// holds its fire and keeps waiting, so the field fights again after a revival.
eng::Routine EnemyTankController::ShootCorutine() {
    auto& rnd = engine().random;
    while (!dead()) {
        // The wait comes first, so even the opening shot is delayed, and a round skipped because
        // the player is down still passes time.
        co_await eng::Wait(rnd.F(shootRateMin, shootRateMax));
        if (dead()) co_return;
        eng::GameObject* player = Player();
        if (PlayerDown()) continue;
        eng::Animator* anim = animator;
        if (boss && shootBarell1Pos && shootBarell2Pos) {
            bool first = rnd.R(0, 2) == 0;
            // Shoot uses this muzzle 0.1 seconds later, so shootPos must stay unchanged until
            // then.
            shootPos = first ? shootBarell1Pos : shootBarell2Pos;
            anim = first ? ShootAnimator1 : ShootAnimator2;
        }
        // Turn first, then aim: the muzzle turns with the unit, so an aim taken before a turn would point
        // away from the player.
        Face(player);
        AimAt(player->position().xy());
        if (anim) anim->SetTrigger("shoot");
        Invoke("Shoot", 0.1f);
    }
}

void EnemyTankController::Face(eng::GameObject* player) {
    // At rest the unit faces left. A player straight above or below counts as being on the right.
    bool right = gameObject().position().x <= player->position().x;
    gameObject().SetEuler({0, right ? 180.0f : 0.0f, 0});
    // The health bar turns back, so it always drains toward its left end.
    if (hpFill)
        if (eng::GameObject* bar = hpFill->gameObject().parent()) bar->SetEuler({0, right ? 180.0f : 0.0f, 0});
    // Particles fly in world directions: point the jet where the unit now looks.
    if (flameThrower)
        if (auto* jet = flameThrower->GetComponent<eng::ParticleEffect>()) jet->direction = right ? 0.0f : 180.0f;
}

void EnemyTankController::AimAt(eng::Vec2 point) {
    if (!shootPos) return;
    eng::Vec2 d = point - shootPos->position().xy();
    SetWorldAngle(*shootPos, std::atan2(d.y, d.x) * kRad2Deg);
}

void EnemyTankController::Shoot() {
    // Checked again because unit or player may have fallen in the 0.1 seconds since the shot was
    // ordered.
    if (dead() || PlayerDown() || !shootPos) return;
    Play(shootSound);
    if (shootParticles) {
        // At the muzzle, whichever way the unit faces.
        eng::Vec3 m = shootPos->position();
        shootParticles->gameObject().SetPosition({m.x, m.y, 0});
        shootParticles->direction = WorldAngle(*shootPos);
        shootParticles->Play();
    }
    FireShell();
    if (multiShoot) {
        // The first shell keeps the aim taken before the delay; these two aim 2 above and 2 below
        // where the player is now. At a distance of 10 on level ground that spreads them by about
        // 11 degrees each way. The muzzle stays on the last aim until the next round turns it.
        eng::Vec3 p = Player()->position();
        AimAt({p.x, p.y + 2});
        FireShell();
        AimAt({p.x, p.y - 2});
        FireShell();
    }
}

void EnemyTankController::FireShell() {
    if (!bulletRbPrefab) return;
    eng::Vec3 at = shootPos->position();
    eng::GameObject* b = scene().Instantiate(*bulletRbPrefab, {at.x, at.y, 0}, {0, 0, WorldAngle(*shootPos)});
    // Velocity and sprite angle both come from the muzzle's direction, so the shell flies the way
    // it points.
    if (auto* rb = b->GetComponent<eng::RigidBody2D>()) rb->velocity = shootPos->Right() * bulletSpeed;
}

// Draws its interval once; a strike lands where the player stands when it falls due.
eng::Routine EnemyTankController::GaubizzaCorutine() {
    const int g = gaubizaRateOfFire;
    // The upper bound is excluded and g / 2 is whole: a rate of 3 always gives 3 seconds, 4 gives
    // 4 or 5, and 5 gives 5 or 6.
    const float s = static_cast<float>(engine().random.R(g, g + g / 2));
    while (!dead()) {
        co_await eng::Wait(s);
        if (dead()) co_return;
        if (PlayerDown() || !gaubizaPrefab) continue;
        eng::Vec3 p = Player()->position();
        scene().Instantiate(*gaubizaPrefab, {p.x, p.y, 0});
    }
}

// ---- Hits ----------------------------------------------------------------------------------------

void EnemyTankController::OnTriggerEnter(const eng::Contact& c) {
    eng::GameObject* other = c.other.get();
    if (!other || dead() || !animator) return;
    auto& rnd = engine().random;
    const int pd = PlayerDmg();
    // Each projectile hurts once, however long it stays in contact.
    auto once = [this, other] {
        if (lastBullet == other) return false;
        lastBullet = other;
        return true;
    };
    switch (TagOf(c.otherTag)) {
    case Tag::PlayerBullet: {
        if (!once()) break;
        // From half to just under one and a half times the base: a base of 20 gives 10 to 29. The
        // draw is also the basis of the electric and fire hits below.
        int d = rnd.R(pd - pd / 2, pd + pd / 2);
        bool extra = other->name == "ExtraBullet(Clone)";
        // With a base of 20 an extra shell deals 25 to 34, so never less than the base.
        Hitted(extra ? pd + d / 2 : d);
        if (extra) StartBurn();
        // The hit above may have killed the unit, and a wreck must start no new routine. A draw of
        // 20 adds a second hit of 5 to 14.
        if ((Host() && Host()->HostElectricBullet()) && !dead())
            StartRoutine(DelayedHitElectricCorutine(rnd.R(d - d / 2, d + d / 2) / 2));
        if ((Host() && Host()->HostFireBullet()) && !dead())
            StartRoutine(DelayedHitFireCorutine(rnd.R(d - d / 2, d + d / 2) / 2));
        break;
    }
    case Tag::Envi:
        if (dead()) break;
        Hitted(pd / 10);
        Play(hittedParticles);
        Play(hittedSound);
        if (smokeEnviParticles) {
            smokeEnviParticles->gameObject().SetPosition(other->position());
            smokeEnviParticles->Play();
        }
        // The obstacle is used up by the collision, so this case needs no once().
        scene().Destroy(other);
        break;
    case Tag::FireBall:
        if (once()) Hitted(rnd.R(pd - pd / 2, pd + pd / 2));
        break;
    case Tag::Meteor:
        if (once()) Hitted(rnd.R(pd / 2 - 4, pd / 2 + 4));
        break;
    case Tag::Riffle:
        // Whole-number division would give 0 for a base under 20, hence the floor of 1; a base of
        // 60 gives 3.
        if (once()) Hitted(pd <= 20 ? 1 : pd / 20);
        break;
    case Tag::DmgZone:
        // The zone deals no damage of its own; the burn does, and staying inside does not stack
        // it.
        StartBurn();
        break;
    default:
        break;
    }
}

void EnemyTankController::Hitted(int _dmg) {
    // Late hits on a wreck end here, which also keeps Die from running twice.
    if (dead() || !animator) return;
    hp -= _dmg;
    BurnBulletChance();
    SetDamageText(_dmg);
    SetHpBar();
    if (hp <= 0) Die();
}

void EnemyTankController::Die() {
    // Tagged before anything else, so that whatever the host does on the kill already finds the
    // unit dead and cannot hit it again.
    gameObject().tag = "Dead";
    if (EnemyHost* h = Host()) h->HostEnemyKilled(gameObject());
    // Ends firing, burning and pending delayed hits together.
    StopAllRoutines();
    animator->gameObject().SetActive(false);
    if (hpFill)
        if (eng::GameObject* bar = hpFill->gameObject().parent()) bar->SetActive(false);
    Play(tankDestroyParticles);
    if (flameMaker && flameThrower) {
        if (auto* a = flameThrower->GetComponent<eng::AudioSource>()) a->Stop();
        flameThrower->SetActive(false);
    }
    SetDrop();
    // The wreck stays for 4 seconds so that its explosion can play out, which is why its body,
    // bar, flame and colliders are switched off one by one.
    scene().Destroy(&gameObject(), 4);
    Play(explosionSound);
    if (burnParicles) burnParicles->gameObject().SetActive(false);
    DisableColliders(gameObject());
}

void EnemyTankController::SetHpBar() {
    if (!hpFill || startHp <= 0) return;
    float f = eng::Clamp01(static_cast<float>(hp) / static_cast<float>(startHp));
    eng::GameObject& o = hpFill->gameObject();
    eng::Transform t = o.transform();
    // Shrinks toward its left end.
    t.localScale.x = f;
    // The centre moves left by half of the lost width. With a half width of 2 and a rest position
    // of 0, half health puts it at -1 with scale 0.5, so the left end stays at -2.
    t.localPosition.x = fillRestX_ - fillHalfWidth_ * (1 - f);
    o.SetTransform(t);
}

void EnemyTankController::SetDamageText(int _damage) {
    if (!hitTxtParticlesPrefab) return;
    eng::Vec3 at = hitTxtPos ? hitTxtPos->position() : gameObject().position();
    eng::GameObject* o = scene().Instantiate(*hitTxtParticlesPrefab, at);
    if (auto* ft = o->GetComponent<eng::FloatingText>()) {
        // Shows the damage dealt, even when it exceeds the health that was left.
        ft->SetText(std::to_string(_damage));
        ft->Play();
    }
}

// ---- Burning and the delayed hits ------------------------------------------------------------------

void EnemyTankController::BurnBulletChance() {
    // A chance of 5 means the draws 0 to 4 out of 100. Hitted calls this on every hit, burn ticks
    // included, but a burning unit makes no draw.
    if (!isBurning && engine().random.R(0, 100) < (Host() ? Host()->HostBurnChance() : 5)) StartBurn();
}

void EnemyTankController::StartBurn() {
    // A wreck does not catch fire again.
    if (isBurning || dead() || !animator) return;
    isBurning = true;
    StartRoutine(BurnCorutine());
}

eng::Routine EnemyTankController::BurnCorutine() {
    Play(burnParicles);
    // Up to six ticks, the first after one second. The base damage is read anew at each tick; a
    // base of 60 gives 5 to 14 per tick.
    for (int tick = 0; tick < 6 && hp > 0; ++tick) {
        co_await eng::Wait(1);
        const int pd = PlayerDmg();
        Hitted(engine().random.R(pd / 6 - pd / 12, pd / 6 + pd / 12));
    }
    if (burnParicles) burnParicles->Stop();
    isBurning = false;
}

eng::Routine EnemyTankController::DelayedHitElectricCorutine(int _dmg) {
    co_await eng::Wait(0.5);
    Hitted(_dmg);
    Play(electricDMGParticles);
    Play(electricSound);
}

eng::Routine EnemyTankController::DelayedHitFireCorutine(int _dmg) {
    co_await eng::Wait(0.5);
    Hitted(_dmg);
    Play(hittedParticles);
    Play(hittedSound);
}

eng::Routine EnemyTankController::DelayedHit(int _dmg) {
    co_await eng::Wait(0.5);
    Hitted(_dmg);
    Play(hittedSound);
}

void EnemyTankController::ThunderHitted() {
    const int pd = PlayerDmg();
    Hitted(engine().random.R(pd - pd / 2, pd + pd / 2));
}

void EnemyTankController::EarthQuakeHitted() {
    // Hitted and StartBurn have this check themselves; it is repeated so that the sound does not
    // play on a wreck.
    if (dead() || !animator) return;
    const int pd = PlayerDmg();
    Hitted(engine().random.R(pd - pd / 2, pd + pd / 2));
    StartBurn();
    Play(hittedSound);
}

void EnemyTankController::Poisoned() {
    if (dead() || !animator) return;
    const int pd = PlayerDmg();
    // The damage is drawn now but lands half a second later, and is dropped if the unit dies in
    // between.
    StartRoutine(DelayedHit(engine().random.R(pd - pd / 2, pd + pd / 2)));
}

void EnemyTankController::VirusHitted() {
    const int pd = PlayerDmg();
    // About half a normal hit: a base of 20 gives 5 to 14.
    Hitted(engine().random.R(pd / 2 - pd / 4, pd / 2 + pd / 4));
    StartBurn();
}

void EnemyTankController::TaranHitted(int _dmgTaran) { Hitted(_dmgTaran); }

// ---- Loot ----------------------------------------------------------------------------------------

void EnemyTankController::Drop(const eng::Template* t, int count) {
    if (!t) return;
    eng::Vec3 at = gameObject().position();
    for (int i = 0; i < count; ++i) scene().Instantiate(*t, {at.x, at.y, 0});
}

void EnemyTankController::SetDrop() {
    auto& rnd = engine().random;
    Drop(energyPrefab);
    if (boss) {
        Drop(healDropPrefab, 3);
        Drop(coinPrefab, 4);
        Drop(gemsPrefab);
        Drop(partsPrefab, 2);
        return;
    }
    // The draw is made only when the tank is hurt, so the chance is one in two then and none
    // otherwise.
    if (Host() && Host()->HostTankHurt() && rnd.R(0, 2) == 0)
        Drop(healDropPrefab);
    // An extra coin, one time in three, on top of the certain one on the next line.
    if (Host() && Host()->HostDropsCoins() && rnd.R(0, 3) == 0) Drop(coinPrefab);
    Drop(coinPrefab);
    if (rnd.R(0, 44) == 0) Drop(gemsPrefab);
    if (rnd.R(0, 5) == 0) Drop(partsPrefab);
}

// ---- The body's view -------------------------------------------------------------------------------

const eng::MethodTable& EnemyBodyController::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void EnemyBodyController::OnBecameVisible() {
    // The controller sits on the parent, while the view events arrive at the body, which has the
    // sprite.
    if (eng::GameObject* p = gameObject().parent())
        if (auto* e = p->GetComponent<EnemyTankController>()) e->OnBecameVisible();
}

void EnemyBodyController::OnBecameInvisible() {
    if (eng::GameObject* p = gameObject().parent())
        if (auto* e = p->GetComponent<EnemyTankController>()) e->OnBecameInvisible();
}

// ---- Howitzer strike -------------------------------------------------------------------------------

const eng::MethodTable& GaubizaController::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void GaubizaController::Start() { StartRoutine(Strike()); }

eng::Routine GaubizaController::Strike() {
    // Off during the warning, so that the marked ground does not burn anyone before the blast.
    if (strikeArea) strikeArea->SetActive(false);
    if (marker) marker->SetActive(true);
    Play(whistleSound);
    const double start = engine().time;
    // The shell falls onto the marker while the warning lasts.
    for (;;) {
        float t = static_cast<float>(engine().time - start) / warnTime;
        if (t >= 1) break;
        // Falls faster and faster: with the defaults, halfway through the 1.1 seconds the shell is
        // still at 5.25 of its 7 units.
        if (shell) shell->SetLocalPosition({0, dropHeight * (1 - t * t), 0});
        co_await eng::NextFrame();
    }
    if (marker) marker->SetActive(false);
    if (shell) shell->SetActive(false);
    if (strikeArea) strikeArea->SetActive(true);
    if (scorch) scorch->SetActive(true);
    Play(blastParticles);
    Play(debrisParticles);
    Play(blastSound);
    co_await eng::Wait(blastTime);
    // Only the blast itself burns; the crater left behind is just a picture.
    if (strikeArea) strikeArea->SetActive(false);
    // The crater fades, then the strike is gone.
    auto* mark = scorch ? scorch->GetComponent<eng::SpriteRenderer>() : nullptr;
    // Fades from the sprite's own alpha, so a mark that starts at 0.5 is at 0.25 after one second.
    // Without a mark the two seconds still pass before the object is destroyed.
    const float fade = 2.0f, alpha = mark ? mark->color.a : 1;
    const double faded = engine().time;
    for (float t = 0; t < 1; t = static_cast<float>(engine().time - faded) / fade) {
        if (mark) mark->color.a = alpha * (1 - t);
        co_await eng::NextFrame();
    }
    scene().Destroy(&gameObject());
}

}  // namespace game
