#pragma once
// Effects: particle systems, animators with integer parameters and triggers, text in the world, and the
// rising damage and heal numbers.
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/sprite.h"

namespace eng {

class Random;

class ParticleEffect : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::ParticleEffect;
    // Look and motion, set by the template.
    SpriteId sprite = kNoSprite;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float startSize = 0.3f, endSize = 0.6f;  // world units
    float lifetime = 0.6f, lifetimeJitter = 0.2f;
    float speed = 2, speedJitter = 1;
    float direction = 90, spread = 360;      // degrees, 90 is up; spread is the full cone
    Vec2 gravity{0, 0};                      // world units per second squared
    float rate = 0;                          // particles per second while playing
    int burst = 0;                           // particles at each Play
    float duration = 0.5f;                   // emission time; looping effects ignore it
    bool looping = false;
    bool playOnAwake = false;  // set before the effect's first frame, or it waits for a Play
    float emitRadius = 0;                    // particles start within this distance of the origin
    int order = 50;
    bool localSpace = false;                 // particles follow the effect's object
    int maxParticles = 128;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);  // stops emitting; live particles fade out
    bool IsPlaying() const;               // emitting or particles alive
    bool IsEmitting() const { return emitting_; }
    int playCount = 0;                    // for tests
    // Undrawn (nothing renders), particles only age: the effect's state and the draws it takes are the same.
    void Simulate(float dt, Random& rnd, bool drawn = true);
    // Nothing to simulate: not emitting, no particle alive, no play waiting. Most pooled effects, most frames.
    bool Idle() const { return !playOnAwake && !emitting_ && particles_.empty(); }

    struct Particle {
        Vec2 pos, vel;
        float age, life, spin;
    };
    const std::vector<Particle, pool::Alloc<Particle>>& particles() const { return particles_; }

private:
    friend class Scene;
    std::vector<Particle, pool::Alloc<Particle>> particles_;
    size_t index_ = 0;  // in the scene's list of effects
    bool emitting_ = false;
    float emitTime_ = 0;
    float emitAccum_ = 0;
    int pendingBurst_ = 0;
};

// A small keyframed move of an object's local transform.
struct AnimKey {
    float t = 0;
    Vec3 offset{};      // added to the rest position
    float rotZ = 0;     // added to the rest rotation
    Vec2 scale{1, 1};   // multiplies the rest scale
};
struct AnimClip {
    std::vector<AnimKey, pool::Alloc<AnimKey>> keys;  // sorted by t
    bool loop = false;
    float Duration() const { return keys.empty() ? 0 : keys.back().t; }
};

// Integer parameters choose a looping state ("animation" = 1: the clip "animation=1"); triggers play a clip
// once ("trigger:Shoot") and return to the state. The animator moves the transform of its own object.
class Animator : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Animator;
    // Set up by the template and only ever added to: the state's clip is looked up again when the state or
    // the number of clips changes, not every tick.
    std::map<std::string, AnimClip, std::less<>, pool::Alloc<std::pair<const std::string, AnimClip>>> clips;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void Tick(float dt);
    int triggerCount = 0;  // for tests
    // It moves only a picture (a pickup's bob): with nothing drawing, its clock runs and the transform
    // waits for the first drawn frame.
    bool drawnOnly = false;

private:
    std::map<std::string, int, std::less<>, pool::Alloc<std::pair<const std::string, int>>> ints_;
    std::string stateKey_;
    const AnimClip* stateClip_ = nullptr;  // clips' entry for stateKey_, as of clipsSeen_ clips
    size_t clipsSeen_ = static_cast<size_t>(-1);
    const AnimClip* oneShot_ = nullptr;
    float time_ = 0, oneShotTime_ = 0;
    AnimKey applied_{};
    bool bare_ = true;  // applied_ is the default key: nothing of ours on the transform
};

// Text drawn in the world, over the sprites.
class WorldText : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::WorldText;
    std::string text;
    float size = 0.6f;  // world units of line height
    Color color;
    int order = 200;
    bool outline = true;
};

// The rising number shown for damage and healing: created from its template, given a text, played; it
// rises, fades and removes itself.
class FloatingText : public Behaviour {
    ENG_BEHAVIOUR(FloatingText)
public:
    float riseSpeed = 1.6f;
    float lifetime = 0.9f;
    Color color{1, 0.3f, 0.2f, 1};
    void SetText(const std::string& t);
    void Play();
    void Update() override;
    bool playing() const { return playing_; }

private:
    float age_ = 0;
    bool playing_ = false;
    float startX_ = 0;
};

}  // namespace eng
