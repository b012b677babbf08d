#pragma once
// What the two-player tanks, enemies and shells do alike.
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace game::coop_parts {

inline void Play(const eng::Ref<eng::ParticleEffect>& fx) {
    if (eng::ParticleEffect* p = fx.get()) p->Play();
}

inline void PlayPitched(eng::Engine& e, const eng::Ref<eng::AudioSource>& a, float lo, float hi) {
    if (eng::AudioSource* s = a.get()) {
        s->pitch = e.random.F(lo, hi);
        s->Play();
    }
}

// Hits land on a part of a tank or an enemy: the one it belongs to is up the parents.
template <class T>
T* InParents(eng::GameObject* o) {
    for (; o; o = o->parent())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

// A spent shell neither moves, nor shows, nor hits again; it goes once its burst has played.
inline void SpendShell(eng::Component& shell, float& speed, const eng::Ref<eng::SpriteRenderer>& sprite,
                       const eng::Ref<eng::ParticleEffect>& fx, const eng::Ref<eng::AudioSource>& boom,
                       float goAfter) {
    speed = 0;
    for (auto& c : shell.gameObject().components())
        if (auto* box = dynamic_cast<eng::BoxCollider2D*>(c.get())) box->enabled = false;
    if (eng::SpriteRenderer* s = sprite.get()) s->enabled = false;
    Play(fx);
    PlayPitched(shell.engine(), boom, 0.8f, 1.3f);
    shell.scene().Destroy(&shell.gameObject(), goAfter);
}

}  // namespace game::coop_parts
