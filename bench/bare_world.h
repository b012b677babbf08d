#pragma once
// A bare Box2D world holding a copy of a scene's bodies, stepped as the game steps it: what the physics alone
// costs, beside which the benchmarks put the game's own figures.
#include <box2d/box2d.h>

#include <chrono>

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
