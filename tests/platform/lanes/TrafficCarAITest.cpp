// The traffic car AI on its own: cruising, keeping its distance, pausing, disabling, the point
// offset, upside-down respawn, and a town of vehicles that never locks up.
#include <gtest/gtest.h>

#include <map>

#include "platform/lanes/SimpleVehicle.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficFixtures.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

using testing::CheckOnItsWay;
using testing::MakeVehicle;
using testing::PlaceVehicle;
using testing::Town;

constexpr float kStep = Clock::kFixedDeltaTime;

// Two junctions joined by a road, so lane 0 of road 0 is a straight of 80 units.
struct Street : ::testing::Test {
    World world;
    // The junctions sit at x = 0 and x = 100 with boxes of 10 units, so the lane runs from x = 10
    // to x = 90. Tests that measure along x must end before the leading vehicle leaves that
    // stretch.
    Town town{2, 1, 100.f, false};
    LaneGraph& graph = town.lanes();
    int lane = town.net.roads()[0].forward[1];  // kerb lane, west to east
    void Run(float seconds) {
        // The added half rounds to the nearest step count: a quotient such as 99.99999 would
        // otherwise be cut to 99 and lose a step.
        for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) world.Step(kStep);
    }
    // Distance along the lane between two vehicles' centres (both on `lane`).
    static float Along(const TrafficCarAI& a, const TrafficCarAI& b) {
        // Comparing x alone is enough because this lane runs straight along the x axis; on a bend
        // it would understate the distance.
        return std::fabs(a.pose().position.x - b.pose().position.x);
    }
};

// The starting stretch is 11.25 units, so the car begins about 5 units into the lane and is still
// on the straight after 5 s. That keeps the check of z against the lane's first point valid at
// each step.
TEST_F(Street, CruisesAtItsSpeedAlongTheLane) {
    TrafficCarAI* car = MakeVehicle(world, graph, "Car");
    car->cruiseSpeed = 8.f;
    ASSERT_TRUE(PlaceVehicle(*car, lane, 0));
    float top = 0;
    for (int i = 0; i < 250; ++i) {  // 5 s
        world.Step(kStep);
        // Keeping the maximum lets one check cover both sides: the car must reach 8 and must not
        // overshoot it, even for a single step.
        top = std::max(top, car->pose().speed);
        ASSERT_EQ(CheckOnItsWay(*car, graph), "") << "step " << i;
        ASSERT_NEAR(car->node().position().z, graph[size_t(lane)].point(0).position.z, 1e-3f);
        ASSERT_EQ(car->node().position(), car->pose().position) << "the pose is applied each step";
    }
    EXPECT_NEAR(top, 8.f, 1e-3f);
    EXPECT_GT(car->pose().position.x, 10.f + 25.f) << "about 36 units covered in 5 s";
}

// The slow vehicle starts near x = 45 and covers at most 36 units in these 12 s, so it stays on
// the lane. The fast one could cover 132 in that time and has to catch up and then hold back.
TEST_F(Street, KeepsItsDistanceAndNeverTouchesTheVehicleAhead) {
    TrafficCarAI* slow = MakeVehicle(world, graph, "Slow");
    TrafficCarAI* fast = MakeVehicle(world, graph, "Fast");
    slow->cruiseSpeed = 3.f;
    fast->cruiseSpeed = 11.f;
    ASSERT_TRUE(PlaceVehicle(*slow, lane, 30));
    ASSERT_TRUE(PlaceVehicle(*fast, lane, 0));
    float closest = 1e9f;
    for (int i = 0; i < 600; ++i) {
        world.Step(kStep);
        // Subtracting 4.5 takes off half a vehicle length at each end (2.25 + 2.25), turning
        // centre distance into the space between bumpers. The running minimum also catches an
        // overlap that lasts one step.
        closest = std::min(closest, Along(*slow, *fast) - 4.5f);
    }
    EXPECT_GE(closest, fast->gap) << "bumper to bumper";
    EXPECT_LT(closest, fast->gap + 3.f) << "it closed up behind the slow one";
    EXPECT_NEAR(fast->pose().speed, 3.f, 0.5f) << "and follows at its speed";
}

