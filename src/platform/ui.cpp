#include "platform/ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/engine.h"
#include "platform/scene.h"

namespace eng {

void RectTransform::Write(Vec2& field, Vec2 v) {
    // Bitwise, so that -0 against 0 counts as a change, as the layout would see it.
    if (std::memcmp(&field, &v, sizeof v) == 0) return;
    field = v;
    if (GameObject* o = owner()) o->scene().TouchUi(*o);
}

void Button::Click() {
    if (!interactable || !gameObject().activeInHierarchy()) return;
    ++clicks;
    // Copies, taken before any handler runs: a handler may change the bindings or load a scene, which
    // outside a frame happens at once and takes this button with it. The copies live in scratch kept per
    // depth of nested clicks, so a click every few frames does not go to the heap.
    struct Scratch {
        std::vector<ClickBinding> bindings;
        std::vector<std::function<void()>> listeners;
    };
    static thread_local std::array<Scratch, 4> scratch;
    static thread_local size_t depth = 0;
    Scratch local;
    Scratch& s = depth < scratch.size() ? scratch[depth] : local;
    ++depth;
    s.bindings = onClick;
    s.listeners = listeners;
    for (auto& b : s.bindings)
        if (Behaviour* t = b.target.get()) t->CallByName(b.method, b.arg);
    for (auto& l : s.listeners) l();
    s.bindings.clear();
    s.listeners.clear();
    --depth;
}

namespace {

template <class T>
void Note(Component* c, T*& slot) {
    if (!slot) slot = static_cast<T*>(c);
}

// Notes the parts attached since the last look.
[[gnu::noinline]] void SeeParts(const GameObject* o, UiParts& u) {
    const auto& cs = o->components();
    for (; u.seen < cs.size(); ++u.seen) {
        // Told by kind: most of what UI objects hold is none of these.
        Component* c = cs[u.seen].get();
        switch (c->kind()) {
        case ComponentKind::Canvas: Note(c, u.canvas); break;
        case ComponentKind::RectTransform: Note(c, u.rect); break;
        case ComponentKind::Image: Note(c, u.image); break;
        case ComponentKind::Button: Note(c, u.button); break;
        case ComponentKind::VirtualJoystick: Note(c, u.stick); break;
        case ComponentKind::Text: Note(c, u.text); break;
        default: break;
        }
    }
}

// Asked many times a frame of the same few objects, which almost never take a part.
inline const UiParts& PartsOf(const GameObject* o) {
    UiParts& u = o->uiParts();
    if (u.seen != o->components().size()) [[unlikely]] SeeParts(o, u);
    return u;
}

struct Capture {
    long pointer;
    Ref<GameObject> target;
    bool stick;
};

struct UIState {
    const Scene* scene = nullptr;
    double createdAt = -1;
    std::vector<Capture> captures;
    // Draw order of the last layout, back to front. Plain pointers, rebuilt every frame: the scene takes
    // out what it frees (ForgetFreedUI) and a new scene is laid out afresh before anything reads them.
    std::vector<GameObject*> order;
    // Those of `order` that hold a stick or a button, in the same order, as of `attachedAt`.
    std::vector<GameObject*> inputs;
    uint64_t attachedAt = 0;
    uint64_t orderSerial = 0;  // the scene it is of
    std::vector<Ref<GameObject>> sticks;  // fed in the last frame
    // Most inputs sit hidden (menus over the battle, abilities not taken): the indexes in `inputs` of those
    // shown, as of Activity() `shownAt` and `shownEdits`. Whether an input is shown moves only with a
    // switch, which ticks Activity(), or with a layout that marks it otherwise, which ticks `laidEdits`.
    std::vector<uint32_t> shown;
    uint64_t shownAt = 0, shownEdits = ~uint64_t{0};
    uint64_t laidEdits = 0;
    // What the last layout was made from: while all of it holds, its rectangles and order stand.
    struct CanvasKey {
        const Canvas* canvas;
        int sortOrder;
        Vec2 reference;
        float match;
        bool safeArea;
        bool operator==(const CanvasKey&) const = default;
    };
    std::vector<CanvasKey> laidCanvases;
    uint64_t laidVersion = 0;
    int laidW = -1, laidH = -1;
    SafeArea laidSafe{};
    // Rectangles a stick moved after the layout (its base and knob), with where the layout put them: a
    // frame that keeps the layout puts them back first, as a fresh layout would. Plain pointers, made
    // anew every frame: ForgetFreedUI takes out the freed, and another scene's layout drops them unread.
    struct Placed {
        GameObject* owner;
        RectTransform* rect;
        Rect laid;
    };
    std::vector<Placed> placed;
    bool nested = false;  // a canvas inside another: every frame is laid out whole
    bool padPrev[2][3]{};
};
UIState& State(Engine& engine) { return engine.context().Get<UIState>(); }

// Shown by the last layout and still shown.
bool Laid(const GameObject* o) { return o->uiParts().laid && o->activeInHierarchy(); }

Rect Inset(Rect r, const SafeArea& sa) { return {r.x0 + sa.left, r.y0 + sa.top, r.x1 - sa.right, r.y1 - sa.bottom}; }

// Lays out `o` and what it holds inside `parent`. The order keeps hidden objects too, marked as such, so
// showing or hiding one needs no new order; `order` null: the order stands, only rectangles and marks.
void LayoutTree(GameObject* o, Rect parent, float scale, bool shown, UIState& st, bool order) {
    UiParts& parts = const_cast<UiParts&>(PartsOf(o));
    shown = shown && o->activeSelf();
    if (parts.laid != shown) parts.laid = shown, ++st.laidEdits;
    Rect r = parent;
    if (auto* rt = parts.rect; rt && shown) {
        // Anchors read y up from the bottom of the parent; the screen runs y down.
        float pw = parent.w(), ph = parent.h();
        const Vec2 amin = rt->anchorMin(), amax = rt->anchorMax(), pv = rt->pivot();
        const Vec2 pos = rt->anchoredPosition(), size = rt->sizeDelta();
        float ax0 = parent.x0 + amin.x * pw, ax1 = parent.x0 + amax.x * pw;
        float ay0 = parent.y1 - amin.y * ph, ay1 = parent.y1 - amax.y * ph;  // bottom, top
        float w = (ax1 - ax0) + size.x * scale;
        float h = (ay0 - ay1) + size.y * scale;
        float px = ax0 + (ax1 - ax0) * pv.x + pos.x * scale;
        float py = ay0 - (ay0 - ay1) * pv.y - pos.y * scale;
        Vec3 s = o->localScale();
        w *= s.x;
        h *= s.y;
        r = {px - w * pv.x, py - h * (1 - pv.y), px + w * (1 - pv.x), py + h * pv.y};
        rt->screen = r;
    }
    if (order) {
        st.order.push_back(o);
        if (parts.stick || parts.button) st.inputs.push_back(o);
    }
    for (auto* c : o->children()) LayoutTree(c, r, scale, shown, st, order);
}

// Lays out again an object the scene marked: false if that needs the whole layout.
bool Relayout(GameObject* o, const std::vector<Canvas*>& cs, UIState& st) {
    // The rectangle it is laid out in: the nearest holder's, or its canvas's area.
    const Rect* in = nullptr;
    const Canvas* canvas = nullptr;
    for (GameObject* a = o->parent(); a; a = a->parent()) {
        const UiParts& u = PartsOf(a);
        if (!in && u.rect) in = &u.rect->screen;
        if (u.canvas) {
            if (canvas) return false;  // canvases in canvases: laid out once for each
            canvas = u.canvas;
            if (!in) in = &canvas->area;
        }
    }
    if (const Canvas* own = PartsOf(o).canvas) {
        if (canvas) return false;
        canvas = own;
        in = &own->area;
    }
    if (!canvas || std::find(cs.begin(), cs.end(), canvas) == cs.end()) return true;  // not laid out at all
    const bool shown = !o->parent() || o->parent()->activeInHierarchy();
    LayoutTree(o, *in, canvas->scale, shown, st, false);
    return true;
}

bool operator==(const SafeArea& a, const SafeArea& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// `force`: lay out even if nothing the layout reads has changed (a test that wrote a rectangle's result).
void Layout(Scene& scene, Engine& engine, bool force = false) {
    auto& st = State(engine);
    if (st.scene != &scene || st.createdAt != scene.createdAt) {
        st.scene = &scene;
        st.createdAt = scene.createdAt;
        st.captures.clear();
        force = true;
    }
    static thread_local std::vector<Canvas*> cs;
    cs.clear();
    for (auto* c : scene.canvases)
        if (c->ActiveAndEnabled()) cs.push_back(static_cast<Canvas*>(c));
    // A handful of canvases: an insertion sort keeps their order and, unlike stable_sort, needs no buffer.
    for (size_t i = 1; i < cs.size(); ++i)
        for (size_t j = i; j > 0 && cs[j - 1]->sortOrder > cs[j]->sortOrder; --j) std::swap(cs[j - 1], cs[j]);
    bool same = !force && st.orderSerial == scene.serial() && st.laidVersion == scene.uiVersion() &&
                st.laidW == engine.screenW && st.laidH == engine.screenH && st.laidSafe == engine.safeArea &&
                st.laidCanvases.size() == cs.size();
    for (size_t i = 0; same && i < cs.size(); ++i)
        same = st.laidCanvases[i] ==
               UIState::CanvasKey{cs[i], cs[i]->sortOrder, cs[i]->reference, cs[i]->match, cs[i]->safeArea};
    auto& touched = scene.uiTouched();
    if (same && !st.nested) {
        for (auto& p : st.placed) p.rect->screen = p.laid;
        st.placed.clear();
        // No UI object took a part since, or the version would have moved: the inputs are all there.
        st.attachedAt = scene.componentsAttached();
        size_t i = 0;
        for (; i < touched.size() && Relayout(touched[i], cs, st); ++i) touched[i]->uiParts().touched = false;
        if (i == touched.size()) {
            touched.clear();
            return;
        }
    }
    for (GameObject* o : touched) o->uiParts().touched = false;
    touched.clear();
    st.placed.clear();
    st.laidCanvases.clear();
    for (auto* c : cs) st.laidCanvases.push_back({c, c->sortOrder, c->reference, c->match, c->safeArea});
    st.laidVersion = scene.uiVersion();
    st.laidW = engine.screenW;
    st.laidH = engine.screenH;
    st.laidSafe = engine.safeArea;
    st.order.clear();
    st.inputs.clear();
    ++st.laidEdits;
    st.attachedAt = scene.componentsAttached();
    st.orderSerial = scene.serial();
    float W = static_cast<float>(engine.screenW), H = static_cast<float>(engine.screenH);
    for (auto* c : cs) {
        Rect area{0, 0, W, H};
        if (c->safeArea) area = Inset(area, engine.safeArea);
        float lw = std::log(area.w() / c->reference.x), lh = std::log(area.h() / c->reference.y);
        c->scale = std::exp(lw + (lh - lw) * c->match);
        c->area = area;
        LayoutTree(&c->gameObject(), area, c->scale, true, st, true);
    }
    st.nested = false;
    for (auto* c : cs)
        for (const GameObject* a = c->gameObject().parent(); a; a = a->parent())
            if (PartsOf(a).canvas) st.nested = true;
}

float CanvasScaleOf(const GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = PartsOf(o).canvas) return c->scale;
    return 1;
}

const Canvas* CanvasOf(const GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = PartsOf(o).canvas) return c;
    return nullptr;
}

Rect RectOf(const GameObject* o) {
    for (; o; o = o->parent())
        if (auto* rt = PartsOf(o).rect) return rt->screen;
    return {};
}

Button* ButtonOf(GameObject* o) {
    for (; o; o = o->parent())
        if (auto* b = PartsOf(o).button) return b;
    return nullptr;
}

void Tap(Button& b) {
    GameObject* t = &b.gameObject();
    b.Click();
    for (size_t k = 0; k < t->components().size(); ++k)
        if (auto* bh = t->components()[k]->AsBehaviour()) bh->OnPointerClick();
}

// The button held down under `o`, if any: it and all it holds draw darker and pushed in, also when its
// press made it wait (the fire button reloads from the moment it fires).
const Button* PressedButtonOf(const GameObject* o) {
    for (; o; o = o->parent())
        if (auto* b = PartsOf(o).button) return b->pressed ? b : nullptr;
    return nullptr;
}

Rect PushedIn(Rect r, const Button& b) {
    constexpr float k = 0.93f;
    Vec2 c = RectOf(&b.gameObject()).Center();
    return {c.x + (r.x0 - c.x) * k, c.y + (r.y0 - c.y) * k, c.x + (r.x1 - c.x) * k, c.y + (r.y1 - c.y) * k};
}

Color Darker(Color c) { return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a}; }

