#include "platform/effects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/engine.h"
#include "platform/scene.h"

namespace eng {

// ---- ParticleEffect --------------------------------------------------------------------------------

// Every effect below `o`, however deep and however many on one object, each once.
template <class F>
static void ForEachEffectBelow(GameObject& o, F&& f) {
    for (auto* ch : o.children()) {
        for (auto& c : ch->components())
            if (auto* pe = dynamic_cast<ParticleEffect*>(c.get())) f(*pe);
        ForEachEffectBelow(*ch, f);
    }
}

void ParticleEffect::Play(bool withChildren) {
    ++playCount;
    emitting_ = true;
    gameObject().scene().WakeEffect(*this);
    emitTime_ = 0;
    emitAccum_ = 0;
    pendingBurst_ += burst;
    if (particles_.capacity() < static_cast<size_t>(maxParticles)) particles_.reserve(static_cast<size_t>(maxParticles));
    if (withChildren) ForEachEffectBelow(gameObject(), [](ParticleEffect& pe) { pe.Play(false); });
}

void ParticleEffect::Stop(bool withChildren) {
    emitting_ = false;
    pendingBurst_ = 0;
    if (withChildren) ForEachEffectBelow(gameObject(), [](ParticleEffect& pe) { pe.Stop(false); });
}

bool ParticleEffect::IsPlaying() const { return emitting_ || !particles_.empty(); }

void ParticleEffect::Simulate(float dt, Random& rnd, bool drawn) {
    if (playOnAwake) {
        playOnAwake = false;
        Play(false);
    }
    // Age and move. Undrawn, only the ages count: they decide how many live (the cap, idling) and so how
    // many draws the looks stream gives the next emission.
    size_t w = 0;
    if (drawn) {
        for (size_t i = 0; i < particles_.size(); ++i) {
            Particle p = particles_[i];
            p.age += dt;
            if (p.age >= p.life) continue;
            p.vel = p.vel + gravity * dt;
            p.pos = p.pos + p.vel * dt;
            particles_[w++] = p;
        }
    } else {
        // In place up to the first to go, then moved down. By pointer: indexing the member vector made the
        // loop reload it every particle.
        Particle* const first = particles_.data();
        Particle* const end = first + particles_.size();
        Particle* q = first;
        for (; q != end; ++q) {
            const float age = q->age + dt;
            if (age >= q->life) break;
            q->age = age;
        }
        Particle* out = q;
        if (q != end) {
            for (++q; q != end; ++q) {
                const float age = q->age + dt;
                if (age >= q->life) continue;
                *out = *q;
                out->age = age;
                ++out;
            }
        }
        w = static_cast<size_t>(out - first);
    }
    particles_.resize(w);
    if (!emitting_) return;
    int n = pendingBurst_;
    pendingBurst_ = 0;
    if (rate > 0) {
        emitAccum_ += rate * dt;
        int k = static_cast<int>(emitAccum_);
        emitAccum_ -= static_cast<float>(k);
        n += k;
    }
    emitTime_ += dt;
    if (!looping && emitTime_ >= duration) emitting_ = false;
    if (n <= 0 || particles_.size() >= static_cast<size_t>(maxParticles)) return;
    // Undrawn particles never move, so where they start is never read: no walk up the parents for it.
    Vec2 origin{};
    if (drawn && !localSpace) origin = gameObject().position().xy();
    const int room = maxParticles - static_cast<int>(particles_.size());
    if (n > room) n = room;
    for (int i = 0; i < n; ++i) {
        Particle p;
        if (drawn) {
            float ang = (direction + rnd.F(-spread * 0.5f, spread * 0.5f)) * kDeg2Rad;
            float sp = speed + rnd.F(-speedJitter, speedJitter);
            float r = emitRadius > 0 ? rnd.F(0, emitRadius) : 0;
            float ra = rnd.F(0, 6.2831853f);
            p.pos = origin + Vec2{std::cos(ra) * r, std::sin(ra) * r};
            p.vel = {std::cos(ang) * sp, std::sin(ang) * sp};
        } else {
            // The same draws, in the same order, so the stream stays where a drawn game would have it.
            rnd.Skip(emitRadius > 0 ? 4 : 3);
            p.pos = origin;
            p.vel = {};
        }
        p.age = 0;
        // fmax is a call here; the compare gives the same, a NaN draw included.
        const float life = lifetime + rnd.F(-lifetimeJitter, lifetimeJitter);
        p.life = life > 0.05f ? life : 0.05f;
        if (drawn) {
            p.spin = rnd.F(-3, 3);
        } else {
            rnd.Skip(1);
            p.spin = 0;
        }
        particles_.push_back(p);
    }
}

// ---- Animator --------------------------------------------------------------------------------------

void Animator::SetInteger(const std::string& name, int v) {
    auto it = ints_.find(name);
    if (it != ints_.end() && it->second == v) return;
    ints_[name] = v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s=%d", name.c_str(), v);
    stateKey_ = buf;
    clipsSeen_ = static_cast<size_t>(-1);
    time_ = 0;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::SetTrigger(const std::string& name) {
    ++triggerCount;
    auto it = clips.find("trigger:" + name);
    if (it == clips.end()) return;
    oneShot_ = &it->second;
    oneShotTime_ = 0;
}

static AnimKey Sample(const AnimClip& c, float t) {
    if (c.keys.empty()) return {};
    if (t <= c.keys.front().t) return c.keys.front();
    for (size_t i = 1; i < c.keys.size(); ++i) {
        const AnimKey& a = c.keys[i - 1];
        const AnimKey& b = c.keys[i];
        if (t <= b.t) {
            float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1;
            return {u, a.offset + (b.offset - a.offset) * u, a.rotZ + (b.rotZ - a.rotZ) * u,
                    a.scale + (b.scale - a.scale) * u};
        }
    }
    return c.keys.back();
}

// The bits, not the value: a -0 written over a +0 is still a write, as it is for the object.
static bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
static bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
static bool NegZero(float a) { return a == 0 && std::signbit(a); }

void Animator::Tick(float dt) {
    GameObject& o = gameObject();
    const Transform& tr = o.transform();
    const AnimClip* clip = nullptr;
    float t = 0;
    if (oneShot_) {
        oneShotTime_ += dt;
        if (oneShotTime_ >= oneShot_->Duration()) oneShot_ = nullptr;
        else clip = oneShot_, t = oneShotTime_;
    }
    if (!clip && !stateKey_.empty()) {
        if (clipsSeen_ != clips.size()) {
            auto it = clips.find(stateKey_);
            stateClip_ = it == clips.end() ? nullptr : &it->second;
            clipsSeen_ = clips.size();
        }
        if (stateClip_) {
            time_ += dt;
            float d = stateClip_->Duration();
            // fmod gives back any time shorter than the clip as it is: only a lap needs the call.
            if (stateClip_->loop && d > 0 && std::fabs(time_) >= d) time_ = std::fmod(time_, d);
            clip = stateClip_;
            t = time_;
        }
    }
    if (drawnOnly && !engine().renderer) return;
    // No clip over nothing added: x - 0 + 0 is x to the bit but for a -0, which the sum makes +0.
    if (!clip && bare_ && !NegZero(tr.localPosition.x) && !NegZero(tr.localPosition.y) &&
        !NegZero(tr.localPosition.z) && !NegZero(tr.localEuler.z))
        return;
    AnimKey k = clip ? Sample(*clip, t) : AnimKey{};
    // Only the offsets are the animator's: take back the last ones and apply the new, so game code may move
    // or turn the object meanwhile. Each part is written only when its bits change, which is when the
    // object's own setter would have done anything; most clips move one part and leave the others.
    const Vec3 pos = tr.localPosition - applied_.offset + k.offset;
    if (!SameBits(pos, tr.localPosition)) o.SetLocalPosition(pos);
    const float z = tr.localEuler.z - applied_.rotZ + k.rotZ;
    if (!SameBits(z, tr.localEuler.z)) o.SetEuler({tr.localEuler.x, tr.localEuler.y, z});
    // x / 1 * 1 is x to the bit, so an unscaled clip over an unscaled rest needs no division.
    const bool unscaled = applied_.scale.x == 1 && applied_.scale.y == 1 && k.scale.x == 1 && k.scale.y == 1;
    if (!unscaled && applied_.scale.x != 0 && applied_.scale.y != 0) {
        const Vec3 s{tr.localScale.x / applied_.scale.x * k.scale.x, tr.localScale.y / applied_.scale.y * k.scale.y,
                     tr.localScale.z};
        if (!SameBits(s, tr.localScale)) o.SetLocalScale(s);
    }
    applied_ = k;
    bare_ = !clip;
}

// ---- FloatingText ----------------------------------------------------------------------------------

const MethodTable& FloatingText::MethodsOf() {
    static const MethodTable t = [] {
        MethodTable m;
        m.Add("Play", &FloatingText::Play);
        return m;
    }();
    return t;
}

void FloatingText::SetText(const std::string& t) {
    auto* wt = gameObject().GetComponent<WorldText>();
    if (!wt) wt = gameObject().AddComponent<WorldText>();
    wt->text = t;
    wt->color = color;
}

void FloatingText::Play() {
    playing_ = true;
    age_ = 0;
    startX_ = gameObject().position().x;
}

void FloatingText::Update() {
    if (!playing_) return;
    age_ += engine().deltaTime;
    Vec3 p = gameObject().position();
    // Rises and drifts a little, then fades over the last third.
    p.y += riseSpeed * engine().deltaTime * (1.2f - age_ / lifetime);
    p.x = startX_ + std::sin(age_ * 6.0f) * 0.08f;
    gameObject().SetPosition(p);
    if (auto* wt = gameObject().GetComponent<WorldText>()) {
        float fade = age_ > lifetime * 0.66f ? 1 - (age_ - lifetime * 0.66f) / (lifetime * 0.34f) : 1;
        wt->color.a = color.a * Clamp01(fade);
        float pop = age_ < 0.12f ? 0.7f + age_ / 0.12f * 0.5f : 1.2f - Clamp01((age_ - 0.12f) * 4) * 0.2f;
        wt->size = 0.55f * pop;
    }
    if (age_ >= lifetime) {
        playing_ = false;
        scene().Destroy(&gameObject());
    }
}

}  // namespace eng
