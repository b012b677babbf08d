/*
 * Runs a player's tank in the two-player level, the shell it fires and the camera that follows
 * both tanks. SetTank must pick a display before the tank answers its joystick or shot button;
 * from then on Update handles the looks and FixedUpdate the velocity. A shot goes from ShootBullet
 * through a delayed call to MakeShoot, whose shell reports its hit to CooperativeEnemy::Hitted.
 * Damage to the tank goes through its own Hitted, which trades empty health for a heart and calls
 * FinishLevel when none is left.
 */
#include "coop/cooperative_player.h"

#include <string>

#include "coop/coop_parts.h"
#include "coop/coop_rules.h"
#include "coop/cooperative_controller.h"
#include "coop/cooperative_enemy.h"
#include "platform/engine.h"
#include "platform/profile_store.h"

namespace game {

namespace {

void PlayAt(const eng::Ref<eng::ParticleEffect>& fx, eng::Vec3 at) {
    eng::ParticleEffect* p = fx.get();
    if (!p) return;
    p->gameObject().SetPosition(at);
    p->Play();
}

using coop_parts::Play;
using coop_parts::PlayPitched;

void Play(const eng::Ref<eng::AudioSource>& a) {
    if (eng::AudioSource* s = a.get()) s->Play();
}

// The damage number: a little larger for big hits.
void ShowNumber(eng::Scene& s, const eng::Template* prefab, eng::Vec3 at, int d, float baseSize) {
    if (!prefab) return;
    eng::GameObject* o = s.Instantiate(*prefab, at);
    // With d = 200 the factor is 0.8 + 0.5 * 0.2 = 0.9, so a base size of 1.1 gives 0.99.
    if (auto* wt = o->GetComponent<eng::WorldText>())
        wt->size = baseSize * eng::Lerp(0.8f, 1.3f, static_cast<float>(d) / 1000);
    if (auto* ft = o->GetComponent<eng::FloatingText>()) {
        ft->SetText(std::to_string(d));
        ft->Play();
    }
}

using coop_parts::InParents;

}  // namespace

// ---- CooperativePlayer ------------------------------------------------------------------------------

const eng::MethodTable& CooperativePlayer::MethodsOf() {
    // ShootBullet passes three of these names to Invoke as strings, so a renamed entry must be
    // renamed there too.
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("SetTank", &CooperativePlayer::SetTank);
        m.Add("Hitted", &CooperativePlayer::Hitted);
        m.Add("SetDamageText", &CooperativePlayer::SetDamageText);
        m.Add("ShootBullet", &CooperativePlayer::ShootBullet);
        m.Add("MakeShoot", &CooperativePlayer::MakeShoot);
        m.Add("unblockShoot", &CooperativePlayer::unblockShoot);
        m.Add("UnblockMove", &CooperativePlayer::UnblockMove);
        return m;
    }();
    return t;
}

void CooperativePlayer::Start() {
    if (!shootSound) shootSound = gameObject().GetComponent<eng::AudioSource>();
    rb = gameObject().GetComponent<eng::RigidBody2D>();
    const eng::ProfileStore& store = engine().profile;
    dmg = coop::PlayerDmg(store);
    // startHp stays as the full mark: the bar is drawn against it, and Hitted refills hp from it
    // after a lost heart.
    hp = startHp = coop::PlayerHp(store);
    if (FillBar* f = hpFill.get()) f->Set(coop::FillOf(hp, startHp));
}

// True while activeTank points at a display that is switched on. Hitted switches the display off
// with the last heart, so a destroyed tank counts as not chosen and Update leaves it alone.
bool CooperativePlayer::chosen() const {
    if (activeTank < 0 || activeTank >= static_cast<int>(tanks.size())) return false;
    eng::GameObject* t = tanks[static_cast<size_t>(activeTank)].get();
    return t && t->activeSelf();
}

bool CooperativePlayer::facingLeft() const {
    eng::SpriteRenderer* s = tankSprite.get();
    return s && s->gameObject().eulerAngles().y == 180;
}

// The display turns over as a whole, so its turret and muzzle turn with the hull.
void CooperativePlayer::Face(bool left) {
    if (eng::SpriteRenderer* s = tankSprite.get()) {
        eng::Vec3 e = s->gameObject().eulerAngles();
        e.y = left ? 180.0f : 0.0f;
        s->gameObject().SetEuler(e);
    }
}

