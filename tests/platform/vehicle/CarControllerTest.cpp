#include <gtest/gtest.h>

#include "DrivingRig.h"
#include "platform/physics/WheelCollider.h"

namespace cr {
namespace {

using test::DrivingRig;

// Full throttle to a steady speed, then the stopping distance from 60 km/h, as a test track
// measures them.
TEST(CarController, TopSpeedIsSaneAndItStopsFrom60WithinFifteenUnits) {
    DrivingRig rig;
    CarController* car = rig.PlayerCar();
    rig.Stick(1);
    rig.Step(25.f);
    float top = car->speed();
    EXPECT_GT(top, 100.f);
    EXPECT_LE(top, car->tuning.maxSpeed * 1.02f);

    // Back down to 60, then the brake pedal alone.
    rig.Stick(-1);
    rig.StepUntil([&] { return car->speed() <= 60.f; }, 20.f);
    rig.Stick(0);
    rig.Step(0.02f);
    ASSERT_NEAR(car->speed(), 60.f, 3.f);
    Vec3 from = car->node().position();
    float fromHeading = test::Heading(car->node());
    rig.Stick(-1);
    float t = rig.StepUntil([&] { return car->speed() < 0.5f; }, 10.f);
    EXPECT_LT(t, 3.f);
    float distance = Distance(car->node().position(), from);
    EXPECT_LT(distance, 15.f);
    EXPECT_GT(distance, 5.f);  // a car, not a wall: it takes some road to stop
    EXPECT_NEAR(test::Heading(car->node()), fromHeading, 3.f);  // straight, no spin
}

TEST(CarController, TankIsSlowerAndHeavierThanACar) {
    struct Run {
        float timeTo30 = 0, speedAfter10 = 0, mass = 0;
    };
    auto measure = [](VehicleKind kind) {
        DrivingRig rig;
        CarController* car = rig.PlayerCar(kind);
        rig.Stick(1);
        Run r;
        r.timeTo30 = rig.StepUntil([&] { return car->speed() >= 30.f; }, 20.f);
        rig.Step(10.f - r.timeTo30);
        r.speedAfter10 = car->speed();
        r.mass = car->rigidbody()->mass();
        return r;
    };
    Run carRun = measure(VehicleKind::Car), tank = measure(VehicleKind::Tank);
    EXPECT_GT(tank.timeTo30, carRun.timeTo30 * 1.5f);
    EXPECT_LT(tank.speedAfter10, carRun.speedAfter10 * 0.6f);
    EXPECT_GT(tank.mass, carRun.mass * 5.f);
    EXPECT_GT(tank.speedAfter10, 20.f);  // slow, but it does get going
}

// Full lock at speed, throttle held: the car turns (or slides) but stays on its wheels.
TEST(CarController, FullLockTurnsAtSpeedDoNotRollIt) {
    for (float kmh : {40.f, 60.f, 90.f}) {
        SCOPED_TRACE(testing::Message() << kmh << " km/h");
        DrivingRig rig;
        CarController* car = rig.PlayerCar();
        rig.Stick(1);
        rig.StepUntil([&] { return car->speed() >= kmh; }, 20.f);
        float h0 = test::Heading(car->node());
        float lowestUp = 1;
        float turned = 0, last = h0;
        rig.Stick(0.6f, 1);
        for (int i = 0; i < 200; ++i) {  // 4 s
            rig.Step();
            lowestUp = std::min(lowestUp, car->node().up().y);
            float h = test::Heading(car->node());
            turned += mathf::DeltaAngle(last, h);
            last = h;
        }
        EXPECT_GT(lowestUp, 0.9f);  // under 25 degrees of roll or pitch, ever
        EXPECT_GT(turned, 90.f);     // and it really went round the corner
        EXPECT_GE(car->groundedWheelCount(), 3);
    }
}

TEST(CarController, ClimbsAKerb) {
    DrivingRig rig;
    CarController* car = rig.PlayerCar();
    rig.Box("Kerb", {0, 0.075f, 12}, {20, 0.15f, 1});
    rig.Box("Pavement", {0, 0.075f, 18}, {20, 0.15f, 11});  // the raised side beyond the kerb
    rig.Stick(0.5f);
    float t = rig.StepUntil([&] { return car->node().position().z > 20.f; }, 15.f);
    EXPECT_LT(t, 15.f);
    EXPECT_GT(car->node().up().y, 0.95f);
    EXPECT_EQ(car->groundedWheelCount(), 4);
}

TEST(CarController, EngineOffMeansNoDriveTorque) {
    DrivingRig rig;
    CarController* car = rig.PlayerCar();
    car->StopEngine();
    rig.Stick(1);
    rig.Step(2.f);
    EXPECT_LT(car->speed(), 0.5f);
    for (auto& w : car->wheels) EXPECT_EQ(w->collider()->motorTorque, 0.f);

    car->StartEngine();
    rig.Step(2.f);
    EXPECT_GT(car->speed(), 20.f);

    // Switched off on the move: no more torque, the car coasts and slows down.
    car->StopEngine();
    float before = car->speed();
    rig.Step(1.f);
    for (auto& w : car->wheels) EXPECT_EQ(w->collider()->motorTorque, 0.f);
    EXPECT_LT(car->speed(), before);
    EXPECT_GT(car->speed(), before * 0.5f);  // coasting, not braking

    // An outside driver's throttle gets no torque from a stopped engine either.
    car->externalController = true;
    car->SetInputs({.throttle = 1});
    rig.Step(0.5f);
    for (auto& w : car->wheels) EXPECT_EQ(w->collider()->motorTorque, 0.f);
    car->externalController = false;

    // Killed: brakes on, and a stop soon.
    car->KillEngine();
    float t = rig.StepUntil([&] { return car->speed() < 0.5f; }, 5.f);
    EXPECT_LT(t, 3.f);
}

// A driver who gets back in within two seconds cancels the pending switch-off: the
// controller must come back whole from a stop and a disable.
TEST(CarController, ReEnabledWithinTwoSecondsKeepsDriving) {
    DrivingRig rig;
    CarController* car = rig.PlayerCar();
    rig.Stick(1);
    rig.Step(1.f);
    // Getting out: engine stopped, the controller switched off two seconds later.
    car->StopEngine();
    car->Invoke("DisableCarController", 2.f, [car] { car->SetEnabled(false); });
    rig.Step(1.f);
    // Back in after one second.
    car->CancelInvoke("DisableCarController");
    car->SetEnabled(true);
    car->StartEngine();
    Vehicles::RegisterPlayerVehicle(car);
    rig.Step(3.f);
    EXPECT_TRUE(car->enabled());
    EXPECT_GT(car->speed(), 40.f);

    // A disable that does happen, then an enable, resumes the same way.
    car->SetEnabled(false);
    rig.Step(0.5f);
    for (auto& w : car->wheels) EXPECT_EQ(w->collider()->motorTorque, 0.f);
    car->SetEnabled(true);
    float before = car->speed();
    rig.Step(1.f);
    EXPECT_GT(car->speed(), before);
}

TEST(CarController, InputGoesToTheRegisteredCarOrToTheOutsideDriver) {
    DrivingRig rig;
    CarController* a = rig.PlayerCar(VehicleKind::Car, {.name = "A"});
    CarController* b = rig.PlayerCar(VehicleKind::Car, {.name = "B", .position = {10, 0, 0}});
    b->StopEngine();
    // `a` was registered first, `b` took the player's controls from it.
    EXPECT_FALSE(a->activeControl);
    EXPECT_TRUE(b->activeControl);
    EXPECT_EQ(Vehicles::PlayerVehicle(), b);
    a->activeControl = true;
    a->externalController = true;
    a->SetInputs({.throttle = 0, .brake = 0, .steer = 0});
    rig.Stick(1);
    rig.Step(1.f);
    EXPECT_LT(a->speed(), 1.f);  // the stick does not drive an AI-driven car
    EXPECT_LT(b->speed(), 1.f);  // nor a car with its engine off
    a->SetInputs({.throttle = 1});
    rig.Step(1.f);
    EXPECT_GT(a->speed(), 10.f);
}

TEST(CarController, BrakeFromAStopReversesUpToTheReverseLimit) {
    DrivingRig rig;
    CarController* car = rig.PlayerCar();
    rig.Stick(-1);
    rig.Step(6.f);
    EXPECT_TRUE(car->reversing());
    EXPECT_LT(car->forwardSpeed(), -3.f);
    EXPECT_LE(car->speed(), car->tuning.maxReverseSpeed * 1.05f);
    // Throttle brakes the backwards roll, then drives forward.
    rig.Stick(1);
    float t = rig.StepUntil([&] { return car->forwardSpeed() > 1.f; }, 5.f);
    EXPECT_LT(t, 5.f);
    EXPECT_FALSE(car->reversing());
}

TEST(CarController, NitroOnlyWithTheBoostButtonAndOnlyWhileItLasts) {
    struct Case {
        bool useNOS, button;
        bool faster;
    };
    float plain = 0;
    for (Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "useNOS " << c.useNOS << " button " << c.button);
        DrivingRig rig;
        CarController* car = rig.PlayerCar(VehicleKind::Car, {.useNOS = c.useNOS});
        rig.Button("boost", c.button);
        rig.Stick(1);
        rig.Step(3.f);
        float v = car->speed();
        if (!c.useNOS && !c.button) plain = v;
        if (c.faster) {
            EXPECT_GT(v, plain * 1.15f);
            EXPECT_LT(car->nosAmount, 0.5f);  // 3 of its 4 seconds used
            rig.Step(1.1f);
            EXPECT_FALSE(car->boosting());  // empty, and still empty-handed while held
            rig.Step(1.f);
            EXPECT_FALSE(car->boosting());
            EXPECT_GT(car->nosAmount, 0.1f);  // refilling meanwhile
            rig.Button("boost", false);
            rig.Step(0.1f);
            rig.Button("boost", true);
            rig.Step(0.1f);
            EXPECT_TRUE(car->boosting());  // a fresh press uses what has refilled
        } else if (plain > 0) {
            EXPECT_NEAR(v, plain, 0.5f);
        }
    }
}

}  // namespace
}  // namespace cr
