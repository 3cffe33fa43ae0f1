// A four-wheel test car built on WheelColliders, the way the vehicle package builds its cars.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

namespace cr::test {
namespace {

class PhysicsWheels : public PhysicsTest {
protected:
    // Wheels at the corners: front left, front right, rear left, rear right.
    Entity* car = nullptr;
    WheelCollider* wheels[4] = {};

    /// 1200 kg, 1.8 x 0.6 x 4.2 body, centre of mass lowered; rests with its node 0.2 m up.
    void BuildCar(const Vec3& at, int layer = 0) {
        car = world.CreateEntity("Car");
        car->SetLayer(layer);
        car->node().SetPosition(at);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->SetMass(1200);
        rb->SetCenterOfMass({0, -0.2f, 0});
        auto* body = car->AddComponent<BoxCollider>();
        body->SetSize({1.8f, 0.6f, 4.2f});
        body->SetCenter({0, 0.5f, 0});
        const Vec3 spots[4] = {{-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}, {-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            Entity* w = world.CreateEntity("Wheel" + std::to_string(i), &car->node());
            w->SetLayer(layer);
            w->node().SetLocalPosition(spots[i]);
            wheels[i] = w->AddComponent<WheelCollider>();
            wheels[i]->radius = 0.35f;
            wheels[i]->suspensionDistance = 0.3f;
        }
    }
    Rigidbody* body() { return car->GetComponent<Rigidbody>(); }
    void Drive(float torque, float brake = 0, float steer = 0) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->motorTorque = i >= 2 ? torque : 0;  // rear-wheel drive
            wheels[i]->brakeTorque = brake;
            wheels[i]->steerAngle = i < 2 ? steer : 0;
        }
    }
};

TEST_F(PhysicsWheels, TheCarRestsOnItsSprings) {
    Ground();
    BuildCar({0, 0.6f, 0});
    Steps(150);
    EXPECT_NEAR(car->node().position().y, 0.2f, 0.02f) << "each wheel carries its share at half travel";
    EXPECT_LT(body()->velocity().Length(), 0.05f);
    EXPECT_NEAR(Dot(car->node().up(), Vec3::Up()), 1, 1e-3f);
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), 0.15f, 0.03f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0, 1e-4f);
        EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 1200 * 9.81f / 4 * 0.25f);
        EXPECT_EQ(hit.collider->entity().name, "Ground");
        EXPECT_NEAR(w->rpm(), 0, 1.f);
    }
}

TEST_F(PhysicsWheels, RollsForwardUnderMotorTorqueAndBrakes) {
    Ground();
    BuildCar({0, 0.25f, 0});
    Steps(50);
    Drive(300);
    Steps(200);  // 4 s at about 600 N·m / 0.35 m / 1200 kg = 1.4 m/s²
    Vec3 p = car->node().position();
    float speed = body()->velocity().z;
    EXPECT_GT(p.z, 8.f);
    EXPECT_LT(p.z, 13.f);
    EXPECT_NEAR(p.x, 0, 0.1f) << "goes straight";
    EXPECT_NEAR(Dot(car->node().up(), Vec3::Up()), 1, 0.01f) << "stays upright";
    EXPECT_NEAR(speed, 5.7f, 1.f);
    // The wheels roll with the ground: rpm and the mesh angle follow the speed.
    float expectedRpm = speed / (2 * kPi * 0.35f) * 60;
    for (WheelCollider* w : wheels) EXPECT_NEAR(w->rpm(), expectedRpm, 0.05f * expectedRpm);
    float angle = wheels[0]->rotationAngle();
    Steps(10);
    EXPECT_NEAR(wheels[0]->rotationAngle() - angle, speed * 0.2f / 0.35f * kRad2Deg, 15.f);

    Drive(0, 3000);
    Steps(150);
    EXPECT_LT(body()->velocity().Length(), 0.05f) << "the brakes hold it";
    EXPECT_NEAR(car->node().position().x, 0, 0.15f);
}

