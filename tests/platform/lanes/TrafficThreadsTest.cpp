// The traffic worker: its fixed steps give the poses the main thread's own steps give, and the
// main thread may pause, disable, re-place and reroute vehicles while the worker drives them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficFixtures.h"
#include "platform/random/Random.h"
#include "platform/threading/MainThread.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

using testing::CheckOnItsWay;
using testing::MakeVehicle;
using testing::PlaceVehicle;
using testing::Town;

// Vehicles are driven from a second thread while the main thread steps the world, and the results
// are checked after the threads have joined. The first test runs twin cars in twin towns, one per
// thread, and compares their poses step by step; this component counts the fixed steps the world
// has run, so each main-thread pose gets the right index. The second lets the main thread disturb
// thirty cars while a worker drives and respawns them, then compares the points held in the graph
// with those the cars list.
struct StepCounter final : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST(TrafficWorker, WorkerStepsAndMainThreadStepsGiveTheSamePoses) {
    World world;
    // Separate towns of the same shape keep the two cars from reserving each other's points, which
    // would change how either one drives.
    Town worked{3, 3, 60.f, false}, local{3, 3, 60.f, false};
    const int lane = worked.net.roads()[2].forward[0];
    TrafficCarAI* a = MakeVehicle(world, worked.lanes(), "Worked");
    TrafficCarAI* b = MakeVehicle(world, local.lanes(), "Local");
    // Equal seeds make both cars choose the same turns; with different ones they could part at the
    // first junction and no pose after it would match.
    a->routeSeed = b->routeSeed = 1234;
    a->multiThreading = true;  // its own physics step only applies the pose
    auto* counter = b->entity().AddComponent<StepCounter>();
    ASSERT_TRUE(PlaceVehicle(*a, lane, 3));
    ASSERT_TRUE(PlaceVehicle(*b, lane, 3));

    constexpr int kSteps = 3000;  // a minute of driving, through several junctions
    // The array has its full size before the thread starts, and the worker alone writes to it. The
    // main thread reads it after the join, so it needs no lock.
    std::vector<TrafficPose> fromWorker(kSteps);
    std::thread worker([&] {
        for (int i = 0; i < kSteps; ++i) {
            a->FixedStep();
            fromWorker[size_t(i)] = a->pose();
        }
    });
    std::vector<TrafficPose> fromMain(kSteps);
    std::vector<bool> seen(kSteps, false);
    // The loop follows the counter and not its own passes, since one call to Step need not run
    // exactly one fixed step. After the nth fixed step the pose goes to index n - 1, the slot the
    // worker uses for its nth step.
    while (counter->steps < kSteps) {
        world.Step(Clock::kFixedDeltaTime);
        // Until the first fixed step has run there is no pose to record, and the index would be
        // -1.
        if (counter->steps > 0) {
            fromMain[size_t(counter->steps - 1)] = b->pose();
            seen[size_t(counter->steps - 1)] = true;
        }
    }
    worker.join();
    int compared = 0;
    for (int i = 0; i < kSteps; ++i) {
        // If one world step runs two fixed steps, the pose between them is never seen here, so
        // that index is skipped rather than compared with an empty pose.
        if (!seen[size_t(i)]) continue;
        ++compared;
        ASSERT_EQ(fromWorker[size_t(i)].position, fromMain[size_t(i)].position) << "step " << i;
        ASSERT_EQ(fromWorker[size_t(i)].rotation, fromMain[size_t(i)].rotation) << "step " << i;
    }
    // These two checks keep the test from passing on nothing: over 2700 poses must have been
    // compared, and the car must have ended well away from where it began.
    EXPECT_GT(compared, kSteps * 9 / 10);
    EXPECT_GT(Distance(fromMain.front().position, fromMain.back().position), 20.f);
}