void FeedStick(VirtualJoystick& js, Engine& engine, const Pointer* p) {
    UIState& st = State(engine);
    const InputState& in = engine.input;
    Vec2 v{};
    const Canvas* cv = CanvasOf(&js.gameObject());
    const float scale = cv ? cv->scale : 1;
    Rect zone = RectOf(&js.gameObject());
    Vec2 knobOffset{};
    bool held = false;
    if (js.forced) {
        v = js.forcedValue;
    } else if (p) {
        Vec2 d = p->pos - js.origin;
        float rpx = js.radius * scale;
        Vec2 n{d.x / rpx, -d.y / rpx};
        float len = n.Length();
        if (len > 1) n = n * (1 / len), len = 1;
        knobOffset = Vec2{n.x, -n.y} * rpx;
        if (len < js.deadZone) v = {};
        else v = n * ((len - js.deadZone) / (1 - js.deadZone) / len);
        held = true;
    } else {
        if (js.pad >= 0 && js.pad < 2) v = js.padRight ? in.padRightStick[js.pad] : in.padStick[js.pad];
        if (v.Length() < js.deadZone) v = {};
        if (js.keySet >= 0 && js.keySet <= 3) {
            // Left, right, up, down of each key set.
            static constexpr Key kSets[4][4][2] = {
                {{Key::A, Key::Left}, {Key::D, Key::Right}, {Key::W, Key::Up}, {Key::S, Key::Down}},
                {{Key::J, Key::J}, {Key::L, Key::L}, {Key::I, Key::I}, {Key::K, Key::K}},
                {{Key::A, Key::A}, {Key::D, Key::D}, {Key::W, Key::W}, {Key::S, Key::S}},
                {{Key::Left, Key::Left}, {Key::Right, Key::Right}, {Key::Up, Key::Up}, {Key::Down, Key::Down}}};
            const auto& ks = kSets[js.keySet];
            auto held = [&in](const Key (&k)[2]) { return in.Key_(k[0]) || in.Key_(k[1]); };
            bool l = held(ks[0]), r = held(ks[1]), u = held(ks[2]), dn = held(ks[3]);
            Vec2 k{(r ? 1.f : 0.f) - (l ? 1.f : 0.f), (u ? 1.f : 0.f) - (dn ? 1.f : 0.f)};
            if (k.x != 0 || k.y != 0) {
                float len = k.Length();
                v = k * (1 / len);
            }
        }
        float len = v.Length();
        if (len > 1) v = v * (1 / len);
        knobOffset = Vec2{v.x, -v.y} * (js.radius * scale);
    }
    js.value = {Clamp(v.x, -1, 1), Clamp(v.y, -1, 1)};
    // The base sits where the thumb landed, or at rest in its zone.
    Vec2 center = held ? js.origin : zone.Center() + Vec2{js.restCenter.x, -js.restCenter.y} * scale;
    auto place = [&](GameObject* g, Vec2 c) {
        if (!g) return;
        if (auto* rt = PartsOf(g).rect) {
            st.placed.push_back({g, rt, rt->screen});
            float w = rt->screen.w(), h = rt->screen.h();
            rt->screen = {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
        }
    };
    // A thumb that lands in a corner would push the base off the screen: the picture moves in, the stick
    // still measures from where the thumb landed.
    if (cv && js.base) {
        if (auto* rt = PartsOf(js.base).rect) {
            float hw = rt->screen.w() / 2, hh = rt->screen.h() / 2;
            const Rect& a = cv->area;
            if (a.w() > 2 * hw) center.x = Clamp(center.x, a.x0 + hw, a.x1 - hw);
            if (a.h() > 2 * hh) center.y = Clamp(center.y, a.y0 + hh, a.y1 - hh);
        }
    }
    place(js.base, center);
    place(js.knob, center + knobOffset);
    if (js.base) {
        if (auto* im = PartsOf(js.base).image) im->color.a = held || v.Length() > 0 ? 0.9f : 0.55f;
    }
}

}  // namespace

