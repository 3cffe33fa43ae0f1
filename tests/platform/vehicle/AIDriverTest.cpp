#include <gtest/gtest.h>

#include "DrivingRig.h"
#include "platform/vehicle/AIDriver.h"

namespace cr {
namespace {

using test::DrivingRig;

// A police car set up as the chase starts it: external control, controls allowed, engine on.
struct ChaseRig : DrivingRig {
    CarController* car = nullptr;
    AIDriver* ai = nullptr;
    Entity* target = nullptr;

    explicit ChaseRig(const Vec3& targetAt, bool useTag = false) {
        world.BeginBuild();
        target = world.CreateEntity("Target");
        target->node().SetPosition(targetAt);
        if (useTag) target->tag = "Player";
        world.EndBuild();
        Entity* e = BuildVehicle(world, VehicleKind::Car, {.name = "PoliceCar"});
        car = e->GetComponent<CarController>();
        ai = e->AddComponent<AIDriver>();
        ai->SetEnabled(false);
        Step(1.f);
        car->externalController = true;
        car->activeControl = true;
        car->StartEngine();
        if (!useTag) ai->SetTarget(&target->node());
        ai->SetEnabled(true);
    }
    float DistanceToTarget() const { return Distance(car->node().position(), target->node().position()); }
};

TEST(AIDriver, ReachesATargetAHundredUnitsAwayAroundAWall) {
    ChaseRig rig({0, 0, 100});
    rig.Box("Wall", {0, 1.5f, 45}, {30, 3, 1});
    bool sawAvoiding = false;
    float t = rig.StepUntil([&] {
        sawAvoiding |= rig.ai->state() == AIDriverState::Avoiding;
        return rig.DistanceToTarget() < rig.ai->stopDistance + 2.f;
    }, 60.f);
    EXPECT_LT(t, 60.f);
    EXPECT_TRUE(sawAvoiding);
    EXPECT_GT(rig.car->node().up().y, 0.9f);
    // It then waits there, stopped.
    rig.Step(3.f);
    EXPECT_EQ(rig.ai->state(), AIDriverState::Arrived);
    EXPECT_LT(rig.car->speed(), 2.f);
}

TEST(AIDriver, TurnsBackForATargetBehindItOnTheSideOfAHouseRow) {
    // The car comes to life heading away from the target, which lies behind it on the right,
    // past the start of a long row of houses along the right of the road. Turning right is
    // shut; it must turn back the other way round instead of driving on along the houses.
    ChaseRig rig({30, 0, -40});
    rig.Box("Houses", {8.5f, 2, 140}, {2, 4, 300});
    float farthestZ = -1e9f;
    float t = rig.StepUntil([&] {
        farthestZ = std::max(farthestZ, rig.car->node().position().z);
        return rig.DistanceToTarget() < rig.ai->stopDistance + 2.f;
    }, 30.f);
    EXPECT_LT(t, 30.f);
    EXPECT_LT(farthestZ, 40.f);  // it did not follow the houses far
    EXPECT_GT(rig.car->node().up().y, 0.9f);
}

TEST(AIDriver, SwitchedOffItLetsGoAndSwitchedOnItChasesAgain) {
    ChaseRig rig({0, 0, 150});
    rig.Step(4.f);
    float moving = rig.car->speed();
    ASSERT_GT(moving, 20.f);
    // The police car stops for its officer.
    rig.ai->SetEnabled(false);
    rig.car->KillEngine();
    rig.Step(4.f);
    EXPECT_LT(rig.car->speed(), 1.f);
    Vec3 stoppedAt = rig.car->node().position();
    rig.Step(1.f);
    EXPECT_LT(Distance(rig.car->node().position(), stoppedAt), 0.2f);

    // A new chase with the same car.
    rig.car->StartEngine();
    rig.ai->SetEnabled(true);
    float t = rig.StepUntil([&] { return rig.DistanceToTarget() < rig.ai->stopDistance + 2.f; }, 40.f);
    EXPECT_LT(t, 40.f);
}

TEST(AIDriver, ChasesTheEntityTaggedPlayerWhenGivenNoTarget) {
    ChaseRig rig({-40, 0, 40}, /*useTag=*/true);
    float t = rig.StepUntil([&] { return rig.DistanceToTarget() < rig.ai->stopDistance + 2.f; }, 30.f);
    EXPECT_LT(t, 30.f);
    EXPECT_EQ(rig.ai->currentTarget(), &rig.target->node());
}

TEST(AIDriver, BacksOutOfADeadEnd) {
    // A pocket just wider than the car, open behind it; the target lies beyond its end wall.
    ChaseRig rig({0, 0, 60});
    rig.Box("End", {0, 1.5f, 8}, {8, 3, 1});
    rig.Box("Left", {-2.2f, 1.5f, 2}, {1, 3, 14});
    rig.Box("Right", {2.2f, 1.5f, 2}, {1, 3, 14});
    bool reversed = false;
    float minZ = 1e9f;
    rig.StepUntil([&] {
        reversed |= rig.ai->state() == AIDriverState::Reversing;
        if (reversed) minZ = std::min(minZ, rig.car->node().position().z);
        return reversed && rig.car->node().position().z < 0.f;
    }, 20.f);
    EXPECT_TRUE(reversed);
    EXPECT_LT(minZ, 0.f);  // it backed out towards the open side
}

TEST(AIDriver, PutsAnOverturnedCarBackOnItsWheels) {
    ChaseRig rig({0, 0, 80});
    rig.ai->SetEnabled(false);
    rig.car->node().SetPositionAndRotation({0, 2, 0}, Quat::Euler(0, 30, 180));
    rig.Step(2.f);
    ASSERT_LT(rig.car->node().up().y, -0.5f);  // lying on its roof
    rig.ai->SetEnabled(true);
    float t = rig.StepUntil([&] { return rig.car->node().up().y > 0.95f; }, rig.ai->flipTime + 3.f);
    EXPECT_LT(t, rig.ai->flipTime + 3.f);
    EXPECT_NEAR(test::Heading(rig.car->node()), 30.f, 2.f);  // same heading, right side up
    // And off it goes.
    rig.Step(5.f);
    EXPECT_LT(rig.DistanceToTarget(), 70.f);
}

}  // namespace
}  // namespace cr
