#pragma once
// A small traffic scene shared by the spawner tests: a town of junctions (the lane package's
// test town) under a lane graph manager, vehicle templates of known size, and a spawner built
// with the scene values a test asks for. Plus the checks every test wants: which condition each
// slot is in, and whether the far counter matches the far flags.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/lanes/LaneGraphManager.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficFixtures.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "support/RealTime.h"
#include "traffic/CarIndex.h"
#include "traffic/MTSTrafficSpawner.h"
#include "traffic/TrafficState.h"

namespace cr::test {

struct VehicleTraits {
    VehicleType type = VehicleType::Car;
    float cruiseSpeed = 11.f;
    /// Body box; with `collider` off the vehicle has none (its measured length is then 0).
    Vec3 size{1.8f, 1.2f, 4.f};
    bool collider = true;
};

/// A vehicle template: a root with the traffic car AI and a body box on a child.
inline const Template* VehicleTemplate(const std::string& name, VehicleTraits traits = {}) {
    return TemplateStore::Register(name, [traits](Entity& root) {
        auto* ai = root.AddComponent<TrafficCarAI>();
        ai->vehicleType = traits.type;
        ai->depth = traits.size.z;
        ai->cruiseSpeed = traits.cruiseSpeed;
        if (!traits.collider) return;
        Entity* body = root.world().CreateEntity("Body", &root.node());
        body->node().SetLocalPosition({0, traits.size.y * 0.5f, 0});
        body->AddComponent<BoxCollider>()->SetSize(traits.size);
    });
}

/// Where every slot stands. `error` is empty when each slot is in exactly one condition:
/// taken (empty entry), parked (far flag, off, inactive, at the park position) or on the road
/// (no far flag, enabled, active), and its vehicle's CarIndex names the slot.
struct SlotCensus {
    int onRoad = 0, parked = 0, taken = 0, farFlags = 0;
    std::string error;
};

inline SlotCensus Census(MTSTrafficSpawner& s) {
    SlotCensus c;
    auto fail = [&c](size_t i, const std::string& what) {
        if (c.error.empty()) c.error = "slot " + std::to_string(i) + ": " + what;
    };
    for (size_t i = 0; i < s.trafficCars.size(); ++i) {
        const bool far = s.trafficCarsFarIndexes[i];
        c.farFlags += far;
        Node* n = s.trafficCarsTransform[i].get();
        if (!n) {  // its vehicle was destroyed: the slot stays empty
            if (s.trafficCars[i]) fail(i, "keeps the traffic AI of a destroyed vehicle");
            ++c.taken;
            continue;
        }
        if (CarIndex* index = n->entity().GetComponent<CarIndex>(); !index || index->myIndex != int(i))
            fail(i, "its vehicle's CarIndex does not name it");
        TrafficCarAI* v = s.trafficCars[i];
        if (!v) {
            ++c.taken;
            continue;
        }
        const bool active = n->entity().activeInHierarchy();
        if (far) {
            ++c.parked;
            if (active || v->aiEnabled()) fail(i, "is flagged far but still switched on");
            if (Distance(n->position(), s.unusedCarsPosition) > 1e-3f) fail(i, "is flagged far away from the park position");
        } else {
            ++c.onRoad;
            // A vehicle an event trigger holds waits on its starting point, switched off.
            if (!active || (!v->aiEnabled() && !v->reservedForEventTrigger))
                fail(i, "is on the road but switched off");
        }
    }
    // What the per-frame and per-step loops walk: exactly the slots whose far flag is off.
    std::vector<uint32_t> unflagged;
    for (size_t i = 0; i < s.trafficCarsFarIndexes.size(); ++i)
        if (!s.trafficCarsFarIndexes[i]) unflagged.push_back(uint32_t(i));
    if (c.error.empty() && s.slotsOnRoad() != unflagged)
        c.error = "the list of slots on the road (" + std::to_string(s.slotsOnRoad().size()) +
                  ") is not the slots whose far flag is off (" + std::to_string(unflagged.size()) + ")";
    return c;
}

class TrafficWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;

    World world;
    std::unique_ptr<testing::Town> town;
    LaneGraphManager* manager = nullptr;
    Entity* container = nullptr;

    /// A town of nx x nz junctions `spacing` apart, south-west corner at the origin.
    void MakeTown(int nx = 5, int nz = 5, float spacing = 60.f) {
        town = std::make_unique<testing::Town>(nx, nz, spacing, false);
        UseGraph(town->graph);
    }
    void UseGraph(std::shared_ptr<LaneGraph> graph) {
        if (!manager) manager = world.CreateEntity("Lanes")->AddComponent<LaneGraphManager>();
        manager->SetGraph(std::move(graph));
    }
    LaneGraph& graph() { return manager->lanes(); }

    /// A spawner at `at`, configured by `setup` before its first frame (which builds the pool).
    MTSTrafficSpawner* MakeSpawner(Vec3 at, const std::function<void(MTSTrafficSpawner&)>& setup,
                                   const std::string& name = "TrafficSpawner") {
        if (!container) container = world.CreateEntity("TrafficCars");
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(at);
        auto* s = e->AddComponent<MTSTrafficSpawner>();
        s->TrafficCarsContainer = container;
        s->manager = manager;
        s->cars = {{VehicleTemplate("TestCar"), 1}};
        setup(*s);
        return s;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    void Run(double seconds, float dt = kDt) {
        const int n = int(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    /// Makes both threads quiet: switching the spawner off joins its worker (a respawn in
    /// flight completes or is called off); switching it on again starts a fresh one.
    static void Quiet(MTSTrafficSpawner& s) {
        s.entity().SetActive(false);
        s.entity().SetActive(true);
    }

    /// Steps frames, a millisecond of real time apart (the worker keeps real time), until
    /// `done` holds or `seconds` of real time have passed; true when it held.
    bool RunUntilReal(const std::function<bool()>& done, double seconds = 10) {
        return test::StepUntilReal(world, kDt, done, seconds);
    }
    /// Steps frames a millisecond apart for `seconds` of real time.
    void RunReal(double seconds) { RunUntilReal([] { return false; }, seconds); }
    /// Steps frames until `done` holds or `frames` have run; true when it held.
    bool RunUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world.Step(kDt);
        }
        return done();
    }
};

}  // namespace cr::test