// An index outside the list changes nothing. The animator, sprite and muzzle are taken from the
// chosen display, whose first child is the point where MakeShoot puts the shell.
void CooperativePlayer::SetTank(int _tank) {
    if (_tank < 0 || _tank >= static_cast<int>(tanks.size())) return;
    activeTank = _tank;
    eng::GameObject* t = tanks[static_cast<size_t>(_tank)].get();
    if (!t) return;
    t->SetActive(true);
    animator = t->GetComponent<eng::Animator>();
    tankSprite = t->GetComponent<eng::SpriteRenderer>();
    shootPos = t->GetChild(0);
}

void CooperativePlayer::Update() {
    if (!chosen()) return;
    eng::VirtualJoystick* js = tankJoystick.get();
    const float h = js ? js->Horizontal() : 0, v = js ? js->Vertical() : 0;
    eng::Animator* a = animator.get();
    eng::ParticleEffect* gas = gasParticles.get();
    if (h != 0 || v != 0) {
        if (a) a->SetInteger("animation", 1);
        // Left needs a clear push: h = -0.3, or a purely vertical move, still faces right. The
        // exhaust runs only while the tank drives facing right.
        if (h < -0.4f) {
            Face(true);
            if (gas) gas->Stop();
        } else {
            Face(false);
            // Asking IsEmitting first keeps a running effect from being started again each frame.
            if (gas && !gas->IsEmitting()) gas->Play();
        }
    } else {
        if (a) a->SetInteger("animation", 0);
        if (gas) gas->Stop();
    }
}

void CooperativePlayer::FixedUpdate() {
    eng::RigidBody2D* body = rb.get();
    if (!body) return;
    // Idle until a tank is chosen, and still once it is destroyed.
    if (!chosen() || hearts <= 0) {
        body->velocity = {};
        return;
    }
    // The velocity is left as it stands; ShootBullet already zeroed it when it set this flag.
    if (moveBlocked) return;
    eng::VirtualJoystick* js = tankJoystick.get();
    const float h = js ? js->Horizontal() : 0, v = js ? js->Vertical() : 0;
    eng::Vec2 vel{h * tankSpeed, v * tankSpeed};
    // The leash stops only the move that widens the gap. With maxLead 12 and a lead of 12.5, vel.x
    // = 6 becomes 0 but vel.x = -6 stays, and vertical movement is untouched. A partner without
    // hearts no longer holds this tank back.
    if (CooperativePlayer* other = partner.get(); other && maxLead > 0 && other->hearts > 0) {
        const float lead = gameObject().position().x - other->gameObject().position().x;
        if ((lead >= maxLead && vel.x > 0) || (lead <= -maxLead && vel.x < 0)) vel.x = 0;
    }
    body->velocity = vel;
}

void CooperativePlayer::OnTriggerEnter(const eng::Contact& c) {
    eng::GameObject* other = c.other.get();
    if (!other || hearts <= 0) return;
    CooperativeController* cc = cooperativeController.get();
    if (c.otherTag == "Coin") {
        if (cc) cc->AddCoins();
        Play(coinSound);
        PlayAt(coinParticles, other->position());
        other->SetActive(false);
    } else if (c.otherTag == "Mine") {
        PlayAt(mineParticles, other->position());
        // The mine's damage is rolled from a range built on this player's own dmg, so a stronger
        // gun also means a different mine hit.
        Hitted(coop::MineRange(dmg).Roll(engine().random));
        other->SetActive(false);
        Play(mineExplosionSound);
    }
}

void CooperativePlayer::OnCollisionEnter(const eng::Contact& c) {
    if (hearts <= 0) return;
    if (c.otherTag == "Enemy") {
        Play(taranSound);
        PlayAt(taranParticles, {c.point.x, c.point.y, 0});
        // Ramming costs the enemy health, while this handler takes none from the player. Two
        // players bumping get just the sound and the effect.
        if (auto* e = InParents<CooperativeEnemy>(c.other.get())) e->Hitted(coop::RamRange(dmg).Roll(engine().random));
    } else if (c.otherTag == "Player") {
        Play(taranSound);
        PlayAt(taranParticles, {c.point.x, c.point.y, 0});
    }
}

