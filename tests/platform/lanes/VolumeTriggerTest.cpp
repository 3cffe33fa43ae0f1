// Traffic volumes (containment, the cap on vehicles, use from the worker) and event triggers
// (a vehicle held on its starting point until the watched entity comes near).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/lanes/EventTrigger.h"
#include "platform/lanes/LaneGraphManager.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficFixtures.h"
#include "platform/lanes/TrafficVolume.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

using testing::MakeVehicle;
using testing::PlaceVehicle;
using testing::Town;

TEST(TrafficVolume, ContainsPointsOfItsTurnedBox) {
    World world;
    Entity* e = world.CreateEntity("Volume");
    auto* v = e->AddComponent<TrafficVolume>();
    v->size = {20, 10, 4};
    e->node().SetPositionAndRotation({100, 0, 50}, Quat::AngleAxis(90, Vec3::Up()));
    world.Step(Clock::kFixedDeltaTime);  // the main thread refreshes the box it moved
    struct {
        Vec3 p;
        bool inside;
    } cases[] = {
        {{100, 0, 50}, true},  {{101.9f, 0, 50}, true}, {{102.1f, 0, 50}, false},
        {{100, 0, 59.9f}, true}, {{100, 0, 60.1f}, false}, {{100, 5.1f, 50}, false},
    };
    for (auto& c : cases) EXPECT_EQ(v->ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
}

// Follows one vehicle into and out of a volume with room for one, then shows the two other things
// that decide MaySpawn: whether a listed vehicle is still driving, and the allowSpawning switch.
TEST(TrafficVolume, CountsOnlyVehiclesStillDrivingInside) {
    World world;
    Town town{2, 1, 100.f, false};
    LaneGraph& graph = town.lanes();
    const int lane = town.net.roads()[0].forward[1];
    Entity* e = world.CreateEntity("Volume");
    auto* v = e->AddComponent<TrafficVolume>();
    v->size = {30, 10, 30};
    v->maxVehicles = 1;
    e->node().SetPosition(graph[size_t(lane)].point(10).position);
    // A step of zero length lets the volume take up its new position without any driving time
    // passing.
    world.Step(0);

    TrafficCarAI* car = MakeVehicle(world, graph, "Car");
    ASSERT_TRUE(PlaceVehicle(*car, lane, 5));
    EXPECT_TRUE(v->MaySpawn());
    v->AddVehicle(*car);
    v->AddVehicle(*car);  // listed once
    EXPECT_EQ(v->VehicleCount(), 1);
    EXPECT_FALSE(v->MaySpawn());
    // Nothing here removes the car from the list: the count has to fall by itself once the car has
    // driven out. The 300 steps are an upper bound, so a car that never leaves fails the check
    // below instead of hanging the test.
    for (int i = 0; i < 300 && v->VehicleCount() > 0; ++i) world.Step(Clock::kFixedDeltaTime);
    EXPECT_EQ(v->VehicleCount(), 0) << "it drove out of the section";
    EXPECT_TRUE(v->MaySpawn());

    TrafficCarAI* parked = MakeVehicle(world, graph, "Parked");
    ASSERT_TRUE(PlaceVehicle(*parked, lane, 0));
    v->AddVehicle(*parked);
    // With a cap of 1 the parked car would fill the volume if it counted, so a yes from MaySpawn
    // shows that disabling alone takes it off the count.
    parked->Disable(true, true);
    EXPECT_TRUE(v->MaySpawn()) << "a parked vehicle is off the section";
    // The switch overrules the free place that the line before has just confirmed.
    v->allowSpawning = false;
    EXPECT_FALSE(v->MaySpawn());
}

// Runs queries and AddVehicle on a second thread while the main thread moves the same volume and
// steps the world. The answers themselves vary with timing, so the final check asks only that some
// were positive.
TEST(TrafficVolume, TheWorkerMayAskWhileTheMainThreadMovesIt) {
    World world;
    Town town{2, 1, 100.f, false};
    Entity* e = world.CreateEntity("Volume");
    auto* v = e->AddComponent<TrafficVolume>();
    TrafficCarAI* car = MakeVehicle(world, town.lanes(), "Car");
    ASSERT_TRUE(PlaceVehicle(*car, town.net.roads()[0].forward[0], 2));
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::thread worker([&] {
        while (!stop) {
            // Each round adds 0, 1 or 2, one for a yes from either call.
            answers += v->ContainsPoint({10, 0, 0}) + v->MaySpawn();
            v->AddVehicle(*car);
        }
    });
    // At least 100 steps are made, and more if the worker has been slow to start, so that the two
    // threads really overlap. The position wraps after x = 99, which brings the volume past the
    // queried x = 10 again and again.
    for (int i = 0; i < 100 || answers.load() < 10; ++i) {
        e->node().SetPosition({float(i % 100), 0, 0});
        world.Step(Clock::kFixedDeltaTime);
        std::this_thread::yield();
    }
    // The flag has to be set before the join, or the worker's loop would not end. The join in turn
    // has to come before the world goes out of scope, because the worker uses the volume and the
    // car by pointer.
    stop = true;
    worker.join();
    EXPECT_GT(answers.load(), 0);
}

// Gives the trigger tests a lane graph, a manager that holds it and a player parked 500 units
// away, far outside the activation distance of 20 used below. The lane is read from the town, so
// it must be declared after it: members are initialized in declaration order.
struct TriggerScene : ::testing::Test {
    World world;
    Town town{2, 1, 100.f, false};
    int lane = town.net.roads()[0].forward[1];
    LaneGraphManager* manager = nullptr;
    Entity* player = nullptr;
    void SetUp() override {
        manager = world.CreateEntity("Lanes")->AddComponent<LaneGraphManager>();
        manager->SetGraph(town.graph);
        player = world.CreateEntity("Player");
        player->tag = "Player";
        player->node().SetPosition({0, 0, 500});
        world.Step(0);
    }
};

TEST_F(TriggerScene, HoldsItsVehicleUntilThePlayerComesNear) {
    auto* trigger = world.CreateEntity("Trigger")->AddComponent<EventTrigger>();
    trigger->startLane = lane;
    trigger->startPoint = 10;
    trigger->spawnCarOnStartingPoint = true;
    trigger->activationDistance = 20;
    trigger->speed = 5;
    trigger->node().SetPosition(manager->lanes()[size_t(lane)].point(10).position);
    trigger->Initialize();
    ASSERT_TRUE(trigger->valid());

    // The spawner's start-up: reserve on the starting point, hand the vehicle over, not enabled.
    TrafficCarAI* car = MakeVehicle(world, manager->lanes(), "Car");
    ReservedPoints reserved;
    ASSERT_TRUE(manager->lanes()[size_t(lane)].Reserve(*car, trigger->startPoint, 11, true, reserved));
    // Ownership of the reserved points passes to the car here, and the local list is not used
    // again.
    car->TakeReservedPoints(std::move(reserved));
    car->InitializeWaypoints(lane, 21, 20, 10);
    // SetCar marks the car as reserved for the trigger, and firing clears the mark. In between the
    // car has waypoints but must not move, which the exact position comparison below checks over
    // 100 steps.
    trigger->SetCar(car);
    EXPECT_TRUE(car->reservedForEventTrigger);
    const Vec3 at = car->pose().position;
    for (int i = 0; i < 100; ++i) world.Step(Clock::kFixedDeltaTime);
    EXPECT_EQ(car->pose().position, at) << "waits on its starting point";
    EXPECT_FALSE(trigger->fired());

    // A distance of 15 is within the activation distance of 20, so the trigger fires by itself
    // during the next steps, with no call to Fire.
    player->node().SetPosition(trigger->node().position() + Vec3(0, 0, 15));
    for (int i = 0; i < 100; ++i) world.Step(Clock::kFixedDeltaTime);
    EXPECT_TRUE(trigger->fired());
    EXPECT_FALSE(car->reservedForEventTrigger);
    EXPECT_TRUE(car->aiEnabled());
    EXPECT_GT(Distance(car->pose().position, at), 3.f);
    EXPECT_LE(car->pose().speed, 5.f + 1e-3f) << "at the trigger's speed";
}

TEST_F(TriggerScene, AStartingPointOffTheGraphIsReported) {
    // The capture has to exist before Initialize, which is where the bad lane is logged.
    LogCapture log;
    auto* trigger = world.CreateEntity("Trigger")->AddComponent<EventTrigger>();
    trigger->startLane = 9999;
    trigger->Initialize();
    EXPECT_FALSE(trigger->valid());
    EXPECT_TRUE(log.Contains("lanes: event trigger Trigger starts on lane 9999"));
    trigger->Fire();  // no vehicle: nothing happens
    EXPECT_FALSE(trigger->fired());
}

}  // namespace
}  // namespace cr
