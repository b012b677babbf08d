#include "platform/object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/engine.h"
#include "platform/scene.h"

namespace eng {

// ---- Component -------------------------------------------------------------------------------------

Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

// ---- Behaviour -------------------------------------------------------------------------------------

Behaviour::~Behaviour() = default;

const MethodTable& Behaviour::Methods() const {
    static const MethodTable none;
    return none;
}

void Behaviour::StartRoutine(Routine r) {
    if (!r.handle) return;
    auto slot = std::make_unique<Slot>();
    slot->routine = std::move(r);
    slot->frame = engine().frameCount;  // a NextFrame from here means the following frame
    Slot* raw = slot.get();
    routines_.push_back(std::move(slot));
    // Its first wait reads this engine's clocks, also outside a frame (a scene builder, a fresh engine).
    GameContext::Use use(engine().context());
    RoutineClock::Set(engine().time, engine().realTime);
    // Runs up to its first wait at once.
    raw->routine.handle.resume();
}

void Behaviour::StopAllRoutines() {
    // Frames are destroyed by the scene's routine pass, never from inside a running frame.
    for (auto& s : routines_) s->stopped = true;
}

int Behaviour::RunningRoutines() const {
    int n = 0;
    for (auto& s : routines_)
        if (!s->stopped && !s->routine.Done()) ++n;
    return n;
}

void Behaviour::Invoke(std::string_view name, float delay, Arg arg) {
    scene().QueueCall(this, name, engine().time + static_cast<double>(delay), std::move(arg));
}

void Behaviour::QueueTyped(std::function<void(Behaviour&)> fn, float delay) {
    scene().QueueCall(this, std::move(fn), engine().time + static_cast<double>(delay));
}

void Behaviour::LogWrongClass() {
    engine().log.Error(std::string("a typed call on ") + ClassName() + " names a method of another class");
}

void Behaviour::CancelInvoke() { scene().CancelCalls(this); }

bool Behaviour::CallByName(const std::string& name, const Arg& arg) {
    auto& m = Methods().methods;
    auto it = m.find(name);
    if (it == m.end()) {
        engine().log.Error(std::string(ClassName()) + " has no method " + name);
        return false;
    }
    if (it->second.arg != arg.index()) {
        engine().log.Error(std::string(ClassName()) + "." + name + " takes " + ArgTypeName(it->second.arg) +
                           ", not " + ArgTypeName(arg.index()));
        return false;
    }
    it->second.call(*this, arg);
    return true;
}

const char* ArgTypeName(size_t index) {
    static const char* const names[] = {"no argument", "an int", "a float", "a bool", "a string"};
    return index < std::size(names) ? names[index] : "an unknown argument";
}

// ---- GameObject ------------------------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string n)
    : scene_(&scene),
      name(std::move(n)),
      life_(std::allocate_shared<char>(pool::Alloc<char>(), 0)) {}

GameObject::~GameObject() {
    for (auto& l : lookups_) l = {};  // no sibling is looked up through the cache while they go
    for (auto& c : components_) scene_->Unregister(c.get());
}

void GameObject::RefreshActive() {
    bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree below already agrees
    activeInHierarchy_ = now;
    if (rendererCount_ > 0) scene_->NoteActiveChanged(*this);
    for (auto* c : children_) c->RefreshActive();
}

void GameObject::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    RefreshActive();
}

void GameObject::SetParent(GameObject* p, bool keepWorld) {
    if (p == parent_) return;
    Vec3 world = position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    localAt_ = ++Clock();
    RefreshActive();
    if (keepWorld) SetPosition(world);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (auto* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

static Affine MatrixOf(const Transform& t) {
    float rz = t.localEuler.z * kDeg2Rad;
    float cz = std::cos(rz), sz = std::sin(rz);
    // A turn about y (or x) shows in 2D as a squash of x (or y): 180 degrees mirrors.
    float fx = std::cos(t.localEuler.y * kDeg2Rad);
    float fy = std::cos(t.localEuler.x * kDeg2Rad);
    // M = T * diag(fx, fy) * Rz * S
    float sx = t.localScale.x, sy = t.localScale.y;
    Affine m;
    m.a = fx * cz * sx;
    m.b = fy * sz * sx;
    m.c = -fx * sz * sy;
    m.d = fy * cz * sy;
    m.tx = t.localPosition.x;
    m.ty = t.localPosition.y;
    return m;
}

uint64_t& GameObject::Clock() const { return scene_->transformClock_; }

// Bytewise, as memcmp, without the call: this runs for every object and ancestor many times a frame.
static bool SameTransform(const Transform& x, const Transform& y) {
    static_assert(sizeof(Transform) == 9 * sizeof(uint32_t));
    uint32_t a[9], b[9];
    std::memcpy(a, &x, sizeof a);
    std::memcpy(b, &y, sizeof b);
    uint32_t diff = 0;
    for (int i = 0; i < 9; ++i) diff |= a[i] ^ b[i];
    return diff == 0;
}

const Affine& GameObject::LocalMatrix() const {
    // Game code writes the transform directly, so the cache checks what it was made from (the turn's
    // sines and cosines are what it saves).
    if (!localValid_ || !SameTransform(matrixOf_, transform)) {
        local_ = MatrixOf(transform);
        matrixOf_ = transform;
        localValid_ = true;
        localAt_ = ++Clock();
    }
    return local_;
}

uint64_t GameObject::PlacedAt() const {
    const uint64_t pass = scene_->placementPass_;
    if (pass != 0 && placedPass_ == pass) return placedMemo_;
    LocalMatrix();
    uint64_t at = localAt_;
    if (parent_) at = std::max(at, parent_->PlacedAt());
    if (pass != 0) placedPass_ = pass, placedMemo_ = at;
    return at;
}

const Affine& GameObject::WorldMatrix() const {
    if (worldAt_ != 0 && PlacedAt() <= worldAt_) return world_;
    // Folded from this object up, always in the same order, so the figures are the same to the bit.
    Affine m = LocalMatrix();
    for (const GameObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    world_ = m;
    worldAt_ = Clock();
    return world_;
}

Vec3 GameObject::position() const {
    float z = transform.localPosition.z;
    for (const GameObject* p = parent_; p; p = p->parent_) z += p->transform.localPosition.z;
    if (!parent_) return {transform.localPosition.x, transform.localPosition.y, z};
    Vec2 w = parent_->WorldMatrix().Apply(transform.localPosition.xy());
    return {w.x, w.y, z};
}

void GameObject::SetPosition(Vec3 world) {
    if (!parent_) {
        transform.localPosition = world;
        return;
    }
    float pz = 0;
    for (const GameObject* p = parent_; p; p = p->parent_) pz += p->transform.localPosition.z;
    Vec2 l = parent_->WorldMatrix().Inverse().Apply(world.xy());
    transform.localPosition = {l.x, l.y, world.z - pz};
}

Vec2 GameObject::Right() const {
    Vec2 d = WorldMatrix().ApplyDir({1, 0});
    float len = d.Length();
    return len > 0 ? d * (1.0f / len) : Vec2{1, 0};
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->behaviour_ = dynamic_cast<Behaviour*>(c.get());
    if (c->behaviour_) ++behaviourCount_;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    for (auto& l : lookups_) l = {};  // a kind that was absent may be here now
    scene_->Register(raw);
}

}  // namespace eng
