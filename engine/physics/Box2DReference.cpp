/*
 * Runs circles along coded courses in a bare Box2D world and counts their contacts. The
 * constructor fills the world, and each Step places every body itself and then lets Box2D find the
 * overlaps. The listener keeps two counts: begins, which restarts each step, and touching, which
 * runs on across steps.
 */
#include "engine/physics/Box2DReference.h"

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

namespace engine {

struct Box2DReferenceScene::Impl : b2ContactListener {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> fish;
    float arena = 40, t = 0;
    int begins = 0, touching = 0;
    void BeginContact(b2Contact*) override {
        ++begins;
        ++touching;
    }
    void EndContact(b2Contact*) override { --touching; }
};

Box2DReferenceScene::Box2DReferenceScene(int count, float arena) : impl_(std::make_unique<Impl>()) {
    impl_->arena = arena;
    impl_->world.SetContactListener(impl_.get());
    for (int i = 0; i < count; ++i) {
        b2BodyDef d;
        // Dynamic without gravity: bare Box2D makes no contacts between kinematic bodies.
        d.type = b2_dynamicBody;
        d.gravityScale = 0;
        d.allowSleep = false;
        // Spreads the fish without random numbers, so runs repeat: with arena 40, fish 6 starts at
        // x = 43.86 - 40 = 3.86, y = 19.02.
        d.position.Set(std::fmod(i * 7.31f, arena), std::fmod(i * 3.17f, arena));
        b2Body* b = impl_->world.CreateBody(&d);
        b2CircleShape body;
        body.m_radius = 0.5f;
        b2FixtureDef fd;
        fd.shape = &body;
        fd.isSensor = true;
        b->CreateFixture(&fd);
        b2CircleShape mouth;
        mouth.m_radius = 0.2f;
        mouth.m_p.Set(0.5f, 0);
        // CreateFixture copies the shape, so locals will do; fd still has isSensor set, which
        // makes the mouth a sensor too.
        fd.shape = &mouth;
        b->CreateFixture(&fd);
        impl_->fish.push_back(b);
    }
}

Box2DReferenceScene::~Box2DReferenceScene() = default;

int Box2DReferenceScene::touchingPairs() const { return impl_->touching; }

int Box2DReferenceScene::Step(float dt) {
    auto& s = *impl_;
    s.t += dt;
    s.begins = 0;
    for (size_t i = 0; i < s.fish.size(); ++i) {
        b2Body* b = s.fish[i];
        float a = s.t * 0.5f + i;
        b2Vec2 p = b->GetPosition() + dt * 3.f * b2Vec2(std::cos(a), std::sin(a));
        // One addition or subtraction is enough while a step's move, 3 * dt, is shorter than the
        // arena.
        if (p.x < 0) p.x += s.arena;
        if (p.x > s.arena) p.x -= s.arena;
        if (p.y < 0) p.y += s.arena;
        if (p.y > s.arena) p.y -= s.arena;
        b->SetTransform(p, a);
    }
    s.world.Step(dt, 8, 3);
    return s.begins;
}

} // namespace engine
