#pragma once
// What every bot needs of the screen: what is shown, where a button can be tapped, where to put a thumb on
// a stick.
#include "platform/object.h"
#include "platform/ui.h"

namespace game::bot_parts {

inline bool Shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

inline float CanvasScale(const eng::GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->GetComponent<eng::Canvas>()) return c->scale;
    return 1;
}

inline bool TappableRect(const eng::Button* b, eng::Rect& r) {
    if (!b || !b->interactable || !Shown(&b->gameObject())) return false;
    auto* rt = b->gameObject().GetComponent<eng::RectTransform>();
    if (!rt || rt->screen.w() < 2 || rt->screen.h() < 2) return false;  // not laid out yet
    r = rt->screen;
    return true;
}

// Where the thumb goes from the stick's centre so that the stick reads v: it reads (distance past its dead
// zone) / (rest of its radius).
inline eng::Vec2 StickOffset(const eng::VirtualJoystick& js, eng::Vec2 v) {
    float len = v.Length();
    if (len > 1) v = v * (1 / len), len = 1;
    if (len <= 0.001f) return {};
    float reach = js.deadZone + len * (1 - js.deadZone);
    float rpx = js.radius * CanvasScale(&js.gameObject());
    return {v.x / len * reach * rpx, -v.y / len * reach * rpx};
}

}  // namespace game::bot_parts
