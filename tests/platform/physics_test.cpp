/*
 * Exercises the physics world through scene objects: which contacts are reported, where objects
 * end up, and which Box2D bodies and fixtures stand behind the colliders. Most tests build objects
 * with Make, run the world directly with Steps and read contacts from `events`. Tests that need
 * handlers or deferred destroys use Frames, where the scene drives the steps and a Recorder writes
 * into `heard`. Table-driven tests take a new scene for each row, but the two lists belong to the
 * fixture, so tests that count entries across rows clear them first.
 */
#include "platform/physics.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/scene.h"

namespace eng {
namespace {

// Seconds per physics step. Fifty steps make one second, and a body at speed 5 moves 0.1 units a
// step, which is how the distances below are worked out.
constexpr float kDt = 0.02f;

// Keeps names instead of pointers, so an entry stays readable after its objects are destroyed.
struct Heard {
    std::string kind, self, other;
    Vec2 point;
};

// Writes down every contact its object hears; may act on it.
class Recorder : public Behaviour {
public:
    // Set by Listen. Note writes through it unchecked, so it must be set before the first contact.
    std::vector<Heard>* log = nullptr;
    std::function<void(Recorder&, const Contact&)> react;
    void OnTriggerEnter(const Contact& c) override { Note("trigger", c); }
    void OnCollisionEnter(const Contact& c) override { Note("collision", c); }

private:
    // A contact may come without another object, which is logged as "?". The entry is written
    // before `react` runs, so a handler that acts on the scene cannot keep the contact out of the
    // log.
    void Note(const char* kind, const Contact& c) {
        log->push_back({kind, gameObject().name, c.other ? c.other->name : "?", c.point});
        if (react) react(*this, c);
    }
};

// Sets its body's velocity every physics step, as the game's movers do.
class Driver : public Behaviour {
public:
    Vec2 v;
    // The object needs a RigidBody2D before the first fixed step, as the lookup is used unchecked.
    void FixedUpdate() override { gameObject().GetComponent<RigidBody2D>()->velocity = v; }
};

// Static means no RigidBody2D at all; the other two have one and differ in isKinematic.
enum Kind { Static, Dynamic, Kinematic };

// The order of the members matters: the engine is given the store and the ads, and the scene the
// engine, and members are built from top to bottom and destroyed in reverse. Assigning a new scene
// builds it before the old one is freed, so for a moment two scenes exist on the one engine.
class PhysicsTest : public ::testing::Test {
protected:
    ProfileStore store{":memory:"};
    StandInAdService ads;
    Engine engine{EngineConfig{}, store, ads};
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(engine, "physics");
    std::vector<ContactEvent> events;  // of the direct steps
    std::vector<Heard> heard;          // of the scene's frames

    PhysicsWorld& world() { return scene->physics(); }

    // `pos` is local, so under a parent it counts from the parent. A static object gets a collider
    // only, so velocity and mass can be set through Body() just for the other two kinds.
    GameObject* Make(const std::string& name, Vec2 pos, Kind kind, bool trigger, Vec2 size = {1, 1},
                     GameObject* parent = nullptr) {
        GameObject* o = scene->Create(name, parent);
        o->SetLocalPosition({pos.x, pos.y, 0});
        if (kind != Static) o->AddComponent<RigidBody2D>()->isKinematic = kind == Kinematic;
        auto* col = o->AddComponent<BoxCollider2D>();
        col->size = size;
        col->isTrigger = trigger;
        return o;
    }
    // Returns the recorder so that a test can set `react`. It hears contacts when the scene
    // dispatches them in Frames; Steps collects them in `events` instead.
    Recorder* Listen(GameObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &heard;
        return r;
    }
    static RigidBody2D* Body(GameObject* o) { return o->GetComponent<RigidBody2D>(); }
    static BoxCollider2D* Collider(GameObject* o) { return o->GetComponent<BoxCollider2D>(); }
    // The fixture's box in the world against the one expected, within Box2D's skin and a tolerance.
    static void ExpectWorldBox(GameObject* o, float x0, float y0, float x1, float y1, float tolerance) {
        // A null fixture means the collider is not in the world at present. The ASSERT leaves only
        // this helper, not the test that called it.
        auto* f = static_cast<b2Fixture*>(Collider(o)->fixture);
        ASSERT_NE(f, nullptr);
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
        // Box2D's polygon boxes are larger than the shape by b2_polygonRadius on each side, so the
        // expected edges are moved out by that much. With the skin as tolerance, a lower edge
        // passes anywhere from x0 out to x0 minus twice the radius, plus or minus `tolerance`.
        const float skin = b2_polygonRadius + tolerance;
        EXPECT_NEAR(box.lowerBound.x, x0 - b2_polygonRadius, skin);
        EXPECT_NEAR(box.lowerBound.y, y0 - b2_polygonRadius, skin);
        EXPECT_NEAR(box.upperBound.x, x1 + b2_polygonRadius, skin);
        EXPECT_NEAR(box.upperBound.y, y1 + b2_polygonRadius, skin);
    }

