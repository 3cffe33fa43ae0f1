/*
 * Builds vehicles of the four kinds in a simulated world and checks that they settle on their
 * wheels, parked and upright, then drives the player's car to see its wheel models follow the
 * wheels. The physics tests each start from a fresh DrivingRig and step it before judging
 * anything, so they measure simulated behaviour and not just the built state. Name parsing is
 * tested on its own and needs no world.
 */
#include <gtest/gtest.h>

#include "DrivingRig.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/BikeController.h"

namespace cr {
namespace {

using test::DrivingRig;

TEST(VehicleFactory, EveryKindRestsOnItsWheelsWhereItWasPut) {
    struct Case {
        VehicleKind kind;
        size_t wheels;
    };
    for (Case c : {Case{VehicleKind::Car, 4}, Case{VehicleKind::Tank, 4}, Case{VehicleKind::Bike, 2},
                   Case{VehicleKind::Motorcycle, 2}}) {
        SCOPED_TRACE(VehicleKindName(c.kind));
        DrivingRig rig;
        Entity* e = BuildVehicle(rig.world, c.kind, {.name = "V", .position = {5, 0, -3}, .yaw = 45, .layer = 10});
        Vec3 start = e->node().position();
        rig.Step(3.f);
        auto wheels = e->GetComponentsInChildren<CarWheel>();
        ASSERT_EQ(wheels.size(), c.wheels);
        for (CarWheel* w : wheels) {
            EXPECT_TRUE(w->isGrounded());
            EXPECT_EQ(w->entity().layer(), 10);
        }
        // Settled, not sunk, not drifting, not tipped.
        EXPECT_LT(Distance(e->node().position(), start), 0.25f);
        // The y part of the up vector is the cosine of the tilt, so 0.99 allows a lean of about 8
        // degrees.
        EXPECT_GT(e->node().up().y, 0.99f);
        EXPECT_NEAR(test::Heading(e->node()), 45.f, 1.f);
        EXPECT_LT(e->GetComponent<Rigidbody>()->velocity().Length(), 0.05f);
        EXPECT_NE(e->node().Find("Seat"), nullptr);
        // Parked: engine off, no one at the controls.
        if (auto* car = e->GetComponent<CarController>()) {
            EXPECT_FALSE(car->engineRunning());
            EXPECT_FALSE(car->activeControl);
        } else {
            // A kind without a CarController must have a BikeController, since the pointer is used
            // unchecked.
            EXPECT_FALSE(e->GetComponent<BikeController>()->activeControl);
        }
    }
}

TEST(VehicleFactory, WheelModelsTurnWithTheWheels) {
    DrivingRig rig;
    CarController* car = rig.PlayerCar();
    rig.Stick(1);
    rig.Step(2.f);
    for (auto& w : car->wheels) {
        // The angle has to exceed a full turn, so wheelRotation must be a running total and not
        // wrap at 360.
        EXPECT_GT(w->wheelRotation, 360.f);
        EXPECT_GT(w->rpm(), 100.f);
        Vec3 p;
        Quat r;
        w->collider()->GetWorldPose(p, r);
        rig.world.Step(0);  // the model is posed after the frame's physics
        EXPECT_LT(Distance(w->wheelModel->node().position(), p), 0.3f);
    }
}

TEST(VehicleFactory, ParsesTheConsoleNames) {
    struct Case {
        const char* text;
        bool ok;
        VehicleKind kind;
    };
    for (Case c : {Case{"car", true, VehicleKind::Car}, Case{"tank", true, VehicleKind::Tank},
                   Case{"bike", true, VehicleKind::Bike}, Case{"motorcycle", true, VehicleKind::Motorcycle},
                   Case{"Car", false, {}}, Case{"", false, {}}, Case{"heli", false, {}}}) {
        // Starting from Tank exposes a parse that returns true without writing k, except in the
        // tank case itself. After a failed parse k is not examined.
        VehicleKind k = VehicleKind::Tank;
        EXPECT_EQ(ParseVehicleKind(c.text, k), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(k, c.kind);
        }
    }
}

}  // namespace
}  // namespace cr
