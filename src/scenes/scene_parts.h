#pragma once
// Small object helpers every level builder uses: a picture, a box, a burst of particles, a looping bob.
#include <initializer_list>
#include <string>

#include "platform/effects.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace game::scenes {

inline eng::SpriteRenderer* AddSprite(eng::GameObject* o, const std::string& sprite, int order, bool ySort = false) {
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sprite = eng::Sprites::Get(sprite);
    r->order = order;
    r->ySort = ySort;
    return r;
}

inline eng::BoxCollider2D* AddBox(eng::GameObject* o, eng::Vec2 size, eng::Vec2 offset = {}, bool trigger = false) {
    auto* c = o->AddComponent<eng::BoxCollider2D>();
    c->size = size;
    c->offset = offset;
    c->isTrigger = trigger;
    return c;
}

// A burst on its own child; room for two bursts and `spare` more, so a quick second one is never cut.
inline eng::ParticleEffect* AddBurst(eng::Scene& s, eng::GameObject* parent, const char* name, const char* sprite,
                                     eng::Color from, eng::Color to, int burst, float speed, float life, float size0,
                                     float size1, int order, int spare) {
    eng::GameObject* o = s.Create(name, parent);
    auto* p = o->AddComponent<eng::ParticleEffect>();
    p->sprite = eng::Sprites::Get(sprite);
    p->startColor = from;
    p->endColor = to;
    p->burst = burst;
    p->speed = speed;
    p->speedJitter = speed * 0.5f;
    p->lifetime = life;
    p->startSize = size0;
    p->endSize = size1;
    p->order = order;
    p->maxParticles = burst * 2 + spare;
    return p;
}

// A pickup's picture that bobs for as long as it lies there.
inline void AddHover(eng::GameObject* look, std::initializer_list<eng::AnimKey> keys) {
    auto* bob = look->AddComponent<eng::Animator>();
    bob->drawnOnly = true;
    eng::AnimClip hover;
    hover.loop = true;
    hover.keys = keys;
    bob->clips["animation=1"] = hover;
    bob->SetInteger("animation", 1);
}

// A UI ring, stretched over its parent, as its two halves: drawn whole, its clear middle would be
// painted for nothing. The ring is symmetric about its middle row, so the halves meet without a seam.
inline eng::GameObject* AddRing(eng::Scene& s, eng::GameObject* parent, eng::Color color) {
    eng::GameObject* ring = eng::UIBuild::Stretch(s, parent, "Ring");
    for (int top = 0; top < 2; ++top) {
        eng::GameObject* half = eng::UIBuild::Stretch(s, ring, top ? "Top" : "Bottom");
        auto* rt = half->GetComponent<eng::RectTransform>();
        rt->SetAnchorMin({0, top ? 0.5f : 0.0f});
        rt->SetAnchorMax({1, top ? 1.0f : 0.5f});
        eng::UIBuild::AddImage(half, eng::Sprites::Get(top ? "ui_ring_top" : "ui_ring_bottom"), color);
    }
    return ring;
}

}  // namespace game::scenes