    // Physics alone, as the scene drives it.
    void Steps(int n, const std::function<void()>& before = {}) {
        // Sync takes the objects' changes into the world, Step simulates and adds its contacts to
        // `events`, and WriteBack puts the results on the objects. `before` runs ahead of Sync so
        // that a velocity it sets counts in the same step. Contacts add up over several calls of
        // Steps, which lets tests check that a later stretch brought no new ones.
        for (int i = 0; i < n; ++i) {
            if (before) before();
            world().Sync(*scene);
            world().Step(kDt, events);
            world().WriteBack();
        }
    }
    // Whole scene frames, `fixed` physics steps each, with the scene's contact dispatch and deferred destroys.
    void Frames(int n, int fixed = 1) {
        // Starts run before the fixed steps. A destroy asked for in a fixed step waits for the
        // RunDeferred after the last of them, so with `fixed` at 2 an object hit in the first step
        // still goes through the second.
        for (int i = 0; i < n; ++i) {
            scene->RunDeferred();
            scene->RunStarts();
            for (int k = 0; k < fixed; ++k) scene->RunFixed(kDt);
            scene->RunDeferred();
        }
    }
};

// ---- Collisions and triggers ---------------------------------------------------------------------------

TEST_F(PhysicsTest, MovingBodyHitsStaticBoxOnceAndStops) {
    // A velocity set once is lost in the hit, while one set every step keeps pressing the body
    // against the wall. The pressing must not report the contact again.
    for (bool driven : {false, true}) {
        SCOPED_TRACE(driven ? "velocity set every step" : "velocity set once");
        scene = std::make_unique<Scene>(engine, "physics");
        heard.clear();
        GameObject* mover = Make("Mover", {0, 0}, Dynamic, false);
        GameObject* wall = Make("Wall", {3, 0}, Static, false);
        Listen(mover);
        Listen(wall);
        if (driven) mover->AddComponent<Driver>()->v = {5, 0};
        else Body(mover)->velocity = {5, 0};

        Frames(50);  // a free body would have gone 5 units

        // One contact, heard once by each side. A repeated report would make the list longer,
        // which the set of pairs below could not show.
        ASSERT_EQ(heard.size(), 2u);
        std::set<std::string> pairs;
        for (auto& h : heard) {
            EXPECT_EQ(h.kind, "collision");
            pairs.insert(h.self + ">" + h.other);
            // The wall's near face is at 3 - 0.5 = 2.5, and the mover, also 1 wide, comes to rest
            // with its middle at 2.5 - 0.5 = 2.
            EXPECT_NEAR(h.point.x, 2.5f, 0.03f);  // on the wall's face
            // The boxes meet along a whole face, so the point may lie anywhere on its height, half
            // a unit up or down plus some slack.
            EXPECT_LE(std::fabs(h.point.y), 0.51f);
        }
        EXPECT_EQ(pairs, (std::set<std::string>{"Mover>Wall", "Wall>Mover"}));
        EXPECT_NEAR(mover->position().x, 2.0f, 0.03f);
        EXPECT_NEAR(mover->position().y, 0.0f, 1e-4f);
        // The driven body gets its speed back before every step, so only the other can be expected
        // to be at rest.
        if (!driven) {
            EXPECT_NEAR(Body(mover)->velocity.x, 0.0f, 1e-3f);
        }
    }
}

TEST_F(PhysicsTest, PairsClassifyAndPushAsTheirKindsSay) {
    // A moves right at 5 for 0.8 s from x = 0 (4 units if nothing stops it); B stands at x = 2.
    struct Row {
        const char* name;
        Kind aKind;
        bool aTrigger;
        Kind bKind;
        bool bTrigger;
        float aMass, bMass;
        // Events over the whole run. With 0 there is no event to look at, and `trigger` is not
        // compared.
        int contacts;
        bool trigger;
        float aMin, aMax, bMin, bMax;  // final x
    };
    // The boxes are 1 wide, so A touches B at x = 1: a final x near 1 means A was stopped, near 4
    // that it went through. When A pushes B their middles stay 1 apart, so a kinematic A that ends
    // at 4 must have moved B to about 5, with 4.97 leaving the solver some slack. Two bodies of
    // which neither is dynamic are reported only if one of them is a trigger; solid ones pass each
    // other in silence.
    const Row rows[] = {
        {"dynamic hits static", Dynamic, false, Static, false, 1, 1, 1, false, 0.97f, 1.03f, 2, 2},
        {"dynamic trigger through static", Dynamic, true, Static, false, 1, 1, 1, true, 3.99f, 4.01f, 2, 2},
        {"dynamic through static trigger", Dynamic, false, Static, true, 1, 1, 1, true, 3.99f, 4.01f, 2, 2},
        {"kinematic passes static unreported", Kinematic, false, Static, false, 1, 1, 0, false, 3.999f, 4.001f, 2, 2},
        {"kinematic trigger meets static", Kinematic, true, Static, false, 1, 1, 1, true, 3.999f, 4.001f, 2, 2},
        {"kinematic meets static trigger", Kinematic, false, Static, true, 1, 1, 1, true, 3.999f, 4.001f, 2, 2},
        {"kinematic passes kinematic unreported", Kinematic, false, Kinematic, false, 1, 1, 0, false, 3.999f, 4.001f,
         2, 2},
        {"kinematic trigger meets kinematic", Kinematic, true, Kinematic, false, 1, 1, 1, true, 3.999f, 4.001f, 2, 2},
        {"dynamic pushes dynamic", Dynamic, false, Dynamic, false, 1, 1, 1, false, 2.5f, 4.01f, 3.5f, 6},
        {"kinematic shoves a heavy dynamic", Kinematic, false, Dynamic, false, 1, 1000, 1, false, 3.999f, 4.001f,
         4.97f, 6},
        {"heavy dynamic stopped by kinematic", Dynamic, false, Kinematic, false, 1000, 1, 1, false, 0.97f, 1.03f,
         1.99999f, 2.00001f},
        {"dynamic trigger through dynamic", Dynamic, true, Dynamic, false, 1, 1, 1, true, 3.99f, 4.01f, 2, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene = std::make_unique<Scene>(engine, "physics");
        events.clear();
        GameObject* a = Make("A", {0, 0}, r.aKind, r.aTrigger);
        GameObject* b = Make("B", {2, 0}, r.bKind, r.bTrigger);
        Body(a)->mass = r.aMass;
        if (r.bKind != Static) Body(b)->mass = r.bMass;
        // Setting the speed before each step keeps a blocked A pressing and a pushing A going.
        // Otherwise the final positions would depend on how much speed the first hit took.
        Steps(40, [&] { Body(a)->velocity = {5, 0}; });

        ASSERT_EQ(static_cast<int>(events.size()), r.contacts);
        if (r.contacts) {
            EXPECT_EQ(events[0].trigger, r.trigger);
            // Which object comes as a and which as b is left open, so the names are compared as a
            // set.
            std::set<std::string> names{events[0].a->name, events[0].b->name};
            EXPECT_EQ(names, (std::set<std::string>{"A", "B"}));
        }
        EXPECT_GE(a->position().x, r.aMin);
        EXPECT_LE(a->position().x, r.aMax);
        EXPECT_GE(b->position().x, r.bMin);
        EXPECT_LE(b->position().x, r.bMax);
    }
}

TEST_F(PhysicsTest, TriggerOnTheTankFiresOnceWhileItStaysOnAStaticBox) {
    // The sensor is on a child without a body, so it belongs to the tank's body. It reaches from
    // -2 to 2 and covers the pickup at 1.25 to 1.75 from the start. The tank's own solid box ends
    // at 0.7 even after creeping 0.2 units, so no collision mixes with the trigger's single event.
    GameObject* tank = Make("Tank", {0, 0}, Dynamic, false);
    GameObject* sensor = scene->Create("Sensor", tank);
    auto* reach = sensor->AddComponent<BoxCollider2D>();
    reach->size = {4, 1};
    reach->isTrigger = true;
    Make("Pickup", {1.5f, 0}, Static, false, {0.5f, 0.5f});

    Steps(50);                                                 // standing still over it
    Steps(20, [&] { Body(tank)->velocity = {0.5f, 0}; });  // creeping along, still over it

    ASSERT_EQ(events.size(), 1u);
    const ContactEvent& ev = events[0];
    EXPECT_TRUE(ev.trigger);
    // The sides may come either way round, so the test first finds which one is the sensor's.
    bool sensorIsA = ev.a->name == "Sensor";
    const Ref<GameObject>& mine = sensorIsA ? ev.a : ev.b;
    const Ref<GameObject>& mineAlso = sensorIsA ? ev.aAlso : ev.bAlso;
    const Ref<GameObject>& theirs = sensorIsA ? ev.b : ev.a;
    const Ref<GameObject>& theirsAlso = sensorIsA ? ev.bAlso : ev.aAlso;
    EXPECT_EQ(mine->name, "Sensor");   // a trigger names the collider's own object...
    ASSERT_TRUE(mineAlso);
    EXPECT_EQ(mineAlso->name, "Tank");  // ...and its body's object hears too
    EXPECT_EQ(theirs->name, "Pickup");
    // The pickup's collider has no body above it on another object, so there is no second object
    // to tell.
    EXPECT_FALSE(theirsAlso);
    EXPECT_NEAR(ev.point.x, 1.5f, 0.05f);  // the middle of the overlap
    EXPECT_NEAR(ev.point.y, 0.0f, 0.05f);
}

// The names are the other way round from a trigger's: a collision names the body's object first,
// and the collider's own object becomes the additional one.
TEST_F(PhysicsTest, CollisionOfAChildColliderNamesTheBody) {
    GameObject* tank = Make("Tank", {0, 0}, Dynamic, false);
    GameObject* armor = scene->Create("Armor", tank);
    // The armor covers 0.5 to 1.5 in front of the tank. With the wall's face at 2.5 the tank must
    // stop at 2.5 - 1.5 = 1; with its own box alone it would get to 2.
    armor->SetLocalPosition({1, 0, 0});
    armor->AddComponent<BoxCollider2D>();
    Make("Wall", {3, 0}, Static, false);

    Steps(30, [&] { Body(tank)->velocity = {5, 0}; });

    ASSERT_EQ(events.size(), 1u);
    const ContactEvent& ev = events[0];
    EXPECT_FALSE(ev.trigger);
    bool tankIsA = ev.a->name == "Tank";
    EXPECT_EQ((tankIsA ? ev.a : ev.b)->name, "Tank");
    ASSERT_TRUE(tankIsA ? ev.aAlso : ev.bAlso);
    EXPECT_EQ((tankIsA ? ev.aAlso : ev.bAlso)->name, "Armor");
    EXPECT_NEAR(ev.point.x, 2.5f, 0.03f);
    EXPECT_NEAR(tank->position().x, 1.0f, 0.03f);  // the child's box stopped the whole tank
}

TEST_F(PhysicsTest, SwitchedOffPartsStopContactsAndComeBackWhenSwitchedOn) {
    struct Row {
        const char* name;
        std::function<void(GameObject& tank, GameObject& zone, bool on)> set;
        // Before the change there are two Box2D bodies, the tank's and the static one that carries
        // the zone. Disabling the tank's collider leaves its body in the world, hence 2. The other
        // ways of switching off the tank take its body out, and the zone's static body goes with
        // its only collider, hence 1.
        int bodiesWhileOff;
    };
    const Row rows[] = {
        {"tank collider disabled", [](GameObject& t, GameObject&, bool on) { Collider(&t)->enabled = on; }, 2},
        {"tank inactive", [](GameObject& t, GameObject&, bool on) { t.SetActive(on); }, 1},
        {"tank parent inactive", [](GameObject& t, GameObject&, bool on) { t.parent()->SetActive(on); }, 1},
        {"tank body not simulated", [](GameObject& t, GameObject&, bool on) { Body(&t)->simulated = on; }, 1},
        {"zone collider disabled", [](GameObject&, GameObject& z, bool on) { Collider(&z)->enabled = on; }, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene = std::make_unique<Scene>(engine, "physics");
        events.clear();
        GameObject* holder = scene->Create("Holder");
        GameObject* tank = Make("Tank", {0.5f, 0}, Dynamic, false, {1, 1}, holder);
        // The zone covers -1 to 1 and the tank starts inside it, so there is a contact from the
        // first steps without anything moving.
        GameObject* zone = Make("Zone", {0, 0}, Static, true, {2, 2});

        Steps(5);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(world().BodyCount(), 2);

        // Switching a part off ends the contact without an event, so the count stays at 1.
        r.set(*tank, *zone, false);
        Steps(5);
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(world().BodyCount(), r.bodiesWhileOff);

        // The overlap counts as new once the part is back, which makes the second event. The tank
        // must not have shifted on the way, and its collider must have a fixture again.
        r.set(*tank, *zone, true);
        Steps(5);
        EXPECT_EQ(events.size(), 2u);
        EXPECT_EQ(world().BodyCount(), 2);
        EXPECT_NEAR(tank->position().x, 0.5f, 1e-4f);
        EXPECT_NE(Collider(tank)->fixture, nullptr);
    }
}

TEST_F(PhysicsTest, ChangingTriggerKindStartsTheContactAgainAsThatKind) {
    // The tank stands wholly inside the zone, which covers -0.5 to 1.5.
    GameObject* tank = Make("Tank", {0, 0}, Dynamic, false);
    GameObject* zone = Make("Zone", {0.5f, 0}, Static, true, {2, 2});
    Steps(5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].trigger);

    // The objects overlap all the time, yet the change must bring a second event, this time a
    // collision. The nearest way out is to the left, where the boxes part at x = -1; -0.9 allows
    // for a remaining overlap.
    Collider(zone)->isTrigger = false;
    Steps(10);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[1].trigger);
    EXPECT_LT(tank->position().x, -0.9f);  // solid now: pushed out
}

// ---- Game code moving and destroying things --------------------------------------------------------------

TEST_F(PhysicsTest, ObjectDestroyedByItsContactHandlerLeavesTheWorldCleanly) {
    // A shell (body on the root, trigger on a child) flies into a target; the target's handler destroys both.
    GameObject* shell = scene->Create("Shell");
    // The body and the collider sit on different objects, so the contact names the child while the
    // root is what has to be destroyed.
    shell->AddComponent<RigidBody2D>();
    shell->AddComponent<Driver>()->v = {10, 0};
    GameObject* warhead = scene->Create("Warhead", shell);
    warhead->AddComponent<BoxCollider2D>()->isTrigger = true;
    GameObject* target = Make("Target", {3, 0}, Static, false);
    Make("Behind", {6, 0}, Static, true);  // stays: the world must go on working after the destroys
    int hits = 0;
    Listen(target)->react = [&](Recorder& self, const Contact& c) {
        ++hits;
        // A trigger names the collider's own object, so c.other is the warhead and its parent the
        // shell. The ASSERT leaves only this handler. Both destroys are deferred, so `self`
        // remains valid while the handler runs.
        ASSERT_TRUE(c.other);
        self.scene().Destroy(c.other->parent());
        self.scene().Destroy(&self.gameObject());
    };

    // That is 1.2 seconds at speed 10: a shell left alive would fly 12 units, through "Behind" and
    // beyond.
    Frames(30, 2);  // two fixed steps a frame: the second runs before the destroys

    EXPECT_EQ(hits, 1);
    EXPECT_EQ(scene->Find("Shell"), nullptr);
    EXPECT_EQ(scene->Find("Target"), nullptr);
    EXPECT_EQ(world().BodyCount(), 1);  // "Behind" is all that is left
}

TEST_F(PhysicsTest, ObjectsMovedByCodeAreWhereCodePutThem) {
    // The z of 2 lies outside what the 2D world knows, so writing positions back has to leave it
    // alone.
    GameObject* mover = Make("Mover", {0, 0}, Dynamic, false);
    mover->SetLocalPosition({0, 0, 2});
    GameObject* wall = Make("Wall", {20, 5}, Static, false);
    auto drive = [&] { Body(mover)->velocity = {3, 0}; };
    // Five steps of 0.06 units each.
    Steps(5, drive);
    EXPECT_NEAR(mover->position().x, 0.3f, 1e-4f);

    // Code moves the object between two steps. The next step must start from there and add 0.06,
    // not carry on from the body's old place at 0.3.
    mover->SetPosition({10, 5, 2});
    Steps(1, drive);
    EXPECT_NEAR(mover->position().x, 10.06f, 1e-4f);
    EXPECT_NEAR(mover->position().y, 5.0f, 1e-5f);
    EXPECT_EQ(mover->position().z, 2.0f);  // z is the object's own

    // Unhindered, the mover would go another 3 units, to 13.06. The wall's near face is now at
    // 11.5, so it stops at 11; a fixture left at the wall's old place would let it pass.
    wall->SetPosition({12, 5, 0});  // the wall is put in the way
    Steps(50, drive);
    EXPECT_NEAR(mover->position().x, 11.0f, 0.03f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0].point.x, 11.5f, 0.03f);
}

TEST_F(PhysicsTest, TriggerMovedOntoABodyAtRestIsNoticed) {
    GameObject* mine = Make("Mine", {10, 0}, Static, true);
    Make("Tank", {0, 0}, Dynamic, false);
    // Box2D lets a body at rest fall asleep and skips contacts in which no awake, non-static body
    // takes part. The mine is static, so its move must wake the tank or the overlap would go
    // unnoticed.
    Steps(100);  // long enough for a body at rest to doze off
    mine->SetPosition({0.5f, 0, 0});
    Steps(3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].trigger);
}

