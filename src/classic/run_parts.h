#pragma once
// What the classic run and the quick run do alike, so they keep doing it alike.
#include <string>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sprite.h"

namespace game::run_parts {

inline void Play(const eng::Ref<eng::AudioSource>& a) {
    if (a) a->Play();
}

inline void Show(const eng::Ref<eng::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// A burst kept in the scene, moved to where something happened.
inline void BurstAt(const eng::Ref<eng::ParticleEffect>& p, eng::Vec3 at) {
    if (!p) return;
    p->gameObject().SetPosition(at);
    p->Play();
}

// The tank's look while it drives: idle or rolling, facing its way, exhaust only going forward. A tank with
// a sight shows it once it heads forward.
inline void DriveLook(float h, float v, eng::Animator* animator, eng::SpriteRenderer* tankSprite,
                      eng::ParticleEffect* gas, const eng::Ref<eng::GameObject>& aim = {}) {
    if (h == 0 && v == 0) {
        if (animator) animator->SetInteger("animation", 0);
        if (gas) gas->Stop();
        return;
    }
    if (animator) animator->SetInteger("animation", 1);
    if (h < -0.4f) {
        if (tankSprite) tankSprite->flipX = true;
        if (gas) gas->Stop();
    } else {
        if (tankSprite) tankSprite->flipX = false;
        Show(aim, true);
        if (gas && !gas->IsEmitting()) gas->Play();
    }
}

// A damage number rising from `at`, larger for larger hits.
inline void RiseNumber(eng::Scene& s, const eng::Template& prefab, eng::Vec3 at, int damage, float size) {
    if (!prefab.build) return;
    eng::GameObject* o = s.Instantiate(prefab, at);
    if (auto* wt = o->GetComponent<eng::WorldText>()) wt->size *= size;
    if (auto* ft = o->GetComponent<eng::FloatingText>()) {
        ft->SetText(std::to_string(damage));
        ft->Play();
    }
}

}  // namespace game::run_parts
