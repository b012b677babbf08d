#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/scene.h"

namespace eng {

// Kinematic bodies are Box2D *dynamic* bodies in disguise. Box2D makes no contact at all between two
// non-dynamic bodies, and the game needs a kinematic shell's trigger to meet a static obstacle or another
// kinematic body. So a kinematic body here is a dynamic one with no gravity, no drag, fixed rotation and a
// huge mass; its velocity is set again before every step, and after the step it is put back exactly where
// its own velocity took it, so nothing pushes it (the dynamic bodies it runs into are pushed, as by a wall).
// The contact filter keeps its solid boxes from meeting static or kinematic solid boxes, which would
// otherwise stop it.

namespace {

constexpr float kKinematicMass = 1e6f;
constexpr float kMinHalfExtent = 1e-3f;  // Box2D cannot take a box without area
constexpr float kShapeTolerance = 1e-4f;  // below this a collider's box has not changed
constexpr float kPi = 3.14159265358979f;

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

// A box in its body's frame.
struct Box {
    b2Vec2 center{0, 0};
    float hx = 0, hy = 0, angle = 0;
};

bool Differs(const Box& p, const Box& q) {
    return std::fabs(p.center.x - q.center.x) > kShapeTolerance ||
           std::fabs(p.center.y - q.center.y) > kShapeTolerance || std::fabs(p.hx - q.hx) > kShapeTolerance ||
           std::fabs(p.hy - q.hy) > kShapeTolerance || std::fabs(p.angle - q.angle) > kShapeTolerance;
}

}  // namespace

// Everything a collider's box is worked out from (BoxOf), compared bit for bit. A collider on its body's own
// object depends on the placement's turn and scale only, so a body gliding along keeps its boxes.
struct BoxInputs {
    const void* owner = nullptr;  // the body record
    float m[6]{};      // the collider object's world matrix; no translation when it is the body's object
    float bodyT[2]{};  // the body object's world translation, for a collider on another object
    float size[2]{}, offset[2]{};
    float angle = 0;  // the body's
    float unused = 0;  // no padding: compared bytewise

    bool operator==(const BoxInputs& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(BoxInputs) == sizeof(void*) + 14 * sizeof(float));

struct PhysicsBodyRec {
    ENG_POOLED
    b2Body* body = nullptr;
    RigidBody2D* rb = nullptr;  // null: the static body of an object that has colliders but no rigid body
    GameObject* obj = nullptr;  // whose world position the body follows
    Vec2 written{};             // the object's world position as the world last saw or wrote it
    uint64_t writtenAt = 0;     // the scene's transform clock when `written` was last checked against the object
    b2Vec2 start{0, 0};         // position at the start of the step (kinematic bodies return to its path)
    bool kinematic = false;
    float massApplied = 0;
    float eulerBase = 0;        // rotating bodies: the object's euler z at body angle 0
    float eulerWritten = 0;
    int fixtures = 0;
};

struct PhysicsFixtureRec {
    ENG_POOLED
    BoxCollider2D* col = nullptr;
    PhysicsBodyRec* owner = nullptr;
    b2Fixture* fx = nullptr;
    Box box;                     // what the fixture was built with
    uint32_t gen = 0;            // the body generation its owner was looked up in
    GameObject* parentSeen = nullptr;
    BoxInputs seen;  // what `box` was last worked out from: while none of it changes, neither does the box
    bool seenValid = false;
    uint64_t seenAt = 0;  // the scene's transform clock when `seen` was last found to hold
    bool sensor = false;  // the fixture's, which never changes: another kind is another fixture
};

namespace {
PhysicsBodyRec* RecOf(b2Body* b) { return reinterpret_cast<PhysicsBodyRec*>(b->GetUserData().pointer); }
PhysicsFixtureRec* RecOf(b2Fixture* f) { return reinterpret_cast<PhysicsFixtureRec*>(f->GetUserData().pointer); }
bool IsRealDynamic(b2Fixture* f) {
    const PhysicsBodyRec* r = RecOf(f->GetBody());
    return r->rb && !r->kinematic;
}
}  // namespace

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(0, 0)};
    std::vector<RigidBody2D*> bodies;
    std::vector<BoxCollider2D*> colliders;
    // By collider: found with no body to join (its body's rigid body takes no part), and what that held for.
    // Until a rigid body appears or the object is placed anew in the tree, the search would find none again.
    struct Ownerless {
        uint32_t gen = 0;  // 0: not found so
        uint64_t at = 0;   // the scene's transform clock then
    };
    std::vector<Ownerless> ownerless;
    std::vector<PhysicsBodyRec*> statics;
    std::vector<ContactEvent>* out = nullptr;
    uint32_t gen = 1;  // bumps when a rigid body appears, so colliders look for their body again
    // The colliders a step looks at, by index, as found by the last walk over all of them. The others are
    // still: boxes of static bodies, which only a watched placement can move, and colliders put away with no
    // fixture. What else could change either ticks PhysicsActivity() or `gen`, or registers or forgets a
    // component (a destroy frees the object, which forgets its colliders), and any of those has the next step
    // walk them all again.
    std::vector<uint32_t> busy;
    bool walkAll = true;
    uint64_t walkActivity = 0;
    uint64_t walkClock = 0;
    uint32_t walkGen = 0;
    bool reshaped = false;  // a body or fixture was made or dropped: the statics and the still list may be stale

