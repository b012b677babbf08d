#pragma once
// What every bot needs of the screen: what is shown, where a button can be tapped, where to put a thumb on
// a stick.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game::bot_parts {

inline bool Shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

// A tag or a kind's name against a literal: the length first, then a compare of known size, which needs no library call.
template <size_t N>
inline bool TagIs(const std::string& tag, const char (&want)[N]) {
    return tag.size() == N - 1 && std::memcmp(tag.data(), want, N - 1) == 0;
}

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

// The objects of a scene that `keep` accepted, in the scene's order, kept between looks: a battle's scene
// holds well over a thousand objects, and only those made since the last look are new. Objects keep their
// order and new ones join at the end, so the new ones follow the latest of the last look's final objects
// still there. Right only for a `keep` that an object it refused never passes later.
class ObjectWatch {
public:
    ObjectWatch() {
        kept_.reserve(1024);  // a battle's frames allocate nothing
        tail_.reserve(kTail);
    }
    template <class Keep>
    const std::vector<eng::Ref<eng::GameObject>>& Look(const eng::Scene& s, Keep&& keep) {
        const auto& objects = s.objects();
        // Objects only join at the end and leaving shortens the list: the same count under the same last
        // object is the same objects, and a look between a battle's spawns is one compare.
        changed_ = !(!objects.empty() && objects.size() == seenCount_ && seenLast_.get() == objects.back().get());
        if (!changed_) return kept_;
        size_t from = 0;
        // The last look's final objects still there, each handle read once for the walk back below.
        const eng::GameObject* tail[kTail];
        size_t tails = 0;
        for (auto& r : tail_)
            if (const eng::GameObject* o = r.get()) tail[tails++] = o;
        bool anchored = tails > 0;
        for (size_t i = objects.size(); anchored && i-- > 0;) {
            const eng::GameObject* o = objects[i].get();
            if (std::find(tail, tail + tails, o) != tail + tails) {
                from = i + 1;
                break;
            }
            if (i == 0) anchored = false;
        }
        if (!anchored) kept_.clear();  // a first look, or all of those objects are gone: every object anew
        std::erase_if(kept_, [](auto& r) { return !r; });
        for (size_t i = from; i < objects.size(); ++i)
            if (keep(*objects[i])) kept_.emplace_back(objects[i].get());
        seenCount_ = objects.size();
        if (!(seenLast_ == (objects.empty() ? nullptr : objects.back().get())))
            seenLast_ = objects.empty() ? nullptr : objects.back().get();
        if (anchored && from == objects.size()) return kept_;  // nothing new: the old tail still marks the end
        tail_.clear();
        for (size_t i = objects.size() > kTail ? objects.size() - kTail : 0; i < objects.size(); ++i)
            tail_.emplace_back(objects[i].get());
        return kept_;
    }
    // Whether the last look may have found another list than the one before.
    bool changed() const { return changed_; }
    void Clear() {
        kept_.clear();
        tail_.clear();
        seenCount_ = 0;
        seenLast_.reset();
        changed_ = true;
    }

private:
    static constexpr size_t kTail = 16;
    std::vector<eng::Ref<eng::GameObject>> kept_, tail_;
    size_t seenCount_ = 0;  // the scene's count and last object at the last look
    eng::Ref<eng::GameObject> seenLast_;
    bool changed_ = true;
};

}  // namespace game::bot_parts
