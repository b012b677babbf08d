#pragma once
// Scene objects, their transforms and components. Objects are owned by their Scene; everything else holds
// them by handle (Ref), which reads as absent once the object has been destroyed.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/math.h"
#include "platform/pool.h"
#include "platform/routine.h"

namespace eng {

class GameObject;
class Scene;
class Engine;
class Component;
class Behaviour;

// Ticks with every change that can switch something on or off or reshape a collider: an `enabled` flag, an
// object entering or leaving the active hierarchy, a destroy, a collider's box or kind. A pass that looks
// only for such changes skips its walk while this stays. Shared by every scene: a change elsewhere costs at
// most one walk.
inline std::atomic<uint64_t> gActivity{0};
inline uint64_t Activity() { return gActivity.load(std::memory_order_relaxed); }
inline void NoteActivity() { gActivity.fetch_add(1, std::memory_order_relaxed); }

// The same for the physics alone: only switches of colliders and bodies, of the objects holding them, and a
// collider's box or kind. Sprites, UI and behaviours switch far more often and concern no collider.
inline std::atomic<uint64_t> gPhysicsActivity{0};
inline uint64_t PhysicsActivity() { return gPhysicsActivity.load(std::memory_order_relaxed); }
inline void NotePhysicsActivity() { gPhysicsActivity.fetch_add(1, std::memory_order_relaxed); }

// A public field that game code writes directly, heard: every change of value calls kTick. Reads as its
// value.
template <class T, void (*kTick)()>
class HeardField {
public:
    constexpr HeardField(T v = T{}) : v_(v) {}  // NOLINT: initialised like the plain field
    HeardField(const HeardField&) = default;
    HeardField& operator=(const HeardField& o) { return *this = o.v_; }
    HeardField& operator=(const T& v) {
        if (!(v == v_)) {
            v_ = v;
            kTick();
        }
        return *this;
    }
    HeardField& operator+=(const T& d) { return *this = static_cast<T>(v_ + d); }
    HeardField& operator-=(const T& d) { return *this = static_cast<T>(v_ - d); }
    operator const T&() const { return v_; }  // NOLINT: reads as the plain field
    const T& get() const { return v_; }
    // The owner's own correction of a written value, which no pass needs to hear of.
    void SetUnheard(const T& v) { v_ = v; }

private:
    T v_;
};

inline void NoteActivityAndPhysics() {
    NoteActivity();
    NotePhysicsActivity();
}

// Ticks Activity() on a change (and PhysicsActivity() for a physics field).
template <class T, bool kPhysics = false>
using Heard = HeardField<T, kPhysics ? &NoteActivityAndPhysics : &NoteActivity>;

// A component's `enabled`: heard like the fields above, and by the physics too when the component is a
// collider or a body (told when it is attached). The second byte sits in the component's padding.
class Switch {
public:
    constexpr Switch(bool v = true) : v_(v) {}  // NOLINT: initialised like the plain field
    Switch(const Switch& o) : v_(o.v_) {}
    Switch& operator=(const Switch& o) { return *this = o.v_; }
    Switch& operator=(bool v) {
        if (v != v_) {
            v_ = v;
            NoteActivity();
            if (physics_) NotePhysicsActivity();
        }
        return *this;
    }
    operator const bool&() const { return v_; }  // NOLINT: reads as the plain field
    const bool& get() const { return v_; }

private:
    friend class GameObject;
    bool v_;
    bool physics_ = false;
};

// A weak handle to a scene object or to one of its components.
template <class T = GameObject>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p);  // NOLINT: a raw pointer from the scene converts freely
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : life_(o.life_), ptr_(o.ptr_) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    // Read within a frame, a handle hands out the object as a plain pointer (null once destroyed).
    operator T*() const { return get(); }  // NOLINT: a frame's raw pointer, as get()
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(T* p) const { return get() == p; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<void> life_;
    T* ptr_ = nullptr;
};

struct Transform {
    Vec3 localPosition{};
    Vec3 localEuler{};  // degrees; y of 180 mirrors the object left-right
    Vec3 localScale{1, 1, 1};
};

// Arguments of calls by name: none, int, float, bool or string.
using Arg = std::variant<std::monostate, int, float, bool, std::string>;