void LayoutUI(Scene& scene, Engine& engine) { Layout(scene, engine, true); }

void ForgetFreedUI(const Scene& scene, Engine& engine) {
    auto& st = State(engine);
    if (st.orderSerial != scene.serial()) return;
    auto gone = [](GameObject* o) { return o->destroyed(); };
    std::erase_if(st.placed, [](const UIState::Placed& p) { return p.owner->destroyed(); });
    st.order.erase(std::remove_if(st.order.begin(), st.order.end(), gone), st.order.end());
    st.inputs.erase(std::remove_if(st.inputs.begin(), st.inputs.end(), gone), st.inputs.end());
    ++st.laidEdits;
}

void ProcessUI(Scene& scene, Engine& engine) {
    Layout(scene, engine);
    auto& st = State(engine);
    InputState& in = engine.input;
    auto topmostAt = [&](Vec2 pos) -> GameObject* {
        for (auto it = st.order.rbegin(); it != st.order.rend(); ++it) {
            GameObject* o = *it;
            if (!Laid(o)) continue;
            auto* im = PartsOf(o).image;
            auto* js = PartsOf(o).stick;
            if (!js && !(im && im->raycastTarget && im->enabled)) continue;
            if (!RectOf(o).Contains(pos)) continue;
            // In a two-player layout a touch belongs to the half of the screen it came down in.
            const int owner = js ? js->ownerHalf : (ButtonOf(o) ? ButtonOf(o)->ownerHalf : -1);
            if (owner >= 0 && owner != (pos.x < static_cast<float>(engine.screenW) * 0.5f ? 0 : 1)) continue;
            return o;
        }
        return nullptr;
    };
    auto captured = [&](long id) {
        for (auto& c : st.captures)
            if (c.pointer == id) return true;
        return false;
    };
    // New presses: the topmost input-catching element takes the pointer, button or not. A free stick also
    // takes a held pointer nobody has, once nothing lies over it: the thumb that stayed down under a pause
    // drives again as the pause closes.
    for (size_t pi = 0; pi < in.pointers.size(); ++pi) {
        const Pointer p = in.pointers[pi];
        if (!p.pressed && !(p.down && !captured(p.id))) continue;
        GameObject* o = topmostAt(p.pos);
        if (!o) continue;
        if (auto* js = PartsOf(o).stick) {
            if (js->pointerId < 0) {
                js->pointerId = p.id;
                js->origin = p.pos;
                st.captures.push_back({p.id, Ref<GameObject>(o), true});
            }
        } else if (Button* b = p.pressed ? ButtonOf(o) : nullptr) {
            if (b->interactable) {
                b->pressed = true;
                st.captures.push_back({p.id, Ref<GameObject>(&b->gameObject()), false});
                if (b->act == Button::Act::OnPress) Tap(*b);
            }
        }
    }
    // Releases: a tap whose pointer ends on its button clicks it.
    for (size_t i = 0; i < st.captures.size();) {
        Capture& c = st.captures[i];
        const Pointer* p = nullptr;
        for (auto& q : in.pointers)
            if (q.id == c.pointer) p = &q;
        GameObject* t = c.target.get();
        bool ended = !p || p->released || !t || !t->activeInHierarchy();
        if (!ended) {
            ++i;
            continue;
        }
        if (t) {
            if (c.stick) {
                if (auto* js = PartsOf(t).stick) js->pointerId = -1;
            } else if (auto* b = PartsOf(t).button) {
                b->pressed = false;
                if (b->act == Button::Act::OnRelease && p && p->released && t->activeInHierarchy() &&
                    RectOf(t).Contains(p->pos))
                    Tap(*b);
            }
        }
        // The click may have loaded another scene's worth of captures: re-check the index.
        if (i < st.captures.size()) st.captures.erase(st.captures.begin() + static_cast<long>(i));
    }
    // Sticks, keys and pad buttons.
    // Plain pointers, all shown this frame; the kept handles are built again only when the set changes.
    static thread_local std::vector<GameObject*> fed;
    fed.clear();
    // A click above may have given a laid-out object a stick or a button: then every object is looked at.
    const bool same = st.attachedAt == scene.componentsAttached();
    auto visit = [&](GameObject* o) {
        if (!Laid(o)) return false;
        const UiParts& parts = PartsOf(o);
        if (auto* js = parts.stick) {
            fed.push_back(o);
            const Pointer* p = nullptr;
            if (js->pointerId >= 0) {
                for (auto& q : in.pointers)
                    if (q.id == js->pointerId && q.down) p = &q;
                if (!p) js->pointerId = -1;
            }
            FeedStick(*js, engine, p);
        }
        if (auto* b = parts.button) {
            const bool byKey = (b->key != Key::Count && in.Pressed(b->key)) ||
                               (b->key2 != Key::Count && in.Pressed(b->key2));
            if (byKey) b->Click();
            if (b->padButton >= 0 && b->pad >= 0 && b->pad < 2) {
                bool now = b->padButton == 0 ? in.padA[b->pad] : b->padButton == 1 ? in.padB[b->pad] : in.padStart[b->pad];
                bool& prev = st.padPrev[b->pad][b->padButton];
                if (now && !prev) b->Click();
            }
        }
        return true;
    };
    const uint64_t act = Activity();
    if (same && st.shownAt == act && st.shownEdits == st.laidEdits) {
        size_t next = 0;
        for (uint32_t i : st.shown) {
            if (Activity() != act) break;
            visit(st.inputs[i]);
            next = i + 1;
        }
        // A click switched something: the rest are looked at one by one.
        if (Activity() != act)
            for (size_t i = next; i < st.inputs.size(); ++i) visit(st.inputs[i]);
    } else {
        const auto& all = same ? st.inputs : st.order;
        st.shown.clear();
        for (size_t i = 0; i < all.size(); ++i)
            if (visit(all[i])) st.shown.push_back(static_cast<uint32_t>(i));
        // Kept only if nothing switched while it was made.
        st.shownAt = act;
        st.shownEdits = same && Activity() == act ? st.laidEdits : ~uint64_t{0};
    }
    // A stick fed last frame and not now (hidden, say, with its canvas) must not go on steering with its
    // last reading.
    for (auto& ref : st.sticks) {
        GameObject* o = ref.get();
        if (!o || std::find(fed.begin(), fed.end(), o) != fed.end()) continue;
        if (auto* js = PartsOf(o).stick) js->value = {}, js->pointerId = -1;
    }
    const bool sameSticks = st.sticks.size() == fed.size() &&
                            std::equal(fed.begin(), fed.end(), st.sticks.begin(),
                                       [](GameObject* a, const Ref<GameObject>& b) { return b.get() == a; });
    if (!sameSticks) st.sticks.assign(fed.begin(), fed.end());
    for (int i = 0; i < 2; ++i) {
        st.padPrev[i][0] = in.padA[i];
        st.padPrev[i][1] = in.padB[i];
        st.padPrev[i][2] = in.padStart[i];
    }
}

