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
    gameObject().scene().NoteRoutineStarted();  // the routine pass looks at every behaviour again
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
      life_(std::allocate_shared<char>(pool::Alloc<char>(), 0)) {
    placedAt_ = shapedAt_ = ++Clock();
}

GameObject::~GameObject() {
    for (auto& l : lookups_) l = {};  // no sibling is looked up through the cache while they go
    for (auto& c : components_) scene_->Unregister(c.get());
}

void GameObject::RefreshActive() {
    bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree below already agrees
    activeInHierarchy_ = now;
    NoteActivity();
    if (holdsPhysics_) NotePhysicsActivity();
    if (rendererCount_ > 0) scene_->NoteActiveChanged(*this);
    for (auto* c : children_) c->RefreshActive();
}

void GameObject::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    if (inUi_) scene_->TouchUi(*this);
    RefreshActive();
}

void GameObject::JoinUi() {
    inUi_ = true;
    for (auto* c : children_) c->JoinUi();
}

void GameObject::SetParent(GameObject* p, bool keepWorld) {
    if (p == parent_) return;
    if (inUi_ || (parent_ && parent_->inUi_) || (p && p->inUi_)) scene_->NoteUiChanged();
    if (p && p->inUi_ && !inUi_) JoinUi();
    Vec3 world = position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    Stamp(++Clock(), true);
    if (placementWatched_) {  // its new ancestors' placements move what is watched
        placementWatched_ = false;
        WatchPlacement();
    }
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

inline void GameObject::Stamp(uint64_t at, bool shaped) {
    placedAt_ = at;
    if (shaped) shapedAt_ = at;
    if (placementWatched_) scene_->watchedPlacedAt_ = at;
}

void GameObject::Placed(bool shaped) {
    if (shaped) localValid_ = false;
    if (shaped && inUi_) scene_->TouchUi(*this);  // a rectangle's scale
    Stamp(++Clock(), shaped);
}

// Bitwise, so that -0 against 0 counts as a change, as the matrix would see it.
static bool Same(const Vec3& x, const Vec3& y) { return std::memcmp(&x, &y, sizeof x) == 0; }

void GameObject::SetLocalPosition(Vec3 p) {
    if (Same(p, transform_.localPosition)) return;
    transform_.localPosition = p;
    // A move leaves the turn and scale: the local matrix only takes the new offset, no sines again.
    local_.tx = p.x;
    local_.ty = p.y;
    Placed(false);
}

void GameObject::SetEuler(Vec3 e) {
    if (Same(e, transform_.localEuler)) return;
    transform_.localEuler = e;
    Placed(true);
}

void GameObject::SetLocalScale(Vec3 s) {
    if (Same(s, transform_.localScale)) return;
    transform_.localScale = s;
    Placed(true);
}

void GameObject::SetTransform(const Transform& t) {
    SetLocalPosition(t.localPosition);
    SetEuler(t.localEuler);
    SetLocalScale(t.localScale);
}

const Affine& GameObject::LocalMatrix() const {
    if (!localValid_) {
        local_ = MatrixOf(transform_);
        localValid_ = true;
    }
    return local_;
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
    float z = transform_.localPosition.z;
    for (const GameObject* p = parent_; p; p = p->parent_) z += p->transform_.localPosition.z;
    if (!parent_) return {transform_.localPosition.x, transform_.localPosition.y, z};
    Vec2 w = parent_->WorldMatrix().Apply(transform_.localPosition.xy());
    return {w.x, w.y, z};
}

void GameObject::SetPosition(Vec3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    float pz = 0;
    for (const GameObject* p = parent_; p; p = p->parent_) pz += p->transform_.localPosition.z;
    Vec2 l = parent_->WorldMatrix().Inverse().Apply(world.xy());
    SetLocalPosition({l.x, l.y, world.z - pz});
}

Vec2 GameObject::Right() const {
    Vec2 d = WorldMatrix().ApplyDir({1, 0});
    float len = d.Length();
    return len > 0 ? d * (1.0f / len) : Vec2{1, 0};
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->behaviour_ = c->kind_ == ComponentKind::Behaviour ? static_cast<Behaviour*>(c.get()) : nullptr;
    if (c->behaviour_) ++behaviourCount_;
    if (c->kind_ == ComponentKind::BoxCollider2D || c->kind_ == ComponentKind::RigidBody2D)
        holdsPhysics_ = c->enabled.physics_ = true;
    Component* raw = c.get();
    if (raw->laysOut_ && !inUi_) JoinUi();
    if (inUi_) scene_->NoteUiChanged();
    components_.push_back(std::move(c));
    for (auto& l : lookups_) l = {};  // a kind that was absent may be here now
    scene_->Register(raw);
}

}  // namespace eng