TEST(TrafficWorker, MainThreadOperationsWhileTheWorkerDrives) {
    World world;
    Town town{3, 3, 60.f, true};
    LaneGraph& graph = town.lanes();
    std::vector<int> roadLanes;
    for (size_t l = 0; l < graph.size(); ++l)
        if (graph[l].junction() < 0 && graph[l].Admits(VehicleType::Car) && graph[l].pointCount() > 30)
            roadLanes.push_back(int(l));
    std::vector<TrafficCarAI*> cars;
    Rng rng(3);
    auto place = [&](TrafficCarAI* ai) {
        for (int t = 0; t < 20; ++t)
            if (PlaceVehicle(*ai, roadLanes[size_t(rng.Range(0, int(roadLanes.size())))], rng.Range(0, 20))) return true;
        return false;
    };
    for (int i = 0; i < 30; ++i) {
        auto* ai = MakeVehicle(world, graph, "car" + std::to_string(i));
        ai->multiThreading = true;
        ASSERT_TRUE(place(ai));
        cars.push_back(ai);
    }

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> passes{0}, respawns{0};
    std::thread worker([&] {
        // The worker has a generator of its own because the main thread draws from the other one
        // at the same time.
        Rng wrng(11);
        while (!stop.load()) {
            for (TrafficCarAI* ai : cars)
                if (ai->initialized() && ai->aiEnabled()) ai->FixedStep();
            // A respawn as the spawner makes it: reserve and initialise here, then put the
            // vehicle down and enable it on the main thread, waiting for it.
            TrafficCarAI* ai = cars[size_t(wrng.Range(0, int(cars.size())))];
            // A paused vehicle also reports its AI as disabled, so it has to be ruled out
            // separately; otherwise the worker would respawn one that should stand still and keep
            // its points.
            if (!ai->aiEnabled() && !ai->paused() && !ai->spawning) {
                const int laneIndex = roadLanes[size_t(wrng.Range(0, int(roadLanes.size())))];
                Lane& lane = graph[size_t(laneIndex)];
                const int p = wrng.Range(0, 20);
                ReservedPoints reserved;
                if (lane.HasFreeDensity() && lane.Reserve(*ai, p, 1.5f * 7.5f, true, reserved)) {
                    // The flag goes up before the vehicle is given its points and comes down after
                    // Enable on the main thread. Meanwhile the main loop passes this vehicle over,
                    // so it cannot be disabled or rerouted half placed.
                    ai->spawning = true;
                    // The count is taken first because the next call moves the reservation away.
                    const int k = int(reserved.Count());
                    ai->TakeReservedPoints(std::move(reserved));
                    ai->InitializeWaypoints(laneIndex, p + k - 1, p, p, true);
                    const Vec3 at = lane.point(size_t(p + (k - 1) / 2)).position;
                    const Vec3 to = lane.point(size_t(p + (k - 1) / 2 + 1)).position;
                    MainThread::Send(world, [&, ai, at, to] {
                        ai->node().SetPositionAndRotation(at, Quat::LookRotation(to - at));
                        ai->Enable();
                        ai->spawning = false;
                        respawns.fetch_add(1);
                    }, &stop);
                }
            }
            passes.fetch_add(1);
            std::this_thread::yield();
        }
    });

    for (int frame = 0; frame < 400; ++frame) {
        world.Step(1.f / 60);
        // The pause gives the worker time to drive between frames, so the operations below meet
        // vehicles in many different states.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        TrafficCarAI* ai = cars[size_t(rng.Range(0, int(cars.size())))];
        if (ai->spawning) continue;  // the spawner leaves a vehicle alone while it respawns
        // The draw is from 0 to 5, so Disable, with two of the six values, comes up twice as often
        // as each other operation and keeps the worker supplied with vehicles to respawn.
        switch (rng.Range(0, 6)) {
            case 0: ai->Pause(); break;
            case 1: ai->Unpause(); break;
            case 2:
            case 3: ai->Disable(true, false); break;
            case 4: ai->ResetRoute(); break;
            default: ai->SetObstacleAhead(rng.Range(0, 2) == 0); break;
        }
    }
    // The flag must be set before the join, or the worker's loop would not end. Send is given the
    // same flag, since the main thread runs no world steps while it waits here.
    stop = true;
    worker.join();
    // This last step lets work posted to the main thread, such as the end of a late Disable, run
    // before anything is counted.
    world.Step(1.f / 60);
    EXPECT_GT(passes.load(), 10u);
    EXPECT_GT(respawns.load(), 5u);

    // Every held point belongs to exactly the vehicle whose way lists it.
    size_t heldInGraph = 0, heldByCars = 0;
    for (size_t l = 0; l < graph.size(); ++l)
        for (size_t p = 0; p < graph[l].pointCount(); ++p) heldInGraph += graph[l].point(p).isReserved();
    for (TrafficCarAI* ai : cars) {
        heldByCars += ai->reservedCount();
        // A car that was disabled or had its route reset rightly holds nothing, which the check
        // would report as an error.
        if (ai->reservedCount() > 0) {
            EXPECT_EQ(CheckOnItsWay(*ai, graph), "") << ai->entity().name;
        }
    }
    // Each car's own points were checked above, so equal totals mean no point is left reserved
    // without a car that lists it. A leak from a respawn or a reset would make the graph's total
    // the larger one.
    EXPECT_EQ(heldInGraph, heldByCars);
    for (size_t l = 0; l < graph.size(); ++l) EXPECT_GE(graph[l].vehicleCount(), 0);
    for (size_t j = 0; j < graph.junctionCount(); ++j) graph.junction(j).Taken();  // lock is usable
}

}  // namespace
}  // namespace cr