    Impl() {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        // Bodies never sleep: a sleeping tank would miss a trigger that game code moved onto it.
        world.SetAllowSleeping(false);
    }

    // ---- Contacts ----

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        if (!b2ContactFilter::ShouldCollide(fa, fb)) return false;
        if (IsRealDynamic(fa) || IsRealDynamic(fb)) return true;
        return fa->IsSensor() || fb->IsSensor();
    }

    static Vec2 OverlapMiddle(b2Fixture* fa, b2Fixture* fb) {
        b2AABB a, b;
        fa->GetShape()->ComputeAABB(&a, fa->GetBody()->GetTransform(), 0);
        fb->GetShape()->ComputeAABB(&b, fb->GetBody()->GetTransform(), 0);
        float x0 = std::max(a.lowerBound.x, b.lowerBound.x), x1 = std::min(a.upperBound.x, b.upperBound.x);
        float y0 = std::max(a.lowerBound.y, b.lowerBound.y), y1 = std::min(a.upperBound.y, b.upperBound.y);
        return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    }

    void BeginContact(b2Contact* c) override {
        if (!out) return;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        PhysicsFixtureRec* ra = RecOf(fa);
        PhysicsFixtureRec* rb = RecOf(fb);
        ContactEvent ev;
        ev.trigger = fa->IsSensor() || fb->IsSensor();
        auto sides = [&ev](PhysicsFixtureRec* r, Ref<GameObject>& self, Ref<GameObject>& also) {
            GameObject* colObj = &r->col->gameObject();
            GameObject* bodyObj = r->owner->obj;
            GameObject* first = ev.trigger ? colObj : bodyObj;
            GameObject* second = ev.trigger ? bodyObj : colObj;
            self = Ref<GameObject>(first);
            if (second != first) also = Ref<GameObject>(second);
        };
        sides(ra, ev.a, ev.aAlso);
        sides(rb, ev.b, ev.bAlso);
        bool havePoint = false;
        if (!ev.trigger && c->GetManifold()->pointCount > 0) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            ev.point = V2(wm.points[0]);
            havePoint = true;
        }
        if (!havePoint) ev.point = OverlapMiddle(fa, fb);
        out->push_back(std::move(ev));
    }

    // ---- Bodies ----

    void ApplyMass(PhysicsBodyRec* r) {
        if (!r->rb) return;
        r->body->ResetMassData();  // the centre from the boxes
        b2MassData md;
        r->body->GetMassData(&md);
        float m = r->kinematic ? kKinematicMass : std::max(r->rb->mass, 1e-4f);
        md.I = md.mass > 0 ? md.I * (m / md.mass) : 0;
        md.mass = m;
        r->body->SetMassData(&md);
        r->massApplied = r->rb->mass;
    }

    PhysicsBodyRec* CreateBody(RigidBody2D* rb, Vec2 pos) {
        reshaped = true;
        auto* r = new PhysicsBodyRec;
        r->rb = rb;
        r->obj = &rb->gameObject();
        r->written = pos;
        r->kinematic = rb->isKinematic;
        r->eulerBase = r->eulerWritten = r->obj->eulerAngles().z;
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = B2(pos);
        bd.fixedRotation = rb->freezeRotation || rb->isKinematic;
        bd.userData.pointer = reinterpret_cast<uintptr_t>(r);
        r->body = world.CreateBody(&bd);
        rb->body = r->body;
        ApplyMass(r);
        ++gen;  // colliders below it now belong to it
        return r;
    }

    PhysicsBodyRec* CreateStatic(GameObject* obj) {
        reshaped = true;
        auto* r = new PhysicsBodyRec;
        r->obj = obj;
        r->written = obj->position().xy();
        b2BodyDef bd;
        bd.type = b2_staticBody;
        bd.position = B2(r->written);
        bd.userData.pointer = reinterpret_cast<uintptr_t>(r);
        r->body = world.CreateBody(&bd);
        statics.push_back(r);
        return r;
    }

    void DestroyBody(PhysicsBodyRec* r) {
        reshaped = true;
        for (b2Fixture* f = r->body->GetFixtureList(); f; f = f->GetNext()) {
            PhysicsFixtureRec* fr = RecOf(f);
            fr->col->fixture = nullptr;
            fr->col->rec_ = nullptr;
            delete fr;
        }
        world.DestroyBody(r->body);
        if (r->rb) r->rb->body = nullptr;
        else statics.erase(std::find(statics.begin(), statics.end(), r));
        delete r;
    }

    // ---- Fixtures ----

    static Box BoxOf(const BoxCollider2D& col, const PhysicsBodyRec& owner) {
        const GameObject& o = col.gameObject();
        Affine m = o.WorldMatrix();
        float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
        Vec2 rel;  // from the body's origin, in world axes
        if (&o == owner.obj) {
            rel = m.ApplyDir(col.offset.get());  // no translation: exact however far the object is
        } else {
            Affine mb = owner.obj->WorldMatrix();
            rel = m.Apply(col.offset.get()) - Vec2{mb.tx, mb.ty};
        }
        float bodyAngle = owner.body->GetAngle();
        Box b;
        if (bodyAngle == 0) {
            b.center = B2(rel);
        } else {
            float cs = std::cos(bodyAngle), sn = std::sin(bodyAngle);
            b.center = {cs * rel.x + sn * rel.y, -sn * rel.x + cs * rel.y};
        }
        b.hx = std::max(std::fabs(col.size.get().x) * sx * 0.5f, kMinHalfExtent);
        b.hy = std::max(std::fabs(col.size.get().y) * sy * 0.5f, kMinHalfExtent);
        // A box turned half a turn is the same box: keep the angle in (-90, 90] degrees so a mirror is no change.
        float a = (sx > 0 ? std::atan2(m.b, m.a) : 0.0f) - bodyAngle;
        while (a > kPi * 0.5f) a -= kPi;
        while (a <= -kPi * 0.5f) a += kPi;
        b.angle = a;
        return b;
    }

    void CreateFixture(BoxCollider2D* col, PhysicsBodyRec* owner, const Box& box) {
        reshaped = true;
        auto* fr = new PhysicsFixtureRec;
        fr->col = col;
        fr->owner = owner;
        fr->box = box;
        fr->gen = gen;
        fr->parentSeen = col->gameObject().parent();
        b2PolygonShape poly;
        poly.SetAsBox(box.hx, box.hy, box.center, box.angle);
        b2FixtureDef fd;
        fd.shape = &poly;
        fd.density = owner->rb ? 1.0f : 0.0f;
        fd.friction = 0;  // tanks slide along walls; the game sets velocities itself
        fd.restitution = 0;
        fd.isSensor = col->isTrigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(fr);
        fr->fx = owner->body->CreateFixture(&fd);
        col->fixture = fr->fx;
        col->rec_ = fr;
        fr->sensor = col->isTrigger;
        ++owner->fixtures;
        ApplyMass(owner);
    }

    // Keeps the fixture, so touching pairs stay touching and report nothing new.
    void Reshape(PhysicsFixtureRec* fr, const Box& box) {
        fr->box = box;
        static_cast<b2PolygonShape*>(fr->fx->GetShape())->SetAsBox(box.hx, box.hy, box.center, box.angle);
        b2Body* b = fr->owner->body;
        b->SetTransform(b->GetPosition(), b->GetAngle());  // refreshes the broad-phase boxes
        ApplyMass(fr->owner);
    }

    void DestroyFixture(PhysicsFixtureRec* fr) {
        reshaped = true;
        PhysicsBodyRec* owner = fr->owner;
        owner->body->DestroyFixture(fr->fx);
        fr->col->fixture = nullptr;
        fr->col->rec_ = nullptr;
        delete fr;
        if (--owner->fixtures == 0 && !owner->rb) DestroyBody(owner);
        else ApplyMass(owner);
    }

    // The body a collider belongs to now: its nearest rigid body's (null while that body takes no part), or
    // the static body of its own object.
    PhysicsBodyRec* OwnerFor(BoxCollider2D* col) {
        GameObject* o = &col->gameObject();
        for (GameObject* p = o; p; p = p->parent())
            if (auto* rb = p->GetComponent<RigidBody2D>()) return rb->body ? RecOf(static_cast<b2Body*>(rb->body)) : nullptr;
        for (auto& c : o->components())
            if (auto* other = c->kind() == ComponentKind::BoxCollider2D ? static_cast<BoxCollider2D*>(c.get()) : nullptr;
                other && other->fixture)
                if (PhysicsBodyRec* r = RecOf(static_cast<b2Fixture*>(other->fixture))->owner; !r->rb) return r;
        return CreateStatic(o);
    }

    void SyncBody(RigidBody2D* rb) {
        GameObject& o = rb->gameObject();
        PhysicsBodyRec* r = rb->body ? RecOf(static_cast<b2Body*>(rb->body)) : nullptr;
        bool want = rb->simulated && rb->enabled && !o.destroyed() && o.activeInHierarchy();
        if (!want) {
            if (r) DestroyBody(r);
            return;
        }
        if (!r) {
            r = CreateBody(rb, o.position().xy());
            r->writtenAt = o.scene().transformClock();
        } else if (o.PlacedAt() > r->writtenAt) {  // game code may have moved it
            Vec2 pos = o.position().xy();
            r->writtenAt = o.scene().transformClock();
            if (!(pos == r->written)) {
                r->body->SetTransform(B2(pos), r->body->GetAngle());
                r->written = pos;
            }
        }
        b2Body* b = r->body;
        bool fixed = rb->freezeRotation || rb->isKinematic;
        bool massDirty = rb->mass != r->massApplied;
        if (rb->isKinematic != r->kinematic) {
            r->kinematic = rb->isKinematic;
            massDirty = true;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        }
        if (b->IsFixedRotation() != fixed) {
            b->SetFixedRotation(fixed);
            massDirty = true;
        }
        if (massDirty) ApplyMass(r);
        if (!fixed && o.eulerAngles().z != r->eulerWritten) {  // game code turned it
            r->eulerBase += o.eulerAngles().z - r->eulerWritten;
            r->eulerWritten = o.eulerAngles().z;
        }
        b->SetGravityScale(r->kinematic ? 0.0f : rb->gravityScale);
        b->SetLinearDamping(r->kinematic ? 0.0f : std::max(rb->linearDrag, 0.0f));
        b->SetLinearVelocity(B2(rb->velocity));
        if (fixed) b->SetAngularVelocity(0);
        r->start = b->GetPosition();
    }

    // Whether the inputs of the box are still those it was last worked out from, told by the placement
    // stamps instead of the matrices: a collider on its body's own object minds the turn and scale alone.
    static bool Unchanged(const PhysicsFixtureRec& fr, const BoxCollider2D& col, const GameObject& o,
                          const PhysicsBodyRec& owner) {
        const bool own = owner.obj == &o;
        const uint64_t at = own ? o.ShapedAt() : std::max(o.PlacedAt(), owner.obj->PlacedAt());
        if (at > fr.seenAt) return false;
        const BoxInputs& in = fr.seen;
        const Vec2 size = col.size, offset = col.offset;
        return in.size[0] == size.x && in.size[1] == size.y && in.offset[0] == offset.x &&
               in.offset[1] == offset.y && in.angle == owner.body->GetAngle();
    }

    // Most colliders, most steps, are as they were: that test alone, with no call, before the full sync.
    void SyncCollider(size_t i) {
        BoxCollider2D* col = colliders[i];
        const GameObject& o = col->gameObject();
        const PhysicsFixtureRec* fr = col->rec_;
        if (fr && col->enabled && !o.destroyed() && o.activeInHierarchy() && fr->gen == gen &&
            fr->parentSeen == o.parent() && fr->seenValid && fr->sensor == col->isTrigger &&
            Unchanged(*fr, *col, o, *fr->owner))
            return;
        Ownerless& none = ownerless[i];
        if (!fr && none.gen == gen && col->enabled && !o.destroyed() && o.activeInHierarchy() &&
            o.PlacedAt() <= none.at)
            return;
        none.gen = 0;
        // Pooled and put away, with no fixture to drop: nothing to do, and most colliders are so.
        if (!fr && !(col->enabled && !o.destroyed() && o.activeInHierarchy())) return;
        if (SyncColliderNow(col) == Outcome::NoBody) none = {gen, o.scene().transformClock()};
    }

    // After its sync: whether a collider stays as it is until the next walk over all of them. A static
    // body's box moves only with its object, whose placements are watched from now on.
    bool Still(size_t i) {
        BoxCollider2D* col = colliders[i];
        GameObject& o = col->gameObject();
        if (const PhysicsFixtureRec* fr = col->rec_) {
            if (fr->owner->rb) return false;
            o.WatchPlacement();
            return true;
        }
        return !(col->enabled && !o.destroyed() && o.activeInHierarchy());
    }

    enum class Outcome { Done, NoBody };
    Outcome SyncColliderNow(BoxCollider2D* col) {
        GameObject& o = col->gameObject();
        PhysicsFixtureRec* fr = col->rec_;
        bool want = col->enabled && !o.destroyed() && o.activeInHierarchy();
        if (!want) {
            if (fr) DestroyFixture(fr);
            return Outcome::Done;
        }
        PhysicsBodyRec* owner;
        if (fr && fr->gen == gen && fr->parentSeen == o.parent()) {
            owner = fr->owner;
        } else {
            owner = OwnerFor(col);
            if (fr && fr->owner != owner) {
                DestroyFixture(fr);
                fr = nullptr;
            }
        }
        if (!owner) return Outcome::NoBody;  // and it has no fixture now
        if (fr && fr->seenValid && fr->owner == owner && fr->gen == gen && fr->parentSeen == o.parent() &&
            fr->sensor == col->isTrigger && Unchanged(*fr, *col, o, *owner))
            return Outcome::Done;
        BoxInputs in;
        {
            const Affine& m = o.WorldMatrix();
            const bool own = owner->obj == &o;
            const float mv[6] = {m.a, m.b, m.c, m.d, own ? 0.0f : m.tx, own ? 0.0f : m.ty};
            std::copy(mv, mv + 6, in.m);
            if (!own) {
                const Affine& mb = owner->obj->WorldMatrix();
                in.bodyT[0] = mb.tx, in.bodyT[1] = mb.ty;
            }
            const Vec2 size = col->size, offset = col->offset;
            in.size[0] = size.x, in.size[1] = size.y;
            in.offset[0] = offset.x, in.offset[1] = offset.y;
            in.angle = owner->body->GetAngle();
            in.owner = owner;
        }
        if (fr && fr->seenValid && fr->seen == in && fr->sensor == col->isTrigger) {
            // Nothing moved it: the box is the one worked out last time, which the fixture already has (or
            // is within the tolerance of).
            fr->gen = gen;
            fr->parentSeen = o.parent();
            fr->seenAt = o.scene().transformClock();
            return Outcome::Done;
        }
        Box box = BoxOf(*col, *owner);
        const uint64_t now = o.scene().transformClock();
        auto remember = [&in, now](PhysicsFixtureRec* r) {
            r->seen = in;
            r->seenValid = true;
            r->seenAt = now;
        };
        if (fr && fr->sensor != col->isTrigger) {
            // A new kind of contact: let pairs that touch now begin again as that kind.
            bool lastOfStatic = !owner->rb && owner->fixtures == 1;
            DestroyFixture(fr);
            fr = nullptr;
            if (lastOfStatic) owner = OwnerFor(col);  // its static body went with it
        }
        if (!fr) {
            CreateFixture(col, owner, box);
            remember(RecOf(static_cast<b2Fixture*>(col->fixture)));
            return Outcome::Done;
        }
        fr->gen = gen;
        fr->parentSeen = o.parent();
        if (Differs(box, fr->box)) Reshape(fr, box);
        remember(fr);
        return Outcome::Done;
    }
};