TEST_F(Street, PauseStopsItInPlaceAndTheQueueWaitsBehind) {
    TrafficCarAI* lead = MakeVehicle(world, graph, "Lead");
    TrafficCarAI* next = MakeVehicle(world, graph, "Next");
    std::vector<std::array<float, 3>> calls;
    lead->onAIUpdate = [&](float s, float b, float t, bool) { calls.push_back({s, b, t}); };
    // Each placement reserves 11.25 units, so stretches from points 25 and 0 do not overlap and
    // both reservations can succeed.
    ASSERT_TRUE(PlaceVehicle(*lead, lane, 25));
    ASSERT_TRUE(PlaceVehicle(*next, lane, 0));
    Run(2);
    ASSERT_GT(lead->pose().speed, 3.f);
    // Driving reports through the same callback at each step, so the list is emptied here and the
    // count below covers Pause alone.
    calls.clear();
    lead->Pause();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::array<float, 3>{0.f, 1.f, 0.f})) << "full brake, no throttle";
    EXPECT_FALSE(lead->aiEnabled());
    // The position is read straight after Pause and compared exactly later, so there is no braking
    // distance: the vehicle must not roll on at all. Its held points are what keeps the one behind
    // from driving through.
    const Vec3 stoppedAt = lead->pose().position;
    const size_t held = lead->reservedCount();
    Run(6);
    EXPECT_EQ(lead->pose().position, stoppedAt);
    EXPECT_EQ(lead->reservedCount(), held) << "a paused vehicle keeps its points";
    EXPECT_LT(next->pose().speed, 0.01f);
    EXPECT_GE(Along(*lead, *next) - 4.5f, next->gap);
    lead->Unpause();
    Run(2);
    EXPECT_GT(Distance(lead->pose().position, stoppedAt), 3.f);
    EXPECT_GT(next->pose().speed, 1.f);
}

TEST_F(Street, DensityCountsTheVehiclesOnTheLaneAsTheyComeAndGo) {
    Lane& l = graph[size_t(lane)];
    // Capacity is the whole number of vehicles that fit: 80 / 30 = 2.67, which gives 2.
    l.SetUnitsPerVehicle(30.f);  // 80 units: room for two
    ASSERT_EQ(l.capacity(), 2);
    TrafficCarAI* a = MakeVehicle(world, graph, "A");
    TrafficCarAI* b = MakeVehicle(world, graph, "B");
    ASSERT_TRUE(PlaceVehicle(*a, lane, 40));
    EXPECT_EQ(l.vehicleCount(), 1);
    EXPECT_TRUE(l.HasFreeDensity());
    ASSERT_TRUE(PlaceVehicle(*b, lane, 5));
    EXPECT_EQ(l.vehicleCount(), 2);
    EXPECT_FALSE(l.HasFreeDensity()) << "the spawner puts no third vehicle here";
    // A drives off the end of the lane into the junction and on: the lane has room again.
    for (int i = 0; i < 1000 && l.vehicleCount() == 2; ++i) world.Step(kStep);
    EXPECT_EQ(l.vehicleCount(), 1);
    EXPECT_TRUE(l.HasFreeDensity());
    b->Disable(true, true);
    EXPECT_EQ(l.vehicleCount(), 0);
    // Looking at every lane shows an unbalanced count wherever it happens: a lane left twice would
    // fall below zero, and one never left would stay occupied after B has gone.
    for (size_t i = 0; i < graph.size(); ++i) {
        EXPECT_GE(graph[i].vehicleCount(), 0);
        EXPECT_LE(graph[i].vehicleCount(), 1) << "A is on one lane (or two, crossing from one to the next)";
    }
}

