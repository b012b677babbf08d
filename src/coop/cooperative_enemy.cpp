/*
 * Drives the enemies of the two-player level and the shells they fire. A player's contact wakes an
 * enemy once; from then on a routine waits, triggers the recoil and calls Shoot a moment later,
 * which picks a tank and aims a shell at where it stands. Damage goes through Hitted, whether from
 * a direct hit or a burn tick, and Hitted also carries out the death. An enemy counts as dead once
 * its sprite is off, and a shell as spent once its speed is 0; the other methods test these before
 * acting.
 */
#include "coop/cooperative_enemy.h"

#include <cmath>
#include <string>

#include "coop/coop_parts.h"
#include "coop/coop_rules.h"
#include "coop/cooperative_controller.h"
#include "coop/cooperative_player.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace game {

namespace {

using coop_parts::Play;
using coop_parts::PlayPitched;

CooperativePlayer* PlayerOf(eng::GameObject* o) { return coop_parts::InParents<CooperativePlayer>(o); }

// Switches off the box colliders of o and its descendants, but skips `keep` with its whole
// subtree, so the coins below it can still be touched.
void DisableBoxes(eng::GameObject& o, const eng::GameObject* keep) {
    if (&o == keep) return;
    for (auto& c : o.components())
        if (auto* box = dynamic_cast<eng::BoxCollider2D*>(c.get())) box->enabled = false;
    for (eng::GameObject* ch : o.children()) DisableBoxes(*ch, keep);
}

}  // namespace

// ---- CooperativeEnemy -------------------------------------------------------------------------------

const eng::MethodTable& CooperativeEnemy::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("Hitted", &CooperativeEnemy::Hitted);
        m.Add("SetDamageText", &CooperativeEnemy::SetDamageText);
        m.Add("Shoot", &CooperativeEnemy::Shoot);
        m.Add("FireBulletHitted", &CooperativeEnemy::FireBulletHitted);
        return m;
    }();
    return t;
}

void CooperativeEnemy::Start() {
    if (!shootSound) shootSound = gameObject().GetComponent<eng::AudioSource>();
    if (!spriteRenderer) spriteRenderer = gameObject().GetComponentInChildren<eng::SpriteRenderer>();
    if (!animator) animator = gameObject().GetComponentInChildren<eng::Animator>();
    const eng::ProfileStore& store = engine().profile;
    dmg = coop::EnemyDmg(store);
    hp = startHp = coop::EnemyHp(store);
    // Tanks assigned beforehand are kept; the scene is searched only when the list is empty.
    if (playersTanks.empty())
        for (auto& o : scene().objects())
            if (o->GetComponent<CooperativePlayer>()) playersTanks.emplace_back(o.get());
    if (FillBar* f = hpFill.get()) f->Set(coop::FillOf(hp, startHp));
    // Contacts and hits are ignored until this is set, so none can act on health that has not been
    // read yet.
    ready_ = true;
}

// The sprite's enabled flag is the only record of death. An enemy without a sprite counts as dead
// and neither shoots nor takes damage.
bool CooperativeEnemy::dead() const {
    eng::SpriteRenderer* s = spriteRenderer.get();
    return !s || !s->enabled;
}

void CooperativeEnemy::OnTriggerEnter(const eng::Contact& c) {
    if (c.otherTag != "Player" || shooting || !ready_ || dead()) return;
    // Woken once: later contacts, and the other tank's, start nothing more.
    shooting = true;
    ++shootingRoutines;
    StartRoutine(ShootingRoutine());
}

void CooperativeEnemy::OnCollisionEnter(const eng::Contact& c) {
    if (c.otherTag != "Player" || !ready_ || dead()) return;
    // With the default damage of 7 the base is 3 and the spread 2, so a ram costs the player 1 to
    // 4.
    if (CooperativePlayer* p = PlayerOf(c.other.get())) p->Hitted(coop::EnemyBodyRange(dmg).Roll(engine().random));
}