// The table of methods a behaviour class offers to calls by name (delayed calls, buttons, scenes).
struct MethodTable {
    struct Entry {
        std::function<void(Behaviour&, const Arg&)> call;
        size_t arg = 0;  // the alternative of Arg it takes: 0 for none
    };
    // Looked up by any string type without building a std::string for it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> methods;
    template <class B>
    MethodTable& Add(const std::string& name, void (B::*fn)()) {
        methods[name] = {[fn](Behaviour& b, const Arg&) { (static_cast<B&>(b).*fn)(); }, 0};
        return *this;
    }
    template <class B, class A>
    MethodTable& Add(const std::string& name, void (B::*fn)(A)) {
        using D = std::decay_t<A>;
        // Checked by the caller (Behaviour::CallByName): the argument is a D.
        methods[name] = {[fn](Behaviour& b, const Arg& a) { (static_cast<B&>(b).*fn)(*std::get_if<D>(&a)); },
                         Arg(std::in_place_type<D>).index()};
        return *this;
    }
    template <class B>
    MethodTable& Add(const std::string& name, Routine (B::*fn)());
    bool Has(std::string_view name) const { return methods.find(name) != methods.end(); }
    // The table's own copy of a name (it lives as long as the table), or null.
    const std::string* Key(std::string_view name) const {
        auto it = methods.find(name);
        return it == methods.end() ? nullptr : &it->first;
    }
    // Whether `name` exists and takes an argument like `a`.
    bool Takes(const std::string& name, const Arg& a) const {
        auto it = methods.find(name);
        return it != methods.end() && it->second.arg == a.index();
    }
};

// The name of an Arg alternative, for error lines.
const char* ArgTypeName(size_t index);

// The engine's kinds of component that the scene, the physics and the UI tell apart, told by the type a component
// is made as (each kind names itself, and classes derived from it inherit the name), so that attaching and
// freeing one needs no chain of casts.
enum class ComponentKind : uint8_t {
    Other,
    Behaviour,
    SpriteRenderer,
    ParticleEffect,
    Animator,
    AudioSource,
    WorldText,
    Canvas,
    RigidBody2D,
    BoxCollider2D,
    RectTransform,
    Image,
    Text,
    Button,
    VirtualJoystick
};

class Component {
public:
    ENG_POOLED
    static constexpr ComponentKind kKind = ComponentKind::Other;
    ComponentKind kind() const { return kind_; }
    virtual ~Component() = default;
    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;
    Engine& engine() const;
    Switch enabled = true;
    bool ActiveAndEnabled() const;
    // This component as a behaviour, or null: found once when attached, so the frame's dispatch loops
    // need no dynamic_cast.
    Behaviour* AsBehaviour() const { return behaviour_; }

protected:
    GameObject* owner() const { return owner_; }
    // Set by the kinds the UI lays out (canvas, rectangle): their object and everything below it is UI.
    bool laysOut_ = false;

private:
    friend class GameObject;
    friend class Scene;
    uint8_t hooks_ = 0;  // a behaviour's: which of the frame's calls its class answers (kHooksOf)
    ComponentKind kind_ = ComponentKind::Other;
    GameObject* owner_ = nullptr;
    Behaviour* behaviour_ = nullptr;
};

// A contact handed to both sides after a physics step.
struct Contact {
    Ref<GameObject> other;
    std::string otherTag;
    Vec2 point{};
};

class Behaviour : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Behaviour;
    ~Behaviour() override;
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(const Contact&) {}
    virtual void OnCollisionEnter(const Contact&) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnPointerClick() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // The methods reachable by name; the default offers none.
    virtual const MethodTable& Methods() const;
    virtual const char* ClassName() const { return "Behaviour"; }

    // Starts a routine; it runs at once up to its first wait.
    void StartRoutine(Routine r);
    // Ends every routine of this behaviour without running the rest of their bodies.
    void StopAllRoutines();
    int RunningRoutines() const;
    // Calls a method of this behaviour by name after `delay` seconds of scaled time (0: at the end of this
    // frame's routine step). Does nothing if the owner is destroyed before then. An unknown name or a wrong
    // argument is an error line in the engine's log when the call falls due.
    void Invoke(std::string_view name, float delay, Arg arg = {});
    // The same, typed: a method of this behaviour's class, or a lambda (which must touch only this
    // behaviour and handles).
    template <class B>
    void Invoke(void (B::*fn)(), float delay) {
        if (!IsA<B>()) return;
        QueueTyped([fn](Behaviour& b) { (static_cast<B&>(b).*fn)(); }, delay);
    }
    template <class B>
    void Invoke(Routine (B::*fn)(), float delay) {
        if (!IsA<B>()) return;
        QueueTyped([fn](Behaviour& b) { b.StartRoutine((static_cast<B&>(b).*fn)()); }, delay);
    }
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&>>>
    void Invoke(F fn, float delay) {
        QueueTyped([f = std::move(fn)](Behaviour&) mutable { f(); }, delay);
    }
    void CancelInvoke();
    // Calls a method by name at once. An unknown name or an argument of the wrong type calls nothing,
    // writes an error line to the engine's log and returns false.
    bool CallByName(const std::string& name, const Arg& arg = {});