TEST_F(PhysicsTest, BodyAddedLaterTakesOverTheObjectsColliders) {
    // Without a RigidBody2D the box hangs on a static body that the world makes for it.
    GameObject* crate = Make("Crate", {0, 0}, Static, false);
    Steps(1);
    EXPECT_EQ(world().BodyCount(), 1);

    // Ten steps at speed 2 make 0.4 units. The fixture has to move to the new body: left on the
    // static one, the box would stay behind while the crate moves on.
    crate->AddComponent<RigidBody2D>()->velocity = {2, 0};
    Steps(10);
    EXPECT_EQ(world().BodyCount(), 1);  // the static body went, the new body has the box
    EXPECT_NEAR(crate->position().x, 0.4f, 1e-4f);
    EXPECT_EQ(static_cast<b2Fixture*>(Collider(crate)->fixture)->GetBody(), Body(crate)->body);
}

// A collider whose nearest body takes no part has no fixture, and waits: it joins as soon as that body is
// switched on, or when it is moved under another body, however long it waited.
TEST_F(PhysicsTest, AColliderBelowABodyThatTakesNoPartJoinsWhenThatChanges) {
    struct Row {
        const char* name;
        std::function<void(GameObject& tank, GameObject& turret, GameObject& other)> change;
        // Tells which body must carry the turret's fixture one step after the change.
        bool joinsTank;  // else the other body
    };
    const Row rows[] = {
        {"the body is switched on", [](GameObject& t, GameObject&, GameObject&) { Body(&t)->simulated = true; }, true},
        {"its object is activated again",
         [](GameObject& t, GameObject&, GameObject&) {
             // The body is switched on while its object is inactive, so the collider has to pick
             // that up when the object comes back.
             t.SetActive(false);
             Body(&t)->simulated = true;
             t.SetActive(true);
         },
         true},
        {"moved under another body", [](GameObject&, GameObject& c, GameObject& o) { c.SetParent(&o); }, false},
        {"its parent moved under another body",
         [](GameObject&, GameObject& c, GameObject& o) { c.parent()->SetParent(&o); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene = std::make_unique<Scene>(engine, "physics");
        GameObject* tank = Make("Tank", {0, 0}, Dynamic, false);
        // The hull has no body, so the turret's nearest one is the tank's. As that one is not
        // simulated, the turret gets no fixture at all; it does not fall back to a static body.
        Body(tank)->simulated = false;
        GameObject* hull = scene->Create("Hull", tank);
        GameObject* turret = Make("Turret", {0, 1}, Static, false, {1, 1}, hull);
        GameObject* other = Make("Other", {5, 0}, Kinematic, false);
        // Several steps pass first, so the turret has already been waiting for some time when the
        // change comes.
        Steps(5);
        EXPECT_EQ(Collider(turret)->fixture, nullptr);
        row.change(*tank, *turret, *other);
        Steps(1);
        auto* f = static_cast<b2Fixture*>(Collider(turret)->fixture);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetBody(), row.joinsTank ? Body(tank)->body : Body(other)->body);
    }
}

// ---- Box geometry ----------------------------------------------------------------------------------------

TEST_F(PhysicsTest, BoxesFollowWorldScaleMirrorAndTurn) {
    struct Row {
        const char* name;
        std::function<GameObject*(Scene&)> build;  // returns the object holding the collider
        float x0, y0, x1, y1;                      // the box in the world
    };
    // Builds the box at the root; rows with a parent attach it afterwards, where `t` then counts
    // as its local placement.
    auto plain = [](Scene& s, Transform t, Vec2 size, Vec2 offset) {
        GameObject* o = s.Create("Box");
        o->SetTransform(t);
        auto* c = o->AddComponent<BoxCollider2D>();
        c->size = size;
        c->offset = offset;
        return o;
    };
    // The box's offset turns and scales with its object. "scaled" doubles the 0.5 to 1 and the
    // width to 4, so the middle is at 2 and the box spans 0 to 4. "mirrored" puts the offset on
    // the left, middle at 0.5. "turned" points it up, middle at (1, 2.5), with width and height
    // exchanged.
    const Row rows[] = {
        {"offset", [&](Scene& s) { return plain(s, {{1, 2, 0}, {}, {1, 1, 1}}, {2, 1}, {0.5f, 0}); }, 0.5f, 1.5f, 2.5f,
         2.5f},
        {"scaled", [&](Scene& s) { return plain(s, {{1, 2, 0}, {}, {2, 3, 1}}, {2, 1}, {0.5f, 0}); }, 0, 0.5f, 4, 3.5f},
        {"mirrored", [&](Scene& s) { return plain(s, {{1, 2, 0}, {0, 180, 0}, {1, 1, 1}}, {2, 1}, {0.5f, 0}); }, -0.5f,
         1.5f, 1.5f, 2.5f},
        {"negative scale", [&](Scene& s) { return plain(s, {{1, 2, 0}, {}, {-1, 1, 1}}, {2, 1}, {0.5f, 0}); }, -0.5f,
         1.5f, 1.5f, 2.5f},
        {"turned", [&](Scene& s) { return plain(s, {{1, 2, 0}, {0, 0, 90}, {1, 1, 1}}, {2, 1}, {0.5f, 0}); }, 0.5f,
         1.5f, 1.5f, 3.5f},
        {"child of a scaled parent",
         [&](Scene& s) {
             GameObject* p = s.Create("Parent");
             p->SetTransform({{1, 2, 0}, {}, {2, 2, 1}});
             // The local (1, 0) becomes (3, 2) under a parent at (1, 2) scaled by 2, and the 1 x 1
             // box becomes 2 x 2: from 2 to 4 across and 1 to 3 up.
             GameObject* c = plain(s, {{1, 0, 0}, {}, {1, 1, 1}}, {1, 1}, {});
             c->SetParent(p);
             return c;
         },
         2, 1, 4, 3},
        {"child of a mirrored body",
         [&](Scene& s) {
             GameObject* p = s.Create("Tank");
             p->SetTransform({{1, 2, 0}, {0, 180, 0}, {1, 1, 1}});
             p->AddComponent<RigidBody2D>();
             // Child position and offset add up to 1.5, which the mirrored body counts to the
             // left: 1 - 1.5 = -0.5 is the middle, so the box spans -1 to 0.
             GameObject* c = plain(s, {{1, 0, 0}, {}, {1, 1, 1}}, {1, 1}, {0.5f, 0});
             c->SetParent(p);
             return c;
         },
         -1, 1.5f, 0, 2.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene = std::make_unique<Scene>(engine, "physics");
        GameObject* o = r.build(*scene);
        Steps(1);
        ExpectWorldBox(o, r.x0, r.y0, r.x1, r.y1, 1e-4f);
    }
}

// A box is worked out again only when something it depends on changed: each change above it, made after
// the first step, must still reach the fixture.
TEST_F(PhysicsTest, BoxesFollowLaterChangesAboveThem) {
    // The expected boxes follow from the chain of placements. With top scaled by 2, mid is at 1 +
    // 2 = 3 and the box's middle at 5, twice as large: 4 to 6. With mid mirrored, the box lies to
    // the left of mid at 2, so its middle is at 1. With mid at the root, top's (1, 2) drops out
    // and the middle is at (2, 0).
    struct Row {
        const char* name;
        std::function<void(GameObject& top, GameObject& mid)> change;
        float x0, y0, x1, y1;  // the box in the world afterwards
    };
    // top (at 1,2) > mid (at 1,0) > a 1 x 1 collider (at 1,0 under mid): first at 2.5..3.5, 1.5..2.5.
    const Row rows[] = {
        {"nothing", [](GameObject&, GameObject&) {}, 2.5f, 1.5f, 3.5f, 2.5f},
        {"top moved", [](GameObject& t, GameObject&) { t.SetLocalPosition({4, 2, 0}); }, 5.5f, 1.5f, 6.5f, 2.5f},
        {"top scaled", [](GameObject& t, GameObject&) { t.SetLocalScale({2, 2, 1}); }, 4, 1, 6, 3},
        {"mid mirrored", [](GameObject&, GameObject& m) { m.SetEuler({0, 180, 0}); }, 0.5f, 1.5f, 1.5f, 2.5f},
        {"mid turned", [](GameObject&, GameObject& m) { m.SetEuler({0, 0, 90}); }, 1.5f, 2.5f, 2.5f, 3.5f},
        {"mid moved to the root", [](GameObject&, GameObject& m) { m.SetParent(nullptr); }, 1.5f, -0.5f, 2.5f, 0.5f},
    };
    // Each change is tried with a static box and with one carried by top's body. In the second
    // round "mid moved to the root" also takes the collider away from that body.
    for (bool body : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (body ? ", on a body" : ", static"));
            scene = std::make_unique<Scene>(engine, "physics");
            GameObject* top = scene->Create("Top");
            top->SetLocalPosition({1, 2, 0});
            if (body) top->AddComponent<RigidBody2D>()->isKinematic = true;
            GameObject* mid = scene->Create("Mid", top);
            mid->SetLocalPosition({1, 0, 0});
            GameObject* o = scene->Create("Box", mid);
            o->SetLocalPosition({1, 0, 0});
            o->AddComponent<BoxCollider2D>();
            // The box must already be in the world before the change; otherwise the test would
            // only check how it is first built.
            Steps(2);
            r.change(*top, *mid);
            Steps(2);
            ExpectWorldBox(o, r.x0, r.y0, r.x1, r.y1, 1e-3f);
        }
    }
}

