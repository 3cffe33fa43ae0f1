#pragma once
// A small physics scene kit: a world, a ground plane, boxes and balls, and a component that
// writes down every contact and trigger callback it gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"

namespace cr::test {

/// Writes "enter Other", "exit Other", "tenter Other", "tstay Other", "texit Other".
struct Recorder : Component {
    std::vector<std::string> log;
    std::vector<Collision> enters;
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("enter " + c.collider->entity().name);
        enters.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { log.push_back("exit " + c.collider->entity().name); }
    void OnTriggerEnter(Collider& o) override { log.push_back("tenter " + o.entity().name); }
    void OnTriggerStay(Collider& o) override { log.push_back("tstay " + o.entity().name); }
    void OnTriggerExit(Collider& o) override { log.push_back("texit " + o.entity().name); }
    int Count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }
    void Clear() {
        log.clear();
        enters.clear();
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { MainThread::Claim(); }

    World world;
    PhysicsWorld& physics() { return world.System<PhysicsWorld>(); }

    /// Runs n physics steps (one per frame).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(Clock::kFixedDeltaTime);
    }

    Entity* Ground(float y = 0) {
        Entity* e = world.CreateEntity("Ground");
        e->node().SetPosition({0, y, 0});
        e->AddComponent<PlaneCollider>();
        return e;
    }
    /// A box; mass 0 makes it static.
    Entity* Box(const std::string& name, const Vec3& pos, const Vec3& size = {1, 1, 1},
                float mass = 1, int layer = 0, Node* parent = nullptr) {
        Entity* e = world.CreateEntity(name, parent);
        e->SetLayer(layer);
        e->node().SetPosition(pos);
        e->AddComponent<BoxCollider>()->SetSize(size);
        if (mass > 0) e->AddComponent<Rigidbody>()->SetMass(mass);
        return e;
    }
    Entity* Ball(const std::string& name, const Vec3& pos, float radius = 0.5f, float mass = 1,
                 int layer = 0) {
        Entity* e = world.CreateEntity(name);
        e->SetLayer(layer);
        e->node().SetPosition(pos);
        e->AddComponent<SphereCollider>()->SetRadius(radius);
        if (mass > 0) e->AddComponent<Rigidbody>()->SetMass(mass);
        return e;
    }
    /// A trigger box, static unless given a kinematic body.
    Entity* Zone(const std::string& name, const Vec3& pos, const Vec3& size, bool kinematic = false) {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(pos);
        auto* b = e->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetTrigger(true);
        if (kinematic) e->AddComponent<Rigidbody>()->SetKinematic(true);
        return e;
    }
};

}  // namespace cr::test