eng::Routine CooperativeEnemy::ShootingRoutine() {
    for (;;) {
        if (dead() || CooperativeController::gameIsOver) co_return;
        co_await eng::Wait(engine().random.F(1.6f, 3.2f));
        if (eng::Animator* a = animator.get()) a->SetTrigger("shoot");
        // The shell leaves at the recoil's kick.
        Invoke("Shoot", shootDelay);
    }
}

void CooperativeEnemy::Shoot() {
    // Checked again because the level may have ended during the delay since the routine's own
    // check.
    if (dead() || CooperativeController::gameIsOver || !bulletPrefab) return;
    PlayPitched(engine(), shootSound, 2.1f, 2.9f);
    // Picks 0 or 1. If the list has no tank at that index the target stays null, and the shell
    // flies straight to the left.
    const int pick = engine().random.R(0, 2);
    eng::GameObject* target =
        pick < static_cast<int>(playersTanks.size()) ? playersTanks[static_cast<size_t>(pick)].get() : nullptr;
    // It turns to the tank it shoots at, should that one have got past it; the gun turns with it.
    const bool right = target && target->position().x > gameObject().position().x;
    if (eng::SpriteRenderer* s = spriteRenderer.get()) s->flipX = !right;
    if (eng::GameObject* m = shootPos.get()) {
        eng::Vec3 p = m->localPosition();
        // The sign is set from the absolute value, so the gun ends on the proper side however
        // often the enemy turns.
        p.x = right ? std::fabs(p.x) : -std::fabs(p.x);
        m->SetLocalPosition(p);
        if (auto* flash = m->GetComponentInChildren<eng::ParticleEffect>()) {
            flash->direction = right ? 0.0f : 180.0f;
            flash->Play();
        }
    }
    // Read after the turn, so the shell leaves from the gun's new side.
    eng::Vec3 at = shootPos ? shootPos->position() : gameObject().position();
    eng::GameObject* b = scene().Instantiate(*bulletPrefab, {at.x, at.y, 0});
    if (auto* eb = b->GetComponent<CooperativeModeEnemyBullet>()) {
        if (target) eb->Aim(target->position().xy());
        else eb->Aim({at.x - 30, at.y});  // no tank to aim at: straight ahead
    }
}

void CooperativeEnemy::Hitted(int _dmg) {
    if (!ready_ || dead()) return;
    hp -= _dmg;
    if (FillBar* f = hpFill.get()) f->Set(coop::FillOf(hp, startHp));
    SetDamageText(_dmg);
    // Every tick is a hit that may light another burn: on a sturdy enemy the fires would multiply without
    // end, so only so many burn at once.
    if (engine().random.R(0, 4) == 0 && burns_ < kMaxBurns) StartRoutine(BurnRoutine());
    if (hp > 0) return;
    // Death.
    PlayPitched(engine(), explosionSound ? explosionSound : shootSound, 0.8f, 1.3f);
    // Ends the shooting and the burns, while CancelInvoke drops a shot still waiting for its
    // delay.
    StopAllRoutines();
    CancelInvoke();
    // From here on dead() is true, so later hits return early and the kill is counted once.
    if (eng::SpriteRenderer* s = spriteRenderer.get()) s->enabled = false;
    ++CooperativeController::kills;
    if (FillBar* f = hpFill.get()) f->gameObject().SetActive(false);
    Play(tankDestroyParticles);
    if (eng::ParticleEffect* fire = fireParticles.get()) fire->gameObject().SetActive(false);
    // The wreck no longer blocks or takes hits, but the coins keep their colliders.
    DisableBoxes(gameObject(), coinHolder.get());
    if (!tower)
        if (eng::GameObject* coins = coinHolder.get()) coins->SetActive(true);
}