TEST_F(PhysicsWheels, HardBrakingFromSpeedStaysStraight) {
    // From 35 m/s, every wheel braked harder than its tyre can take, with a nudge of yaw at the
    // start: the car must not swap ends (the load moving forward leaves the rear light).
    Ground();
    BuildCar({0, 0.25f, 0});
    for (WheelCollider* w : wheels) w->frictionSlip = 1.5f;
    Steps(50);
    Drive(1500);
    int steps = 0;
    while (body()->velocity().Length() < 35.f && steps++ < 1500) Steps(1);
    ASSERT_GE(body()->velocity().Length(), 35.f);
    Vec3 from = car->node().position();
    float heading0 = car->node().eulerAngles().y;
    Drive(0, 4000);
    body()->SetAngularVelocity({0, 0.2f, 0});
    Steps(75);
    EXPECT_LT(std::fabs(body()->angularVelocity().y), 0.03f) << "the nudge died away";
    Steps(250);
    EXPECT_LT(body()->velocity().Length(), 0.1f);
    float distance = Distance(car->node().position(), from);
    EXPECT_GT(distance, 35.f);  // 1.5 g at best: 35²/(2·1.5·9.81) = 42 m
    EXPECT_LT(distance, 60.f);
    EXPECT_LT(std::fabs(mathf::DeltaAngle(heading0, car->node().eulerAngles().y)), 6.f) << "no spin";
}

TEST_F(PhysicsWheels, SteeringTurnsRight) {
    Ground();
    BuildCar({0, 0.25f, 0});
    Steps(50);
    Drive(300, 0, 20);
    Steps(200);
    EXPECT_GT(car->node().position().x, 1.f);
    float yaw = car->node().eulerAngles().y;
    EXPECT_GT(yaw, 20.f);
    EXPECT_LT(yaw, 180.f);
    EXPECT_NEAR(Dot(car->node().up(), Vec3::Up()), 1, 0.02f) << "lowered centre of mass keeps it flat";
    Vec3 pos;
    Quat rot;
    wheels[0]->GetWorldPose(pos, rot);
    // The axle (spin leaves it alone) turns with the steering.
    Vec3 axle = rot * Vec3::Right();
    EXPECT_NEAR(Angle(axle, car->node().right()), 20, 0.5f);
    EXPECT_LT(Dot(axle, car->node().forward()), 0) << "steered right: the axle's right end swings back";
}

TEST_F(PhysicsWheels, WheelRaysSeeNeitherTriggersNorTheirOwnCarNorIgnoredLayers) {
    Ground();
    // A thin trigger just under the wheels (a traffic volume, say) must not hold the car up.
    Zone("Volume", {0, 0.05f, 0}, {10, 0.1f, 10});
    BuildCar({0, 0.25f, 0});
    Steps(100);
    EXPECT_NEAR(car->node().position().y, 0.2f, 0.02f);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->entity().name, "Ground");
    }
    // On a layer that ignores the deck, the car drops through it onto the ground below.
    Physics::IgnoreLayerCollision(16, 6);
    Box("Deck", {20, 2, 0}, {10, 0.2f, 10}, 0, 6);
    world.DestroyImmediate(car);
    BuildCar({20, 2.35f, 0}, 16);
    Steps(150);
    EXPECT_NEAR(car->node().position().y, 0.2f, 0.02f);
}

TEST_F(PhysicsWheels, ADisabledWheelLetsItsCornerDown) {
    Ground();
    BuildCar({0, 0.25f, 0});
    Steps(60);
    wheels[0]->SetEnabled(false);
    EXPECT_FALSE(wheels[0]->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    Steps(100);
    Vec3 frontLeft = car->node().TransformPoint({-0.9f, 0.2f, 2.1f});
    Vec3 rearRight = car->node().TransformPoint({0.9f, 0.2f, -2.1f});
    EXPECT_LT(frontLeft.y, rearRight.y - 0.1f);
    wheels[0]->SetEnabled(true);
    Steps(150);
    EXPECT_NEAR(Dot(car->node().up(), Vec3::Up()), 1, 2e-3f);
}

TEST_F(PhysicsWheels, WorldPoseHangsTheWheelOnItsSuspension) {
    BuildCar({0, 10, 0});
    auto* rb = body();
    rb->SetKinematic(true);  // hold it in the air: the wheels hang fully out
    wheels[1]->steerAngle = 30;
    Steps(2);
    Vec3 pos;
    Quat rot;
    wheels[1]->GetWorldPose(pos, rot);
    EXPECT_NEAR((pos - Vec3{0.8f, 10.3f - 0.3f, 1.35f}).Length(), 0, 1e-4f);
    EXPECT_NEAR(Angle(rot * Vec3::Right(), Quat::Euler(0, 30, 0) * Vec3::Right()), 0, 1e-2f);
    EXPECT_FALSE(wheels[1]->isGrounded());
    // Spun in the air by its motor (20 kg, r 0.35: inertia 1.225 kg m²).
    wheels[1]->motorTorque = 100;
    Steps(10);
    EXPECT_NEAR(wheels[1]->rpm(), (100 / 1.225f - 0.5f) * 0.2f * 60 / (2 * kPi), 5.f);
}

}  // namespace
}  // namespace cr::test