private:
    template <class B>
    bool IsA() {
        if (dynamic_cast<B*>(this)) return true;
        LogWrongClass();
        return false;
    }
    void LogWrongClass();
    void QueueTyped(std::function<void(Behaviour&)> fn, float delay);

private:
    friend class Scene;

public:
    struct Slot {
        ENG_POOLED
        Routine routine;
        bool stopped = false;
        uint64_t frame = 0;  // the frame it last ran in: it never resumes again in that frame
    };

private:
    std::vector<std::unique_ptr<Slot>, pool::Alloc<std::unique_ptr<Slot>>> routines_;
    bool started_ = false;
    bool awoken_ = false;
    bool wasActive_ = false;
};

// Declares a behaviour's class name and its table of methods reachable by name.
#define ENG_BEHAVIOUR(Class)                                                    \
public:                                                                         \
    const char* ClassName() const override { return #Class; }                   \
    const ::eng::MethodTable& Methods() const override { return MethodsOf(); } \
    static const ::eng::MethodTable& MethodsOf();

template <class B>
MethodTable& MethodTable::Add(const std::string& name, Routine (B::*fn)()) {
    methods[name] = {[fn](Behaviour& b, const Arg&) { b.StartRoutine((static_cast<B&>(b).*fn)()); }, 0};
    return *this;
}

// Which of the frame's calls a behaviour class answers, told by the type it is made as: a class that keeps
// Behaviour's own empty one is left out of that pass (and, for visibility where nothing is drawn, so are
// the renderers no one listens to).
enum : uint8_t { kHearsVisibility = 1, kHasUpdate = 2, kHasFixedUpdate = 4 };
template <class T>
inline constexpr uint8_t kHooksOf =
    (!std::is_same_v<decltype(&T::OnBecameVisible), void (Behaviour::*)()> ||
             !std::is_same_v<decltype(&T::OnBecameInvisible), void (Behaviour::*)()>
         ? kHearsVisibility
         : 0) |
    (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()> ? kHasUpdate : 0) |
    (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()> ? kHasFixedUpdate : 0);

class Canvas;
class RectTransform;
class Image;
class Button;
class VirtualJoystick;
class Text;

// The UI components of an object, found once (components are only ever added), for the UI's passes that
// read them every frame. Each is the first of its kind, as GetComponent finds it.
struct UiParts {
    size_t seen = 0;  // components looked at so far
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    VirtualJoystick* stick = nullptr;
    Text* text = nullptr;
    bool laid = false;     // shown as of the last layout: the UI's passes act on what that layout found
    bool touched = false;  // in the scene's list of UI objects to lay out again
};

class GameObject {
public:
    ENG_POOLED
    using Children = std::vector<GameObject*, pool::Alloc<GameObject*>>;
    using Components = std::vector<std::unique_ptr<Component>, pool::Alloc<std::unique_ptr<Component>>>;
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

private:
    // What the placement and activation checks read for every object many times a frame, side by side.
    Transform transform_;  // written only through the setters, so every change is known
    mutable bool localValid_ = false;
    bool activeInHierarchy_ = true;
    bool active_ = true;
    bool destroyPending_ = false;
    // Under a canvas or holding a rectangle: its activation, scale, children and parts change the UI's layout.
    bool inUi_ = false;
    uint16_t visibilityListeners_ = 0;  // behaviours of its own that hear of its renderers' visibility
    bool placementWatched_ = false;     // it or one below it is watched (WatchPlacement): its placements are noted
    bool holdsPhysics_ = false;         // holds a collider or a body: its switches tick PhysicsActivity()
    GameObject* parent_ = nullptr;
    Scene* scene_;
    // The scene's transform clock when this object's own transform, or only its turn, scale and mirroring,
    // or its place in the tree last changed. Its ancestors' count too (PlacedAt): asked for, a chain a few
    // objects deep is read, rather than every change stamping the whole subtree below (a tank's every part,
    // every physics step).
    uint64_t placedAt_ = 0;
    uint64_t shapedAt_ = 0;
    // The latest of a stamp over this object and its ancestors.
    uint64_t LatestUp(uint64_t GameObject::*stamp) const {
        uint64_t at = this->*stamp;
        for (const GameObject* p = parent_; p; p = p->parent_) at = p->*stamp > at ? p->*stamp : at;
        return at;
    }
    mutable uint64_t worldAt_ = 0;  // the clock when world_ was made; 0: never
    mutable Affine local_{};
    mutable Affine world_{};

public:
    std::string name;
    std::string tag = "Untagged";

    Scene& scene() const { return *scene_; }

    // Activation.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* parent, bool keepWorld = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int i) const {
        return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
    }
    const Children& children() const { return children_; }
    GameObject* FindChild(std::string_view childName) const;  // direct child by name

    // World placement.
    const Affine& WorldMatrix() const;
    // The scene's transform clock when this object's world placement last changed (its own transform, an
    // ancestor's, or its place in the tree): a cache of anything made from the placement holds while this
    // is at most the clock's value when the cache was made.
    uint64_t PlacedAt() const { return LatestUp(&GameObject::placedAt_); }
    // The same for the turn, scale and mirroring alone: a move that only shifts the object leaves it.
    uint64_t ShapedAt() const { return LatestUp(&GameObject::shapedAt_); }
    // From now on every placement of this object (its own, an ancestor's, a move in the tree) sets the
    // scene's watchedPlacedAt(): the physics leaves a still field's colliders alone while that stays. Its
    // ancestors are marked, as their own placements move it; a mark stays after the object leaves.
    void WatchPlacement() {
        for (GameObject* o = this; o && !o->placementWatched_; o = o->parent_) o->placementWatched_ = true;
    }
    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    const Transform& transform() const { return transform_; }
    Vec3 localPosition() const { return transform_.localPosition; }
    Vec3 eulerAngles() const { return transform_.localEuler; }
    Vec3 localScale() const { return transform_.localScale; }
    void SetLocalPosition(Vec3 p);
    void SetEuler(Vec3 e);
    void SetLocalScale(Vec3 s);
    void SetTransform(const Transform& t);
    Vec2 Right() const;  // world direction of local +x

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->kind_ = T::kKind;
        if constexpr (std::is_base_of_v<Behaviour, T>) static_cast<Component*>(raw)->hooks_ = kHooksOf<T>;
        AttachComponent(std::move(c));
        return raw;
    }
    // The first component that is a T. Components are only ever added, so an answer (absent too) holds until
    // the next AddComponent: the last few are kept, and hot loops asking again need no dynamic_cast scan.
    template <class T>
    T* GetComponent() const {
        const void* key = &kLookupKey<T>;
        for (const Lookup& l : lookups_)
            if (l.key == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        Lookup& l = lookups_[lookupNext_++ % kLookups];
        l.key = key;
        l.found = found;
        return found;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_) {
            if (!includeInactive && !ch->activeSelf()) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    const Components& components() const { return components_; }

    UiParts& uiParts() const { return uiParts_; }
    bool destroyed() const { return destroyPending_; }
    bool hasBehaviours() const { return behaviourCount_ > 0; }
    const std::shared_ptr<void>& life() const { return life_; }

private:
    friend class Scene;
    void AttachComponent(std::unique_ptr<Component> c);
    Children children_;
    Components components_;
    std::shared_ptr<void> life_;
    // Caches (above): the hierarchy flag, kept up to date by SetActive and SetParent for the whole subtree;
    // the local matrix, valid until the transform is set again; the world matrix.
    const Affine& LocalMatrix() const;
    uint64_t& Clock() const;
    void Placed(bool shaped);  // the transform changed: stamps this object
    void Stamp(uint64_t at, bool shaped);
    void RefreshActive();  // this object and its subtree, from the parent's flag
    void JoinUi();         // this object and its subtree
    template <class T>
    static constexpr char kLookupKey = 0;
    struct Lookup {
        const void* key = nullptr;
        void* found = nullptr;
    };
    static constexpr unsigned kLookups = 4;
    mutable Lookup lookups_[kLookups];
    mutable unsigned lookupNext_ = 0;
    size_t index_ = 0;  // in the scene's list of objects
    int behaviourCount_ = 0;
    int rendererCount_ = 0;  // sprite renderers among the components
    mutable UiParts uiParts_;
};

// Inline: every frame pass asks it of every behaviour and renderer.
inline bool Component::ActiveAndEnabled() const { return enabled && owner_ && owner_->activeInHierarchy(); }

template <class T>
Ref<T>::Ref(T* p) : ptr_(p) {
    if (!p) return;
    if constexpr (std::is_base_of_v<GameObject, T>) {
        life_ = p->life();
    } else {
        life_ = p->gameObject().life();
    }
}

// A named builder that makes a fresh object tree: the game's templates.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

}  // namespace eng
