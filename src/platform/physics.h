#pragma once
// The physics bridge: rigid bodies and box colliders over one Box2D world per scene. Contacts are gathered
// during the step and handed out after it, so handlers may create and destroy objects.
//
// Who takes part: an object with a RigidBody2D is one body; a BoxCollider2D becomes a fixture of the nearest
// body at or above its object, or, with no body above it, of a static body of its own object. Colliders take
// their size and offset through the object's world scale and mirroring.
//
// Which pairs make contact (as players of this kind of game expect):
//   dynamic  - anything           solid pairs push apart and report collisions; a trigger on either side
//                                 reports a trigger contact and nothing is pushed
//   kinematic - static/kinematic  trigger contacts only; two solid boxes pass through each other unreported
//   static   - static             nothing
// Kinematic bodies move by their velocity and are pushed by nothing; dynamic bodies they run into are.
#include <memory>
#include <vector>

#include "platform/object.h"

namespace eng {

class PhysicsWorld;
struct PhysicsFixtureRec;

class RigidBody2D : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::RigidBody2D;
    ~RigidBody2D() override;
    Vec2 velocity{};          // read back after every step
    bool isKinematic = false;  // moved by velocity only, pushed by nothing
    bool simulated = true;     // false: takes no part in the world at all, nor do its colliders
    float gravityScale = 0;    // the field is seen from the side: only falling things set this
    float mass = 1;
    float linearDrag = 0;
    bool freezeRotation = true;
    void* body = nullptr;      // the Box2D body, owned by the world

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // the world that knows this component
};

class BoxCollider2D : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::BoxCollider2D;
    ~BoxCollider2D() override;
    // Heard, so the world knows when a still collider's box or kind may have changed.
    Heard<Vec2, true> size = Vec2{1, 1};
    Heard<Vec2, true> offset;
    Heard<bool, true> isTrigger = false;
    void* fixture = nullptr;  // owned by the world

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    PhysicsFixtureRec* rec_ = nullptr;  // the world's record of `fixture`, read every step without it
};

// One fixture pair that began touching in a step. Each side is named as the other side sees it: for a
// trigger contact the collider's own object, for a collision the rigid body's object (the collider's when it
// has no body). When the collider sits on a child of its body, the other of the two objects hears of the
// contact too: it is in aAlso / bAlso, empty otherwise.
struct ContactEvent {
    Ref<GameObject> a, b;
    Ref<GameObject> aAlso, bAlso;
    Vec2 point{};  // a solid contact's first manifold point; for triggers the middle of the boxes' overlap
    bool trigger = false;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    Vec2 gravity{0, -9.81f};

    // Makes a rigid body or box collider known to the world (the scene forwards every added component;
    // others are ignored, and so is a second call).
    void Register(Component* c);
    // Brings bodies in line with the scene: creates what is new or re-enabled, moves what game code moved,
    // drops what is destroyed, inactive or disabled, and hands every body its velocity. Called before every
    // step. Looks only at registered components.
    void Sync(Scene& scene);
    // One fixed step; contacts that began in it are appended to `out`.
    void Step(float dt, std::vector<ContactEvent>& out);
    // Writes body positions and velocities back to objects and rigid bodies.
    void WriteBack();
    void Forget(Component* c);  // a collider or body is being destroyed
    int BodyCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