TEST_F(Street, AnObstacleAheadBrakesItToAStop) {
    TrafficCarAI* car = MakeVehicle(world, graph, "Car");
    ASSERT_TRUE(PlaceVehicle(*car, lane, 0));
    Run(2);
    car->SetObstacleAhead(true);
    Run(2);
    // Speed has to be exactly zero, not merely small, since the position is compared exactly a
    // second later. The obstacle flag holds until it is cleared, so the car waits for as long as
    // it is set.
    EXPECT_EQ(car->pose().speed, 0.f);
    const Vec3 at = car->pose().position;
    Run(1);
    EXPECT_EQ(car->pose().position, at);
    car->SetObstacleAhead(false);
    Run(1);
    EXPECT_GT(car->pose().speed, 1.f);
}

// Disabling has two parts. Points are freed and the AI goes off during the call; freezing the
// bodies and deactivating the entity may wait for the main thread. The wait applies when
// multiThreading is set and immediately is not, so the first case finishes at once although it did
// not ask to.
TEST_F(Street, DisableFreesItsPointsAndDeactivatesNowOrOnTheNextDispatch) {
    struct Case {
        bool multiThreading, immediately, deactivate;
        bool inactiveAtOnce, inactiveAfterFrame;
    } cases[] = {
        {false, false, true, true, true},
        {true, true, true, true, true},
        {true, false, true, false, true},  // stepped by the worker: finished on the main thread
        {true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "worker " << c.multiThreading << " immediately " << c.immediately
                                          << " deactivate " << c.deactivate);
        TrafficCarAI* car = MakeVehicle(world, graph, "Car");
        car->multiThreading = c.multiThreading;
        int frozen = 0;
        // Freezing adds one and unfreezing takes one away. Enable brings the sum to -1 and the
        // finishing step back to 0, so a skipped or repeated finish shows as a non-zero sum. It is
        // read after the world step because the finish may be posted.
        car->onFreezeBodies = [&](bool f) { frozen += f ? 1 : -1; };
        ASSERT_TRUE(PlaceVehicle(*car, lane, 10));
        ASSERT_GT(car->reservedCount(), 0u);
        car->Disable(c.deactivate, c.immediately);
        EXPECT_FALSE(car->aiEnabled());
        EXPECT_EQ(car->reservedCount(), 0u) << "points are freed at once";
        // This is the only vehicle on the lane, so no point may stay reserved, including ones it
        // was not given when it was placed.
        for (size_t i = 0; i < graph[size_t(lane)].pointCount(); ++i)
            EXPECT_FALSE(graph[size_t(lane)].point(i).isReserved());
        EXPECT_EQ(!car->entity().activeSelf(), c.inactiveAtOnce);
        world.Step(kStep);
        EXPECT_EQ(!car->entity().activeSelf(), c.inactiveAfterFrame);
        EXPECT_EQ(frozen, 0) << "freed by Enable, frozen by the finishing step";
        // The callback refers to this pass's counter, so the vehicle must be gone before the
        // counter goes out of scope.
        world.DestroyImmediate(&car->entity());
    }
}

// Between Disable and the next world step a finishing step is still queued for this vehicle.
// Enabling it again has to cancel that step's effect, or a vehicle just put back on the road would
// vanish a frame later.
TEST_F(Street, EnableBeforeAPostedDisableFinishesKeepsItDriving) {
    TrafficCarAI* car = MakeVehicle(world, graph, "Car");
    car->multiThreading = true;
    ASSERT_TRUE(PlaceVehicle(*car, lane, 10));
    car->Disable(true, false);
    ASSERT_TRUE(PlaceVehicle(*car, lane, 40));  // the spawner put it back at once
    world.Step(kStep);
    EXPECT_TRUE(car->entity().activeSelf()) << "the stale finishing step did nothing";
    EXPECT_TRUE(car->aiEnabled());
}