// ---- Components -------------------------------------------------------------------------------------

RigidBody2D::~RigidBody2D() {
    if (world_) world_->Forget(this);
}

BoxCollider2D::~BoxCollider2D() {
    if (world_) world_->Forget(this);
}

// ---- World ------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->bodies.reserve(128);
    impl_->colliders.reserve(256);
    impl_->ownerless.reserve(256);
    impl_->busy.reserve(256);
    impl_->statics.reserve(128);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not call back into it. Box2D frees its own memory.
    for (auto* rb : impl_->bodies) {
        if (rb->body) delete RecOf(static_cast<b2Body*>(rb->body));
        rb->body = nullptr;
        rb->world_ = nullptr;
    }
    for (auto* col : impl_->colliders) {
        if (col->fixture) delete RecOf(static_cast<b2Fixture*>(col->fixture));
        col->fixture = nullptr;
        col->rec_ = nullptr;
        col->world_ = nullptr;
    }
    for (auto* r : impl_->statics) delete r;
}

void PhysicsWorld::Register(Component* c) {
    if (auto* rb = c->kind() == ComponentKind::RigidBody2D ? static_cast<RigidBody2D*>(c) : nullptr) {
        if (rb->world_ == this) return;
        rb->world_ = this;
        impl_->bodies.push_back(rb);
        ++impl_->gen;
    } else if (auto* col = c->kind() == ComponentKind::BoxCollider2D ? static_cast<BoxCollider2D*>(c) : nullptr) {
        if (col->world_ == this) return;
        col->world_ = this;
        impl_->colliders.push_back(col);
        impl_->ownerless.emplace_back();
        impl_->walkAll = true;
    }
}