// Takes one hit. With startHp 100 and hp 30, a hit of 50 brings hp to -20, costs a heart and
// refills hp to 100; the 20 left over is not carried into the next heart.
void CooperativePlayer::Hitted(int _dmg) {
    if (hearts <= 0) return;  // destroyed: nothing more to lose
    hp -= _dmg;
    if (FillBar* f = hpFill.get()) f->Set(coop::FillOf(hp, startHp));
    SetDamageText(_dmg);
    if (hp > 0) return;
    --hearts;
    // hearts is already lowered, so it indexes the image to drop: going from 3 to 2 drops
    // heartsImages[2]. The range check lets the tank have more hearts than images.
    if (hearts >= 0 && hearts < static_cast<int>(heartsImages.size())) {
        if (eng::GameObject* heart = heartsImages[static_cast<size_t>(hearts)].get()) {
            // It drops off the tank and falls out of the field.
            heart->SetParent(nullptr, true);
            if (auto* body = heart->GetComponent<eng::RigidBody2D>()) {
                // Physics is switched on here so that the heart, now without a parent, can move by
                // itself with a small random sideways kick.
                body->simulated = true;
                body->velocity = {engine().random.F(-2, 2), 5};
            }
            scene().Destroy(heart, 10);
        }
    }
    if (hearts <= 0) {
        // Drops the pending shot and unblock calls, so a tank destroyed between the button press
        // and the shell does not fire.
        StopAllRoutines();
        CancelInvoke();
        if (eng::SpriteRenderer* s = tankSprite.get()) s->gameObject().SetActive(false);
        // Nothing floats over the wreck.
        if (FillBar* f = hpFill.get()) f->gameObject().SetActive(false);
        if (eng::GameObject* m = marker.get()) m->SetActive(false);
        Play(tankDestroyParticles);
        if (eng::ParticleEffect* gas = gasParticles.get()) gas->Stop();
        if (eng::RigidBody2D* body = rb.get()) body->velocity = {};
        // One destroyed tank is enough for this call; the partner's hearts are not looked at. The
        // return after it skips the refill below, so hp stays at zero or less.
        if (CooperativeController* cc = cooperativeController.get()) cc->FinishLevel(false);
        return;
    }
    hp = startHp;
    if (FillBar* f = hpFill.get()) f->Set(coop::FillOf(hp, startHp));
}

void CooperativePlayer::SetDamageText(int _damage) {
    eng::Vec3 at = hitTxtPos ? hitTxtPos->position() : gameObject().position();
    ShowNumber(scene(), hitTextPrefab, at, _damage, 1.1f);
}

// Starts a shot and locks both firing and driving. The press is ignored while a shot is in
// progress, before a tank is chosen and after the last heart.
void CooperativePlayer::ShootBullet() {
    if (shootBlocked || !chosen() || hearts <= 0) return;
    // The shell flies right, so the tank turns that way before it fires.
    Face(false);
    Play(klickSound);
    moveBlocked = true;
    shootBlocked = true;
    if (eng::RigidBody2D* body = rb.get()) body->velocity = {};
    if (eng::Animator* a = animator.get()) {
        a->SetTrigger("shoot");
        a->SetInteger("animation", 0);
    }
    // The shell leaves at 0.5, driving returns at 1.0 and the button at 1.4. The shell thus starts
    // while driving is still locked, and all three calls have run before another press is
    // accepted.
    Invoke("MakeShoot", 0.5f);
    Invoke("unblockShoot", 1.4f);
    Invoke("UnblockMove", 1.0f);
    if (eng::Image* im = shootBtnImage.get()) {
        // Without a pressed sprite the button keeps its picture and just takes the pressed colour.
        if (bulletPressedSprite != eng::kNoSprite) im->sprite = bulletPressedSprite;
        im->color = bulletPressedColor;
    }
    if (eng::Image* im = bulletIndicatorImage.get()) {
        if (IndicatorOff != eng::kNoSprite) im->sprite = IndicatorOff;
        im->fillAmount = 0;
    }
}