// Deals one tick a second, six in all, since c is tested after the increment. With damage 7 a tick
// rolls 2 - 1 up to but not including 2 + 1, so 1 or 2. Each tick goes through Hitted and can thus
// kill the enemy or light another burn.
eng::Routine CooperativeEnemy::BurnRoutine() {
    ++burns_;
    Play(fireParticles);
    for (int c = 0;;) {
        if (hp <= 0) break;
        co_await eng::Wait(1);
        ++c;
        Hitted(coop::BurnTickRange(dmg).Roll(engine().random));
        if (c > 5) break;
    }
    // The flames die down with the last burn.
    if (--burns_ == 0 && !dead())
        if (eng::ParticleEffect* fire = fireParticles.get()) fire->Stop();
}

// Lights a burn without the one-in-four roll, yet under the same cap; the damage comes from its
// ticks.
void CooperativeEnemy::FireBulletHitted() {
    if (burns_ < kMaxBurns) StartRoutine(BurnRoutine());
}

void CooperativeEnemy::SetDamageText(int _damage) {
    if (!hitTextPrefab) return;
    eng::Vec3 at = hitTxtPos ? hitTxtPos->position() : gameObject().position();
    eng::GameObject* o = scene().Instantiate(*hitTextPrefab, at);
    if (auto* wt = o->GetComponent<eng::WorldText>())
        wt->size *= eng::Lerp(0.8f, 1.3f, static_cast<float>(_damage) / 1000);
    if (auto* ft = o->GetComponent<eng::FloatingText>()) {
        ft->SetText(std::to_string(_damage));
        ft->Play();
    }
}

// ---- CooperativeModeEnemyBullet ---------------------------------------------------------------------

const eng::MethodTable& CooperativeModeEnemyBullet::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void CooperativeModeEnemyBullet::Start() {
    if (!spriteRenderer) spriteRenderer = gameObject().GetComponentInChildren<eng::SpriteRenderer>();
    if (!explosionSound) explosionSound = gameObject().GetComponent<eng::AudioSource>();
    dmg = coop::EnemyBulletDmg(engine().profile);
}

// Fixes the point once. The shell does not follow the tank, so a player who moves away in time is
// missed.
void CooperativeModeEnemyBullet::Aim(eng::Vec2 point) {
    targetPoint = point;
    aimed = true;
    // The shell points where it flies.
    eng::Vec2 d = point - gameObject().position().xy();
    // The factor turns radians into degrees: a target straight to the left gives 180. With no
    // distance there is no direction, and the rotation stays.
    if (d.x != 0 || d.y != 0) gameObject().SetEuler({0, 0, std::atan2(d.y, d.x) * 57.2957795f});
}

void CooperativeModeEnemyBullet::Update() {
    // SpendShell sets the speed to 0, so a spent shell stays put until it is destroyed.
    if (speed <= 0) return;
    age_ += engine().deltaTime;
    // Never aimed: it has nowhere to go, so it goes.
    if (!aimed) {
        if (age_ > 3) Spend(missParticles);
        return;
    }
    eng::Vec3 p = gameObject().position();
    eng::Vec3 next = eng::MoveTowards({p.x, p.y, 0}, {targetPoint.x, targetPoint.y, 0}, speed * engine().deltaTime);
    gameObject().SetPosition(next);
    const float dx = next.x - targetPoint.x, dy = next.y - targetPoint.y;
    // MoveTowards does not overshoot, so the shell lands on the point itself; the squared limit
    // leaves room for a rounding error of 0.00001.
    if (dx * dx + dy * dy < 1e-10f) Spend(missParticles);
}

void CooperativeModeEnemyBullet::Spend(const eng::Ref<eng::ParticleEffect>& fx) {
    coop_parts::SpendShell(*this, speed, spriteRenderer, fx, explosionSound, 3);
}

void CooperativeModeEnemyBullet::OnTriggerEnter(const eng::Contact& c) {
    if (speed <= 0 || c.otherTag != "Player") return;
    CooperativePlayer* p = PlayerOf(c.other.get());
    // The shell is spent on any object tagged as player, even if no CooperativePlayer is found up
    // its parents; damage needs one.
    Spend(hitParticles);
    // A shell value of 10 has a spread of 3 and takes 7 to 12.
    if (p) p->Hitted(coop::EnemyBulletRange(dmg).Roll(engine().random));
}

}  // namespace game