void DrawUI(Scene& scene, Engine& engine, DrawList& out) {
    auto& st = State(engine);
    // A scene loaded at the end of this frame has not been laid out yet.
    if (st.scene != &scene || st.createdAt != scene.createdAt || st.orderSerial != scene.serial()) Layout(scene, engine);
    for (GameObject* o : st.order) {
        if (!Laid(o)) continue;
        float scale = CanvasScaleOf(o);
        const Button* pressedBy = PressedButtonOf(o);
        if (auto* im = PartsOf(o).image; im && im->enabled && im->color.a > 0.001f) {
            Rect r = RectOf(o);
            if (im->preserveAspect && im->sprite != kNoSprite) {
                auto& info = Sprites::Info(im->sprite);
                float sa = static_cast<float>(info.def.w) / static_cast<float>(std::max(1, info.def.h));
                float ra = r.w() / std::max(1.0f, r.h());
                Vec2 c = r.Center();
                if (ra > sa) {
                    float w = r.h() * sa;
                    r.x0 = c.x - w / 2, r.x1 = c.x + w / 2;
                } else {
                    float h = r.w() / sa;
                    r.y0 = c.y - h / 2, r.y1 = c.y + h / 2;
                }
            }
            DrawItem it;
            it.quad.sprite = im->sprite;
            it.quad.color = im->color;
            if (auto* b = PartsOf(o).button; b && !b->interactable) it.quad.color.a *= 0.45f;
            if (pressedBy) {
                r = PushedIn(r, *pressedBy);
                it.quad.color = Darker(it.quad.color);
            }
            it.quad.fill = im->fillMethod;
            it.quad.fillAmount = Clamp01(im->fillAmount);
            it.quad.fillFrom = Clamp01(im->fillFrom);
            it.quad.sliced = im->sliced;
            it.quad.sliceScale = scale * 0.6f;
            it.quad.corner[0] = {r.x0, r.y1};
            it.quad.corner[1] = {r.x1, r.y1};
            it.quad.corner[2] = {r.x1, r.y0};
            it.quad.corner[3] = {r.x0, r.y0};
            out.ui.push_back(std::move(it));
        }
        if (auto* tx = o->GetComponent<Text>(); tx && tx->enabled && !tx->text.empty()) {
            Rect r = RectOf(o);
            DrawItem it;
            it.kind = DrawItem::Text;
            it.text.text = tx->text;
            it.text.size = tx->fontSize * scale;
            it.text.color = tx->color;
            if (pressedBy) {
                r = PushedIn(r, *pressedBy);
                it.text.size *= 0.93f;
                it.text.color = Darker(it.text.color);
            }
            it.text.align = tx->align;
            it.text.outline = tx->outline;
            it.text.rectMin = {r.x0, r.y0};
            it.text.rectMax = {r.x1, r.y1};
            out.ui.push_back(std::move(it));
        }
    }
}

// ---- Builders --------------------------------------------------------------------------------------

GameObject* UIBuild::Canvas(Scene& s, const std::string& name, int sortOrder) {
    GameObject* o = s.Create(name);
    auto* c = o->AddComponent<eng::Canvas>();
    c->sortOrder = sortOrder;
    return o;
}

GameObject* UIBuild::Element(Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                             Vec2 pivot) {
    GameObject* o = s.Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    rt->SetPivot(pivot);
    return o;
}

GameObject* UIBuild::Stretch(Scene& s, GameObject* parent, const std::string& name) {
    GameObject* o = s.Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return o;
}

Image* UIBuild::AddImage(GameObject* o, SpriteId sprite, Color color, bool raycast) {
    auto* im = o->AddComponent<Image>();
    im->sprite = sprite;
    im->color = color;
    im->raycastTarget = raycast;
    return im;
}

Text* UIBuild::AddText(GameObject* o, const std::string& text, float size, Color color, TextAlign align) {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->align = align;
    return t;
}

}  // namespace eng
