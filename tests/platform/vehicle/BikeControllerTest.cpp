/*
 * Rides both kinds of two-wheeler on flat ground with real physics and checks roll, heading, speed
 * and engine state. Ride builds and settles the bike and hands over its controls; the stick then
 * drives it as the rig steps. Stick input is static and cleared when a rig is built, so it is set
 * after the rig exists.
 */
#include <gtest/gtest.h>

#include "DrivingRig.h"
#include "platform/vehicle/BikeController.h"

namespace cr {
namespace {

using test::DrivingRig;

// The kind must be one that carries a BikeController, since the pointer is used unchecked. Taking
// the controls is enough to start the engine, so there is no StartEngine call.
BikeController* Ride(DrivingRig& rig, VehicleKind kind) {
    Entity* e = BuildVehicle(rig.world, kind, {.name = "Bike"});
    rig.Step(1.f);
    auto* bike = e->GetComponent<BikeController>();
    bike->activeControl = true;
    return bike;
}

TEST(BikeController, StaysUprightRiddenStraightAndThroughTurns) {
    for (VehicleKind kind : {VehicleKind::Bike, VehicleKind::Motorcycle}) {
        SCOPED_TRACE(VehicleKindName(kind));
        DrivingRig rig;
        BikeController* bike = Ride(rig, kind);
        EXPECT_LT(std::fabs(bike->rollAngle()), 2.f);  // stands by itself, parked
        rig.Stick(1);
        float worstRoll = 0;
        for (int i = 0; i < 400; ++i) {  // 8 s straight
            rig.Step();
            worstRoll = std::max(worstRoll, std::fabs(bike->rollAngle()));
        }
        EXPECT_LT(worstRoll, 5.f);
        EXPECT_GT(bike->node().position().z, 50.f);
        EXPECT_LT(std::fabs(bike->node().position().x), 2.f);
        EXPECT_GT(bike->speed(), 40.f);

        rig.Stick(0.5f, 1);
        // Headings jump from 180 to -180, so the turn is summed from small signed steps: 175 to
        // -175 counts as +10, not -350.
        float turned = 0, last = test::Heading(bike->node());
        for (int i = 0; i < 150; ++i) {
            rig.Step();
            worstRoll = std::max(worstRoll, std::fabs(bike->rollAngle()));
            float h = test::Heading(bike->node());
            turned += mathf::DeltaAngle(last, h);
            last = h;
        }
        EXPECT_LT(worstRoll, 5.f);
        EXPECT_GT(turned, 45.f);
        // Lean and roll are separate: the roll stayed under 5 degrees through this same turn.
        EXPECT_GT(bike->leanAngle(), 5.f);  // shown leaning into the right turn
    }
}

TEST(BikeController, MotorcycleOutrunsTheBike) {
    float top[2];
    int i = 0;
    // The list order fixes the slots: top[0] is the bike, top[1] the motorcycle.
    for (VehicleKind kind : {VehicleKind::Bike, VehicleKind::Motorcycle}) {
        DrivingRig rig;
        BikeController* bike = Ride(rig, kind);
        rig.Stick(1);
        rig.Step(15.f);
        top[i++] = bike->speed();
    }
    EXPECT_GT(top[1], top[0] + 15.f);
}

TEST(BikeController, StoppingTheEngineReleasesTheControls) {
    DrivingRig rig;
    BikeController* bike = Ride(rig, VehicleKind::Bike);
    rig.Stick(1);
    rig.Step(2.f);
    ASSERT_GT(bike->speed(), 10.f);
    // The rider gets off.
    bike->StopEngine();
    // Control is dropped at once, before any step runs.
    EXPECT_FALSE(bike->activeControl);
    rig.Step(4.f);
    EXPECT_FALSE(bike->engineRunning());
    // The stick is still fully forward, so a zero throttle shows that it is no longer read.
    EXPECT_LT(bike->appliedInputs().throttle, 1e-6f);
    float coasting = bike->speed();
    rig.Step(1.f);
    EXPECT_LE(bike->speed(), coasting);
    // Back on: setting the controls starts the engine again.
    bike->activeControl = true;
    rig.Step(2.f);
    EXPECT_TRUE(bike->engineRunning());
    EXPECT_GT(bike->speed(), coasting);
}

}  // namespace
}  // namespace cr