// A collider on its body's own object minds only the turn and scale of its placement: a move must still
// take the body along, and every other change must still reach the box.
TEST_F(PhysicsTest, ABoxOnItsBodysOwnObjectFollowsLaterChanges) {
    // The offset of 0.5 follows the tank: scaled by 2 it becomes 1, so the middle is at 2 and the
    // box, now 4 wide, spans 0 to 4; mirrored, the middle is at 0.5. A new offset of (0, 1)
    // replaces the old one, which brings the box back to x 0 to 2.
    struct Row {
        const char* name;
        std::function<void(GameObject& tank, BoxCollider2D& col)> change;
        float x0, y0, x1, y1;  // the box in the world afterwards
    };
    // A 2 x 1 box, 0.5 to the right of the tank at (1, 2): first at 0.5..2.5, 1.5..2.5.
    const Row rows[] = {
        {"moved", [](GameObject& t, BoxCollider2D&) { t.SetLocalPosition({4, 2, 0}); }, 3.5f, 1.5f, 5.5f, 2.5f},
        {"turned", [](GameObject& t, BoxCollider2D&) { t.SetEuler({0, 0, 90}); }, 0.5f, 1.5f, 1.5f, 3.5f},
        {"scaled", [](GameObject& t, BoxCollider2D&) { t.SetLocalScale({2, 2, 1}); }, 0, 1, 4, 3},
        {"mirrored", [](GameObject& t, BoxCollider2D&) { t.SetEuler({0, 180, 0}); }, -0.5f, 1.5f, 1.5f, 2.5f},
        {"offset", [](GameObject&, BoxCollider2D& c) { c.offset = {0, 1}; }, 0, 2.5f, 2, 3.5f},
        {"resized", [](GameObject&, BoxCollider2D& c) { c.size = {4, 1}; }, -0.5f, 1.5f, 3.5f, 2.5f},
    };
    // After each step the object's placement is written back from its body, so for both kinds a
    // change made by code must win over what the body last had.
    for (bool kinematic : {true, false}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (kinematic ? ", kinematic" : ", dynamic"));
            scene = std::make_unique<Scene>(engine, "physics");
            GameObject* tank = Make("Tank", {1, 2}, kinematic ? Kinematic : Dynamic, true, {2, 1});
            Collider(tank)->offset = {0.5f, 0};
            Steps(2);
            r.change(*tank, *Collider(tank));
            Steps(2);
            ExpectWorldBox(tank, r.x0, r.y0, r.x1, r.y1, 1e-3f);
        }
    }
}