// Runs by name from ShootBullet's delay. The sound plays even without a prefab, but shots counts
// only shells really created.
void CooperativePlayer::MakeShoot() {
    if (hearts <= 0) return;
    PlayPitched(engine(), shootSound, 2.1f, 2.9f);
    if (!bulletPrefab) return;
    eng::Vec3 at = shootPos ? shootPos->position() : gameObject().position();
    scene().Instantiate(*bulletPrefab, {at.x, at.y, 0});
    ++shots;
}

// Puts the button and indicator back to their ready look and then accepts presses again.
void CooperativePlayer::unblockShoot() {
    if (eng::Image* im = shootBtnImage.get()) {
        if (bulletNotPressedSprite != eng::kNoSprite) im->sprite = bulletNotPressedSprite;
        im->color = bulletNotPressedColor;
    }
    if (eng::Image* im = bulletIndicatorImage.get()) {
        if (IndicatorOn != eng::kNoSprite) im->sprite = IndicatorOn;
        im->fillAmount = 1;
    }
    shootBlocked = false;
}

void CooperativePlayer::UnblockMove() { moveBlocked = false; }

// ---- CooperativeModeBullet --------------------------------------------------------------------------

const eng::MethodTable& CooperativeModeBullet::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void CooperativeModeBullet::Start() {
    if (!spriteRenderer) spriteRenderer = gameObject().GetComponent<eng::SpriteRenderer>();
    if (!explosionSound) explosionSound = gameObject().GetComponent<eng::AudioSource>();
    // The profile's value replaces the default dmg from the header before the hit range is built
    // on it.
    dmg = coop::PlayerDmg(engine().profile);
}

void CooperativeModeBullet::Update() {
    // speed doubles as the spent flag: at zero or less the shell neither flies nor hits.
    if (speed <= 0) return;
    const float step = speed * engine().deltaTime;
    eng::Vec2 dir = gameObject().Right();
    eng::Vec3 p = gameObject().position();
    gameObject().SetPosition({p.x + dir.x * step, p.y + dir.y * step, p.z});
    // Counts distance flown, not position. At the default speed of 20 and range of 80 a shell that
    // meets nothing is spent after about 4 seconds.
    flown_ += step;
    if (flown_ > range) Spend(missParticles);
}

void CooperativeModeBullet::Spend(const eng::Ref<eng::ParticleEffect>& fx) {
    coop_parts::SpendShell(*this, speed, spriteRenderer, fx, explosionSound, 1.0f);
}

void CooperativeModeBullet::OnTriggerEnter(const eng::Contact& c) {
    if (speed <= 0 || c.otherTag != "Enemy") return;
    // An object tagged Enemy without a CooperativeEnemy still uses up the shell, but nobody is
    // hurt.
    CooperativeEnemy* e = InParents<CooperativeEnemy>(c.other.get());
    Spend(hitParticles);
    if (e) e->Hitted(coop::PlayerBulletRange(dmg).Roll(engine().random));
}

void CooperativeModeBullet::OnBecameInvisible() {
    // The check keeps a shell already spent on a hit from playing the miss effect as well.
    if (speed > 0) Spend(missParticles);
}

// ---- CooperativeModeCamera --------------------------------------------------------------------------

const eng::MethodTable& CooperativeModeCamera::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void CooperativeModeCamera::Start() {
    if (auto* cam = gameObject().GetComponent<eng::Camera>())
        cam->orthographicSize = coop::CameraSize(engine().screenW, engine().screenH);
}

// Glides towards a point 10 ahead of the tanks' midpoint: with tanks at x 4 and 10 the goal is x
// 17, with y held at 0 and z at -10. If either target is gone the camera stays where it is.
void CooperativeModeCamera::FixedUpdate() {
    eng::GameObject* a = target1.get();
    eng::GameObject* b = target2.get();
    if (!a || !b) return;
    const eng::Vec3 goal{0.5f * b->position().x + 0.5f * a->position().x + 10, 0, -10};
    // The fraction is taken anew each step, so the camera slows as it nears the goal; a fixed step
    // of 0.02 gives 0.08.
    gameObject().SetPosition(eng::Slerp(gameObject().position(), goal, 4 * engine().fixedDeltaTime));
}

}  // namespace game