TEST_F(Street, ResetRouteLetsGoOfEverything) {
    TrafficCarAI* car = MakeVehicle(world, graph, "Car");
    ASSERT_TRUE(PlaceVehicle(*car, lane, 10));
    Run(1);
    // Both records must be cleared together: the points the vehicle holds and its place in the
    // lane's count. A count left behind would keep the lane looking occupied to anything that asks
    // for free density.
    car->ResetRoute();
    EXPECT_EQ(car->reservedCount(), 0u);
    EXPECT_EQ(graph[size_t(lane)].vehicleCount(), 0);
    const Vec3 at = car->node().position();
    Run(1);
    EXPECT_EQ(car->node().position(), at) << "without a way it stands";
}

TEST_F(Street, PointOffsetShiftsThePoseExactly) {
    TrafficCarAI* a = MakeVehicle(world, graph, "A");
    ASSERT_TRUE(PlaceVehicle(*a, lane, 10));
    const Vec3 before = a->pose().position;
    a->SetPointOffset({0, 5, -2});
    // The offset acts on the pose during the call, before any step, and the comparison is exact.
    // After stepping, only the height is checked on the node, because x changes as the car drives.
    EXPECT_EQ(a->pose().position, before + Vec3(0, 5, -2));
    world.Step(kStep);  // its first frame starts it
    world.Step(kStep);
    EXPECT_NEAR(a->node().position().y, 5.f, 1e-5f);
}

TEST_F(Street, UpsideDownIsPutBackOnlyWhenAsked) {
    for (bool respawn : {true, false}) {
        SCOPED_TRACE(respawn ? "respawns" : "stays");
        TrafficCarAI* car = MakeVehicle(world, graph, "Car");
        auto* mover = car->entity().AddComponent<SimpleVehicle>();
        ASSERT_TRUE(PlaceVehicle(*car, lane, 10));
        car->respawnIfUpsideDown = respawn;
        bool reportedUpsideDown = false;
        car->onAIUpdate = [&](float, float, float, bool up) { reportedUpsideDown |= up; };
        world.Step(kStep);
        // Knocked over while its mover is off (the physics would have it so).
        mover->SetEnabled(false);
        car->node().SetRotation(Quat::AngleAxis(180, Vec3::Forward()));
        // The two runs bracket the waiting time: nothing may happen by 1.5 s, and the car must be
        // righted by 2.5 s.
        Run(1.5f);
        EXPECT_LT(car->node().up().y, 0.f) << "not before the upside-down time";
        EXPECT_TRUE(reportedUpsideDown);
        Run(1.f);
        // One comparison serves both passes: with respawn on, the up axis must point up again;
        // with it off, the car must still lie on its roof.
        EXPECT_EQ(car->node().up().y > 0.9f, respawn);
        if (respawn) {
            // Put back on its lane, where the lane said it stood at that moment.
            EXPECT_NEAR(car->node().position().z, graph[size_t(lane)].point(0).position.z, 1e-4f);
            EXPECT_NEAR(car->node().position().y, 0.f, 1e-4f);
        }
        world.DestroyImmediate(&car->entity());
    }
}