void PhysicsWorld::Forget(Component* c) {
    Impl& im = *impl_;
    if (auto* rb = c->kind() == ComponentKind::RigidBody2D ? static_cast<RigidBody2D*>(c) : nullptr) {
        if (rb->world_ != this) return;
        if (rb->body) im.DestroyBody(RecOf(static_cast<b2Body*>(rb->body)));
        im.bodies.erase(std::find(im.bodies.begin(), im.bodies.end(), rb));
        rb->world_ = nullptr;
        im.walkAll = true;
    } else if (auto* col = c->kind() == ComponentKind::BoxCollider2D ? static_cast<BoxCollider2D*>(c) : nullptr) {
        if (col->world_ != this) return;
        if (col->fixture) im.DestroyFixture(RecOf(static_cast<b2Fixture*>(col->fixture)));
        const auto at = std::find(im.colliders.begin(), im.colliders.end(), col);
        im.ownerless.erase(im.ownerless.begin() + (at - im.colliders.begin()));
        im.colliders.erase(at);
        col->world_ = nullptr;
        im.walkAll = true;
    }
}

void PhysicsWorld::Sync(Scene& scene) {
    Impl& im = *impl_;
    im.reshaped = false;
    // Bodies first, so colliders find the bodies they belong to.
    for (size_t i = 0; i < im.bodies.size(); ++i) im.SyncBody(im.bodies[i]);
    const uint64_t activity = PhysicsActivity();
    if (im.walkAll || activity != im.walkActivity || im.gen != im.walkGen || scene.watchedPlacedAt() > im.walkClock) {
        im.busy.clear();
        for (size_t i = 0; i < im.colliders.size(); ++i) {
            im.SyncCollider(i);
            if (!im.Still(i)) im.busy.push_back(static_cast<uint32_t>(i));
        }
        im.walkAll = false;
        im.walkActivity = activity;
        im.walkGen = im.gen;
        im.walkClock = scene.transformClock();
    } else {
        // In the order of the full walk, so Box2D sees the same fixtures made in the same order.
        for (uint32_t i : im.busy) im.SyncCollider(i);
        if (!im.reshaped) return;  // every static body's object is watched: none moved
        im.walkAll = true;
    }
    for (PhysicsBodyRec* r : im.statics) {
        if (r->writtenAt != 0 && r->obj->PlacedAt() <= r->writtenAt) continue;  // not moved since
        Vec2 pos = r->obj->position().xy();
        r->writtenAt = r->obj->scene().transformClock();
        if (pos == r->written) continue;
        r->body->SetTransform(B2(pos), 0);
        r->written = pos;
    }
}