// Still colliders (a field's static boxes, colliders put away) are left out of most steps: every way game code
// has of changing one must still reach the world in the very next step.
TEST_F(PhysicsTest, AStillColliderHearsEveryChangeInTheNextStep) {
    struct Row {
        const char* name;
        // `before` may be empty and is then skipped; `change` is called in every row.
        std::function<void(GameObject& wall, GameObject& holder)> before, change;  // before: put it away
        // Afterwards: whether it has a fixture and, if so, its box in the world, its kind and its body's.
        bool fixture;
        float x0, y0, x1, y1;
        // Both are read only in rows that expect a fixture.
        bool trigger, dynamic;
    };
    // A 1 x 1 wall at (3, 0) under a holder at the origin: 2.5..3.5, -0.5..0.5.
    const auto off = [](GameObject&, GameObject& h) { h.SetActive(false); };
    // The wall can be put away through its holder, which makes it inactive, or through the
    // collider itself. The rows that bring it back undo the way that was used.
    const auto disable = [](GameObject& w, GameObject&) { Collider(&w)->enabled = false; };
    const Row rows[] = {
        {"left alone", {}, [](GameObject&, GameObject&) {}, true, 2.5f, -0.5f, 3.5f, 0.5f, false, false},
        {"resized", {}, [](GameObject& w, GameObject&) { Collider(&w)->size = {3, 1}; }, true, 1.5f, -0.5f, 4.5f, 0.5f, false, false},
        {"offset", {}, [](GameObject& w, GameObject&) { Collider(&w)->offset = {0, 1}; }, true, 2.5f, 0.5f, 3.5f, 1.5f, false, false},
        {"holder moved", {}, [](GameObject&, GameObject& h) { h.SetLocalPosition({0, 2, 0}); }, true, 2.5f, 1.5f, 3.5f, 2.5f, false, false},
        {"made a trigger", {}, [](GameObject& w, GameObject&) { Collider(&w)->isTrigger = true; }, true, 2.5f, -0.5f, 3.5f, 0.5f, true, false},
        {"disabled", {}, disable, false, 0, 0, 0, 0, false, false},
        {"holder switched off", {}, off, false, 0, 0, 0, 0, false, false},
        {"holder given a body", {}, [](GameObject&, GameObject& h) { h.AddComponent<RigidBody2D>(); }, true, 2.5f, -0.5f, 3.5f, 0.5f, false, true},
        {"put away, switched on", off, [](GameObject&, GameObject& h) { h.SetActive(true); }, true, 2.5f, -0.5f, 3.5f, 0.5f, false, false},
        {"put away, enabled", disable, [](GameObject& w, GameObject&) { Collider(&w)->enabled = true; }, true, 2.5f, -0.5f, 3.5f, 0.5f, false, false},
        {"put away, moved, switched on", off, [](GameObject&, GameObject& h) {
             h.SetLocalPosition({0, 2, 0});
             h.SetActive(true);
         }, true, 2.5f, 1.5f, 3.5f, 2.5f, false, false},
        {"given another holder, which moves", {}, [this](GameObject& w, GameObject&) {
             // The new holder stands at the origin like the old one, so changing holders alone
             // leaves the wall in place. After one step only the new holder's move remains to be
             // noticed, which needs the wall to follow its present parent and not the first one.
             GameObject* other = scene->Create("Other");
             w.SetParent(other);
             Steps(1);
             other->SetLocalPosition({0, 2, 0});
         }, true, 2.5f, 1.5f, 3.5f, 2.5f, false, false},
        {"destroyed", {}, [this](GameObject& w, GameObject&) {
             // Destroy only marks the wall; RunDeferred carries it out here, so the next step
             // already runs without it.
             scene->Destroy(&w);
             scene->RunDeferred();
         }, false, 0, 0, 0, 0, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene = std::make_unique<Scene>(engine, "physics");
        GameObject* holder = scene->Create("Holder");
        GameObject* wall = Make("Wall", {3, 0}, Static, false, {1, 1}, holder);
        Make("Tank", {-3, 0}, Kinematic, false);  // a body that moves every step beside it
        if (r.before) r.before(*wall, *holder);
        // The wall gets three steps to settle into being left out, but only one after the change:
        // a change that arrives a step late fails.
        Steps(3);
        r.change(*wall, *holder);
        Steps(1);
        // Without its box the wall's static body goes too (and a destroyed wall is freed: not to be read).
        ASSERT_EQ(world().BodyCount(), r.fixture ? 2 : 1);
        if (!r.fixture) continue;
        auto* f = static_cast<b2Fixture*>(Collider(wall)->fixture);
        ASSERT_NE(f, nullptr);
        ExpectWorldBox(wall, r.x0, r.y0, r.x1, r.y1, 1e-3f);
        EXPECT_EQ(f->IsSensor(), r.trigger);
        EXPECT_EQ(f->GetBody()->GetType() == b2_dynamicBody, r.dynamic);
    }
}

TEST_F(PhysicsTest, ResizedColliderKeepsItsContactAndGrowsIntoNewOnes) {
    // The tank first covers -0.5 to 0.5, while "Near" begins at 0.4 and "Far" at 2.3. It is a
    // kinematic trigger, so nothing gets pushed and only the new size can change what it touches.
    GameObject* tank = Make("Tank", {0, 0}, Kinematic, true);
    Make("Near", {0.9f, 0}, Static, false);
    Make("Far", {2.8f, 0}, Static, false);
    Steps(3);
    ASSERT_EQ(events.size(), 1u);  // only "Near" is within reach

    Collider(tank)->size = {5, 1};  // reaches 2.5: still on "Near", now on "Far"
    Steps(3);
    // The second event must be for "Far" alone; a resize that began every contact anew would
    // report "Near" again and make three.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ((events[1].a->name == "Tank" ? events[1].b : events[1].a)->name, "Far");
}

}  // namespace
}  // namespace eng
