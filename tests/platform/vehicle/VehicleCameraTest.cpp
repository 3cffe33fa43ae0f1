/*
 * Checks where the chase cameras sit relative to a moving vehicle, and which settings they follow.
 * A rig builds the vehicle and the camera, the camera is given its target, and world steps move
 * both. Positions are then compared with the camera's own distance and height, with tolerances for
 * the lag of a following camera.
 */
#include <gtest/gtest.h>

#include "DrivingRig.h"
#include "platform/graphics/Camera.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/vehicle/BikeController.h"
#include "platform/vehicle/CarCamera.h"

namespace cr {
namespace {

using test::DrivingRig;

struct CameraRig : DrivingRig {
    Entity* camEntity = nullptr;
    CarCamera* cam = nullptr;
    CameraRig() {
        camEntity = world.CreateEntity("Camera_Car");
        camEntity->AddComponent<Camera>();
        cam = camEntity->AddComponent<CarCamera>();
    }
    // Where the camera sits relative to the car: distance behind along the car's heading,
    // height above it.
    void Offset(const CarController* car, float& behind, float& above) const {
        // Projects the offset onto the car's level heading, so pitch does not count and a camera
        // behind gives a positive number: facing +z with the camera at z -6, behind is 6. Dividing
        // by the level length needs a car that is not pointing straight up or down.
        Vec3 d = camEntity->node().position() - car->node().position();
        Vec3 f = car->node().forward();
        behind = -(d.x * f.x + d.z * f.z) / std::sqrt(f.x * f.x + f.z * f.z);
        above = d.y;
    }
};

TEST(CarCamera, SitsBehindTheCarAndFollowsItRoundACorner) {
    CameraRig rig;
    // With auto focus on, the distance would come from the car's body and not from the camera's
    // own fields compared below.
    rig.cam->autoFocus = false;
    // Facing +x shows that the camera follows the car's heading and not a fixed world axis.
    CarController* car = rig.PlayerCar(VehicleKind::Car, {.yaw = 90});
    rig.cam->SetTarget(car);
    rig.Step(0.1f);
    float behind, above;
    rig.Offset(car, behind, above);
    EXPECT_NEAR(behind, rig.cam->distance, 0.3f);
    EXPECT_NEAR(above, rig.cam->height, 0.3f);
    // The car in the middle of the lower third, the road ahead above it.
    Vec3 seen = rig.camEntity->GetComponent<Camera>()->WorldToScreenPoint(car->node().position() +
                                                                          Vec3::Up() * rig.cam->lookHeight);
    EXPECT_NEAR(seen.x / float(Screen::width()), 0.5f, 0.03f);
    EXPECT_NEAR(seen.y / float(Screen::height()), rig.cam->carScreenHeight, 0.03f);

    rig.Stick(0.6f, 1);
    rig.Step(3.f);
    rig.Stick(0.3f, 0);
    rig.Step(2.f);
    rig.Offset(car, behind, above);
    EXPECT_NEAR(behind, rig.cam->distance, 1.5f);  // caught up behind the new heading
    // The camera's heading runs from 0 to 360 but the measured one from -180 to 180, so -90 is
    // wrapped to 270 before comparing.
    EXPECT_NEAR(rig.cam->heading(), mathf::Repeat(test::Heading(car->node()), 360.f), 10.f);
}

TEST(CarCamera, ConfigThenAutoFocusThenOwnValues) {
    CameraRig rig;
    CarController* car = rig.PlayerCar(VehicleKind::Car);
    CarController* tank = rig.PlayerCar(VehicleKind::Tank, {.position = {20, 0, 0}});
    // Small values of its own, easy to tell from the automatic ones and from the config's 20 and
    // 7.
    rig.cam->distance = 3;
    rig.cam->height = 1;

    rig.cam->SetTarget(car);
    float carAuto = rig.cam->currentDistance();
    rig.cam->SetTarget(tank);
    float tankAuto = rig.cam->currentDistance();
    EXPECT_GT(tankAuto, carAuto + 2.f);  // a bigger body, a longer view
    EXPECT_GT(rig.cam->currentHeight(), 2.f);

    auto* cfg = tank->entity().GetComponent<CarCameraConfig>();
    cfg->distance = 20;
    cfg->height = 7;
    // An enabled config on the target wins over auto focus, which is still on here. The current
    // values change without a step.
    cfg->SetEnabled(true);
    EXPECT_EQ(rig.cam->currentDistance(), 20.f);
    EXPECT_EQ(rig.cam->currentHeight(), 7.f);
    cfg->SetEnabled(false);
    // Both higher sources must be off before the camera's own 3 and 1 apply.
    rig.cam->autoFocus = false;
    EXPECT_EQ(rig.cam->currentDistance(), 3.f);
    EXPECT_EQ(rig.cam->currentHeight(), 1.f);
}

TEST(CarCamera, DragOrbitsAndEasesBackAfterTheDelay) {
    CameraRig rig;
    CarController* car = rig.PlayerCar();
    rig.cam->SetTarget(car);
    rig.Step(0.2f);
    float behind = rig.cam->heading();
    Input::SetAxis(InputSource::Console, "Mouse X", 1);
    rig.Step(0.4f);
    Input::SetAxis(InputSource::Console, "Mouse X", 0);
    rig.Step(0.02f);
    // The shortest signed angle is used so that an orbit across 360 still measures right: 350 to
    // 30 is 40.
    float orbited = mathf::DeltaAngle(behind, rig.cam->heading());
    EXPECT_GT(orbited, 30.f);
    rig.Step(rig.cam->orbitReturnDelay * 0.5f);
    EXPECT_NEAR(mathf::DeltaAngle(behind, rig.cam->heading()), orbited, 1.f);  // held a while
    // Counted from the release, this is past one and a half delays plus three seconds, enough for
    // the view to swing back behind the car.
    rig.Step(rig.cam->orbitReturnDelay + 3.f);
    EXPECT_NEAR(mathf::DeltaAngle(behind, rig.cam->heading()), 0.f, 2.f);

    // Losing the car leaves the camera where it is.
    rig.world.Destroy(&car->entity());
    // One step runs after the car is destroyed, before the resting position is sampled.
    rig.Step(0.02f);
    Vec3 held = rig.camEntity->node().position();
    rig.Step(0.5f);
    EXPECT_EQ(rig.cam->target(), nullptr);
    EXPECT_EQ(rig.camEntity->node().position(), held);
}

TEST(BikeCamera, FollowsTheBikeFromBehind) {
    DrivingRig rig;
    Entity* bike = BuildVehicle(rig.world, VehicleKind::Motorcycle, {.yaw = -90});
    Entity* camEntity = rig.world.CreateEntity("Camera_Bike");
    camEntity->AddComponent<Camera>();
    auto* cam = camEntity->AddComponent<BikeCamera>();
    cam->SetTarget(&bike->node());
    bike->GetComponent<BikeController>()->activeControl = true;
    rig.Stick(1);
    rig.Step(4.f);
    Vec3 d = camEntity->node().position() - bike->node().position();
    Vec3 f = bike->node().forward();
    // The dot product is negative behind the bike. The 0.6 leaves room for lag while it speeds up:
    // at a distance of 5 the camera must be more than 3 behind.
    EXPECT_LT(Dot(d, f), -cam->distance * 0.6f);  // behind it
    EXPECT_GT(d.y, cam->height * 0.6f);
    // Clearing the target freezes the camera where it is, so the position can be sampled at once.
    cam->SetTarget(nullptr);
    Vec3 held = camEntity->node().position();
    rig.Step(0.5f);
    EXPECT_EQ(camEntity->node().position(), held);
}

}  // namespace
}  // namespace cr
