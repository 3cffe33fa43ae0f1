#include <gtest/gtest.h>

#include "platform/flight/FlightCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

// A craft and a flight camera entity, as the game sets them up.
struct FlightCameraScene {
    World world;
    Entity* craft = world.CreateEntity("Heli");
    // Any component of the craft stands for its flight controller.
    Component* controller = craft->AddComponent<Camera>();
    Entity* camEntity = world.CreateEntity("drone_Camera");
    FlightCamera* cam = camEntity->AddComponent<FlightCamera>();

    FlightCameraScene() {
        controller->SetEnabled(false);  // not a view, just the followed component
        camEntity->AddComponent<Camera>();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) world.Step(1.f / 60);
    }
};

TEST(FlightCamera, SettlesBehindAndAboveTheCraftHeading) {
    struct Case {
        float yaw, distance, height, angle;
    };
    for (Case c : {Case{0, 8, 3, 12}, Case{90, 5, 1, 0}, Case{-135, 12, 6, 30}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        FlightCameraScene s;
        s.craft->node().SetPositionAndRotation({10, 20, -5}, Quat::Euler(0, c.yaw, 0));
        s.cam->distance = c.distance;
        s.cam->height = c.height;
        s.cam->angle = c.angle;
        s.cam->SetTarget(s.controller);
        s.Run(3);
        Vec3 back = Quat::Euler(0, c.yaw, 0) * Vec3{0, 0, -c.distance};
        Vec3 want = Vec3{10, 20 + c.height, -5} + back;
        EXPECT_LT(Distance(s.camEntity->node().position(), want), 0.05f);
        Vec3 look = s.camEntity->node().forward();
        EXPECT_NEAR(std::asin(-look.y) * kRad2Deg, c.angle, 0.5f);  // pitched down by angle
        EXPECT_LT(s.cam->movement.Length(), 0.05f);                  // at rest once settled
    }
}

TEST(FlightCamera, CraftPitchAndRollDoNotSwingTheCamera) {
    FlightCameraScene a, b;
    a.craft->node().SetRotation(Quat::Euler(0, 40, 0));
    b.craft->node().SetRotation(Quat::Euler(25, 40, -30));  // nose down, banked
    for (auto* s : {&a, &b}) {
        s->cam->SetTarget(s->controller);
        s->cam->SnapToTarget();
    }
    EXPECT_LT(Distance(a.camEntity->node().position(), b.camEntity->node().position()), 1e-3f);
}

TEST(FlightCamera, EasesTowardsAMovingCraftAndStaysWithoutTarget) {
    FlightCameraScene s;
    s.cam->SetTarget(s.controller);
    s.cam->SnapToTarget();
    Vec3 start = s.camEntity->node().position();
    s.craft->node().SetPosition({0, 0, 30});
    s.world.Step(1.f / 60);
    Vec3 after = s.camEntity->node().position();
    EXPECT_GT(after.z, start.z);          // started moving
    EXPECT_LT(after.z, start.z + 30.f);   // but eased, not snapped
    EXPECT_GT(s.cam->movement.z, 0.f);

    // Losing the craft (the drive source clears it on landing, or the craft is destroyed)
    // leaves the camera where it is.
    s.world.Destroy(s.craft);
    s.world.Step(1.f / 60);
    Vec3 held = s.camEntity->node().position();
    s.Run(0.5f);
    EXPECT_EQ(s.cam->target(), nullptr);
    EXPECT_EQ(s.camEntity->node().position(), held);
}

TEST(FlightCamera, ZeroedMovementRestartsFromRest) {
    FlightCameraScene s;
    s.cam->SetTarget(s.controller);
    s.cam->SnapToTarget();
    s.craft->node().SetPosition({0, 0, 50});
    s.Run(0.2f);
    ASSERT_GT(s.cam->movement.Length(), 1.f);
    // A cut-away parks the camera and zeroes its movement; with the craft gone still, the
    // camera does not fly on with its old speed.
    s.cam->movement = {};
    s.cam->SetTarget(nullptr);
    Vec3 parked = s.camEntity->node().position();
    s.Run(0.2f);
    EXPECT_EQ(s.camEntity->node().position(), parked);
}

TEST(FlightCamera, AWallBehindTheCraftPullsTheCameraInAndANewCraftStartsClearOfIt) {
    FlightCameraScene s;
    // A wall 4 units behind the craft, across the place 8 units back where the camera would go.
    Entity* wall = s.world.CreateEntity("Wall");
    wall->node().SetPosition({0, 3, -4.5f});
    wall->AddComponent<BoxCollider>()->SetSize({20, 10, 1});  // its near face at z = -4
    s.craft->AddComponent<BoxCollider>()->SetSize({2, 2, 2});  // the craft's own: passed through
    s.world.Step(1.f / 60);
    Physics::SyncTransforms();
    s.camEntity->node().SetPosition({0, 3, -20});  // left last time on the far side of the wall
    s.cam->SetTarget(s.controller);
    s.world.Step(1.f / 60);
    Vec3 p = s.camEntity->node().position();
    EXPECT_GT(p.z, -4.f + s.cam->collisionRadius * 0.5f) << "in front of the wall from the first frame";
    EXPECT_LT(p.z, -2.5f);
    EXPECT_FALSE(Physics::CheckSphere(p, 0.1f)) << "not inside anything";
    s.Run(2);
    EXPECT_GT(s.camEntity->node().position().z, -4.f);
}

}  // namespace
}  // namespace cr
