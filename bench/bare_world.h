#pragma once
// A bare Box2D world holding a copy of a scene's bodies, stepped as the game steps it: what the physics alone
// costs, beside which the benchmarks put the game's own figures.
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

inline double SinceSeconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline b2World* WorldOf(const eng::Scene& s) {
    for (auto& o : s.objects())
        if (auto* rb = o->GetComponent<eng::RigidBody2D>(); rb && rb->body)
            return static_cast<b2Body*>(rb->body)->GetWorld();
    return nullptr;
}

// The same pairs meet as in the game's world: solid boxes only against a truly dynamic body (the game's
// kinematic bodies are dynamic ones of enormous mass).
struct GameLikeFilter : b2ContactFilter {
    static bool RealDynamic(b2Fixture* f) {
        return f->GetBody()->GetType() == b2_dynamicBody && f->GetBody()->GetMass() < 1e5f;
    }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (!b2ContactFilter::ShouldCollide(a, b)) return false;
        if (RealDynamic(a) || RealDynamic(b)) return true;
        return a->IsSensor() || b->IsSensor();
    }
};

// A copy of every body and fixture of the game's world, with no game around it.
struct BareWorld {
    b2World world{b2Vec2(0, 0)};
    GameLikeFilter filter;
    int bodies = 0, fixtures = 0;

    // `sleeping`: whether bodies at rest may sleep. The game's world never lets them (a trigger moved onto a
    // sleeping tank would go unheard), so a copy stepped as the game steps it keeps them awake too; the
    // sleeping world is the lower floor the figures were first measured against.
    explicit BareWorld(const b2World& from, bool sleeping = false) {
        world.SetContactFilter(&filter);
        world.SetAllowSleeping(sleeping);
        for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
            b2BodyDef d;
            d.type = b->GetType();
            d.position = b->GetPosition();
            d.angle = b->GetAngle();
            d.linearVelocity = b->GetLinearVelocity();
            d.angularVelocity = b->GetAngularVelocity();
            d.linearDamping = b->GetLinearDamping();
            d.fixedRotation = b->IsFixedRotation();
            d.gravityScale = b->GetGravityScale();
            d.bullet = b->IsBullet();
            d.enabled = b->IsEnabled();
            d.awake = b->IsAwake();
            b2Body* nb = world.CreateBody(&d);
            ++bodies;
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.density = f->GetDensity();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                nb->CreateFixture(&fd);
                ++fixtures;
            }
            if (d.type == b2_dynamicBody) {
                b2MassData m;
                b->GetMassData(&m);
                nb->SetMassData(&m);
            }
        }
    }
    // Wall seconds per game second: the game steps at 0.02 s.
    double SecondsPerGameSecond(int steps) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) world.Step(0.02f, 8, 3);
        return SinceSeconds(t0) / (steps * 0.02);
    }
};

// Wall seconds for `steps` steps from the state `from` holds, the mean over `repeats` fresh copies of it: a
// stretch of half a second is too short to time on one copy.
inline double StretchSeconds(const BareWorld& from, bool sleeping, int steps, int repeats) {
    double wall = 0;
    for (int r = 0; r < repeats; ++r) {
        BareWorld copy(from.world, sleeping);
        copy.world.Step(0.02f, 8, 3);  // untimed: its contacts found, as the game's world had them
        wall += copy.SecondsPerGameSecond(steps) * (steps * 0.02);
    }
    return wall / repeats;
}

// Copies of the game's world taken through a run, each standing for the fixed steps the game took until the
// next one: the run's bodies come and go (waves, towers, the boss), and one copy would stand for none of it.
struct BareTrack {
    struct Copy {
        std::unique_ptr<BareWorld> world;
        long steps = 0;  // of the game's, while this copy stood for its world
    };
    bool sleeping = false;
    std::vector<Copy> copies;
    long from = 0;  // the game's step count when the last copy was taken

    explicit BareTrack(bool sleeping = false) : sleeping(sleeping) {}
    void Take(const b2World& w, long stepNow) {
        Close(stepNow);
        copies.push_back({std::make_unique<BareWorld>(w, sleeping), 0});
    }
    // The last copy stands for the steps up to `stepNow`.
    void Close(long stepNow) {
        if (!copies.empty()) copies.back().steps += stepNow - from;
        from = stepNow;
    }
    long Steps() const {
        long n = 0;
        for (const Copy& c : copies) n += c.steps;
        return n;
    }
    double MeanBodies() const {
        double sum = 0;
        for (const Copy& c : copies) sum += static_cast<double>(c.world->bodies) * static_cast<double>(c.steps);
        const long n = Steps();
        return n > 0 ? sum / static_cast<double>(n) : 0;
    }
    // Wall seconds the copies take to step through their stretches. Each copy steps once untimed first:
    // a fresh world finds all its contacts in its first step, which the game's world found long before.
    double Seconds() {
        double wall = 0;
        for (Copy& c : copies) {
            if (c.steps <= 0) continue;
            c.world->world.Step(0.02f, 8, 3);
            wall += c.world->SecondsPerGameSecond(static_cast<int>(c.steps)) * (static_cast<double>(c.steps) * 0.02);
        }
        return wall;
    }
};