TEST(TrafficTown, FiftyVehiclesAndTwentyWalkersNeverLockUp) {
    // Fifty cars and twenty walkers on a crowded 4 x 4 town for three minutes: each keeps its
    // own connected way, and every one of them moves at least once in every minute.
    World world;
    Town town{4, 4, 70.f, true};
    LaneGraph& graph = town.lanes();
    std::vector<TrafficCarAI*> all;
    // A fixed seed repeats the same starting lanes and points on each run, so a lock-up can be
    // reproduced.
    Rng rng(5);
    auto place = [&](VehicleType type, int count) {
        std::vector<int> lanes;
        for (size_t l = 0; l < graph.size(); ++l)
            if (graph[l].junction() < 0 && graph[l].Admits(type) && graph[l].pointCount() > 30) lanes.push_back(int(l));
        // A random spot may already be taken, so a refused vehicle is destroyed and another is
        // tried. The limit on tries ends the loop if the town has no room, and the count after it
        // then fails.
        for (int placed = 0, tries = 0; placed < count && tries < 10000; ++tries) {
            auto* ai = MakeVehicle(world, graph, "v" + std::to_string(all.size()), type,
                                   type == VehicleType::Pedestrian ? 0.6f : 4.5f);
            if (PlaceVehicle(*ai, lanes[size_t(rng.Range(0, int(lanes.size())))], rng.Range(0, 25))) {
                all.push_back(ai);
                ++placed;
            } else {
                world.DestroyImmediate(&ai->entity());
            }
        }
        ASSERT_EQ(int(std::count_if(all.begin(), all.end(), [&](auto* a) { return a->vehicleType == type; })), count);
    };
    place(VehicleType::Car, 50);
    place(VehicleType::Pedestrian, 20);
    // A vehicle first looked up here starts as {0, 0}: no steps moved, seen at step 0. One that
    // never moves therefore fails after its first minute instead of going unnoticed.
    std::map<TrafficCarAI*, std::pair<uint64_t, int>> lastMove;  // steps moved, step seen
    const int steps = 3 * 60 * 50;
    for (int i = 0; i < steps; ++i) {
        world.Step(kStep);
        // Progress is sampled once a second. If a vehicle was last seen to have moved at step 100,
        // the check fails at step 3100, 3000 steps or one minute later. The costlier check of its
        // way runs every 500 steps, or ten seconds.
        if (i % 50) continue;
        for (TrafficCarAI* ai : all) {
            auto& [moved, at] = lastMove[ai];
            if (ai->movingSteps() != moved) {
                moved = ai->movingSteps();
                at = i;
            }
            ASSERT_LT(i - at, 60 * 50) << ai->entity().name << " has not moved for a minute at " << ai->pose().position.x << "," << ai->pose().position.z;
            if (i % 500 == 0) {
                ASSERT_EQ(CheckOnItsWay(*ai, graph), "") << ai->entity().name;
            }
        }
    }
}

TEST(SimpleVehicleWheels, TurnByTheDistanceCoveredAndKeepTheirOwnTurn) {
    World world;
    Entity* car = world.CreateEntity("Car");
    auto* mover = car->AddComponent<SimpleVehicle>();
    mover->wheelRadius = 0.5f;
    Entity* front = world.CreateEntity("Front", &car->node());
    Entity* rear = world.CreateEntity("Rear", &car->node());
    front->node().SetLocalEulerAngles({0, 20, 0});  // turned, as the player left it
    mover->wheels = {front, rear};
    TrafficPose pose;
    pose.rotation = Quat::Identity();
    // 1.5 units in 30 moves: 3 radians, about 172 degrees of roll, through the half turn where
    // the angles read back from a rotation swap their sides.
    for (int i = 0; i <= 30; ++i) {
        // The first pass leaves the car at the origin, where it already is, so 31 calls cover 30
        // stretches of 0.05 units.
        pose.position = {0, 0, 0.05f * float(i)};
        mover->Move(pose);
    }
    const float roll = 1.5f / 0.5f * kRad2Deg;
    for (auto [wheel, turn] : {std::pair{front, 20.f}, std::pair{rear, 0.f}}) {
        const Quat q = wheel->node().localRotation(), e = Quat::Euler(roll, turn, 0);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. The limit of 0.9999 allows about 1.6 degrees between the two.
        EXPECT_GT(std::fabs(q.x * e.x + q.y * e.y + q.z * e.z + q.w * e.w), 0.9999f) << wheel->name;
    }
    // Speed comes from the last move alone: 0.05 units in 0.02 s is 2.5 units per second.
    EXPECT_NEAR(mover->speed(), 0.05f / Clock::kFixedDeltaTime, 1e-3f);
}

}  // namespace
}  // namespace cr
