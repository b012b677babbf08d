#pragma once
// A health bar in the world: its fill sprite shrinks toward the bar's left end.
#include "platform/object.h"
#include "platform/scene.h"

namespace game {

class FillBar : public eng::Component {
public:
    eng::Ref<eng::SpriteRenderer> fill;
    float width = 1;  // the fill's full width in local units
    float amount = 1;
    void Set(float f) {
        amount = f < 0 ? 0 : (f > 1 ? 1 : f);
        eng::SpriteRenderer* r = fill.get();
        if (!r) return;
        eng::Transform t = r->gameObject().transform();
        t.localScale.x = amount;
        t.localPosition.x = -width * 0.5f * (1 - amount);
        r->gameObject().SetTransform(t);
    }
};

}  // namespace game