void PhysicsWorld::Step(float dt, std::vector<ContactEvent>& out) {
    Impl& im = *impl_;
    im.world.SetGravity(B2(gravity));
    im.out = &out;
    im.world.Step(dt, 8, 3);
    im.out = nullptr;
    // Kinematic bodies go exactly where their own velocity takes them, whatever they ran into.
    for (RigidBody2D* rb : im.bodies) {
        if (!rb->body) continue;
        PhysicsBodyRec* r = RecOf(static_cast<b2Body*>(rb->body));
        if (!r->kinematic) continue;
        b2Vec2 v = B2(rb->velocity);
        b2Vec2 want = r->start + dt * v;
        b2Body* b = r->body;
        if (b->GetPosition().x != want.x || b->GetPosition().y != want.y) b->SetTransform(want, b->GetAngle());
        b->SetLinearVelocity(v);
    }
}

void PhysicsWorld::WriteBack() {
    for (RigidBody2D* rb : impl_->bodies) {
        if (!rb->body) continue;
        PhysicsBodyRec* r = RecOf(static_cast<b2Body*>(rb->body));
        GameObject& o = *r->obj;
        b2Vec2 p = r->body->GetPosition();
        if (!o.parent()) {  // its world position is its own: no matrices to go through
            o.SetLocalPosition({p.x, p.y, o.localPosition().z});
            r->written = V2(p);
        } else {
            o.SetPosition({p.x, p.y, o.position().z});
            r->written = o.position().xy();
        }
        r->writtenAt = o.scene().transformClock();
        if (!r->kinematic) rb->velocity = V2(r->body->GetLinearVelocity());
        if (!r->body->IsFixedRotation()) {
            Affine m = o.WorldMatrix();
            float turn = r->body->GetAngle() / kDeg2Rad;
            Vec3 e = o.eulerAngles();
            e.z = r->eulerBase + (m.a * m.d - m.b * m.c < 0 ? -turn : turn);
            o.SetEuler(e);
            r->eulerWritten = e.z;
        }
    }
}

int PhysicsWorld::BodyCount() const { return impl_->world.GetBodyCount(); }

}  // namespace eng
