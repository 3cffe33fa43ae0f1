// Tanks: the controls switched on entering and leaving, the rockets' firing point by scene,
// pooling, and the turret that follows the cross-hair.
#include "platform/character/CharacterEvents.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "scenes/ground/GroundVehicles.h"
#include "tests/vehicles/DriveWorld.h"
#include "vehicles/TankDriveSources.h"
#include "vehicles/TankWheels.h"

namespace cr::test {
namespace {

// Puts a single tank into a world without other vehicles and checks what its drive source switches
// on the tank, on gc and on the player through a ride. The fixture for scenes repeats the entry
// for pairs of scene and tank kind, because the firing point depends on both. The turret fixture
// adds a camera and a cross-hair of its own and steps TankWheels frame by frame, mostly without a
// driver. Load has to come before a tank is built, and options count only if set before Load.
class TankRide : public DriveWorld {
protected:
    void SetUp() override {
        DriveWorld::SetUp();
        options.trafficCars = 0;
        options.parkedCar = false;
    }
    TankDriveSourceBase* Tank(GroundVehicleKind kind, const Vec3& at = {-10, 0, 10}) {
        // The button is added before the tank is built, so that it exists when the tank comes up
        // and its brakeButton can be checked. It is made only when missing, which avoids a second
        // one of the same name.
        if (!gc->carController->node().Find("BrakeButton"))
            world->CreateEntity("BrakeButton", &gc->carController->node());
        Entity* v = BuildGroundVehicle(*world, kind, at, 0);
        Frames(1);
        // The cast gives both branches a common type; two unrelated derived pointers would not
        // compile here.
        return kind == GroundVehicleKind::Tank ? static_cast<TankDriveSourceBase*>(v->GetComponent<TankDriveSource>())
                                               : v->GetComponent<ArmedTankDriveSource>();
    }
};

TEST_F(TankRide, DrivingShowsTheFireControlsAndLeavingRestoresTheParkedOnes) {
    Load();
    TankDriveSourceBase* s = Tank(GroundVehicleKind::Tank);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->rigid->isKinematic());
    // The same six checks run before the ride and after it, which shows that leaving undoes what
    // entering switched.
    auto parked = [&] {
        EXPECT_TRUE(s->brakeButton->activeSelf());
        EXPECT_TRUE(s->tankIcon->activeSelf());
        EXPECT_FALSE(s->fireButton->activeSelf());
        EXPECT_FALSE(s->fireButton2->activeSelf());
        EXPECT_FALSE(s->cursor->activeSelf());
        EXPECT_FALSE(s->tankWheels->enabled());
    };
    parked();
    // Set on this tank before the ride, so that finding 2.5 on gc shows the value was copied from
    // the vehicle being entered.
    s->threshold = 2.5f;
    Take(*s);
    EXPECT_FALSE(s->brakeButton->activeSelf());
    EXPECT_FALSE(s->tankIcon->activeSelf());
    EXPECT_TRUE(s->fireButton->activeSelf() && s->fireButton2->activeSelf());
    EXPECT_TRUE(s->cursor->activeSelf());
    EXPECT_TRUE(s->tankWheels->enabled());
    EXPECT_FLOAT_EQ(gc->threshold, 2.5f);
    EXPECT_TRUE(gc->isPlayerInCar);
    EXPECT_FALSE(s->rigid->isKinematic());
    EXPECT_FALSE(s->idleCollider->activeSelf());
    EXPECT_TRUE(s->m_CarController->engineRunning());
    Leave(*s);
    parked();
    EXPECT_FALSE(gc->isPlayerInCar);
    EXPECT_TRUE(s->idleCollider->activeSelf());
    EXPECT_EQ(s->entity().tag, "TrafficCar");
    EXPECT_EQ(s->entity().layer(), 10);
}

struct SceneCase {
    const char* scene;
    GroundVehicleKind kind;
    // True when GoingForVehicle makes the tank's firing point the current one and tags the player
    // "CarPlayer"; otherwise both stay as they were.
    bool handsFiringPoint;
    size_t enteredEvents;
};

class TankScenes : public TankRide, public ::testing::WithParamInterface<SceneCase> {};

// The firing point follows the pair of kind and scene: the armed tank hands its own over in
// ZGameplay but not in OpenWorld, and the plain tank does the reverse. The event follows the kind
// alone, 1 for the plain tank and 0 for the armed one in either scene.
TEST_P(TankScenes, FiringPointTagAndAnalyticsFollowTheKindAndSceneAndTheExitButtonShows) {
    const SceneCase c = GetParam();
    options.scene = c.scene;
    Load();
    TankDriveSourceBase* s = Tank(c.kind);
    ASSERT_NE(s, nullptr);
    // Remembered so that a tank which hands nothing over is compared with the earlier point,
    // whatever that was.
    Node* before = gc->firePoint.get();
    gc->carbikeexitbtn->SetActive(false);
    s->GoingForVehicle(player);
    EXPECT_EQ(gc->firePoint.get(), c.handsFiringPoint ? s->firingPoint.get() : before);
    EXPECT_EQ(player->tag, c.handsFiringPoint ? "CarPlayer" : "Player");
    s->EnterVehicle(player);
    s->EnteredVehicle(player);
    EXPECT_EQ(Analytics::Count("Tank_Entered"), c.enteredEvents);
    EXPECT_TRUE(gc->carbikeexitbtn->activeSelf()) << "every tank shows the way out";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, TankScenes,
    ::testing::Values(SceneCase{"OpenWorld", GroundVehicleKind::Tank, true, 1},
                      SceneCase{"OpenWorld", GroundVehicleKind::ArmedTank, false, 0},
                      SceneCase{"ZGameplay", GroundVehicleKind::ArmedTank, true, 0},
                      SceneCase{"ZGameplay", GroundVehicleKind::Tank, false, 1}));

TEST_F(TankRide, ALeftTankGoesIntoThePlayerCarPoolNeverIntoTraffic) {
    Load();
    TankDriveSourceBase* s = Tank(GroundVehicleKind::ArmedTank);
    Entity& tank = s->entity();
    Take(*s);
    Leave(*s);
    // The tank carries the tag "TrafficCar" once left, yet at 60 units it is put away under the
    // player's pool.
    PutPlayer(tank.node().position() + Vec3{0, 0, 60});
    ASSERT_TRUE(RunUntil([&] { return !tank.activeSelf(); }, 90));
    EXPECT_EQ(tank.node().parent(), gc->playerCarPool.get());
}

TEST_F(TankRide, TheHatchIsClosedOnLeavingWhenTheAnimationLeftItOpen) {
    Load();
    TankDriveSourceBase* s = Tank(GroundVehicleKind::Tank);
    Take(*s);
    // The event is raised by hand in place of the animation. The second one, after leaving, would
    // open the hatch again if the tank still listened.
    CharacterEvents::Raise(player, "OnAnimatorOpenCloseDoor");
    EXPECT_TRUE(s->m_OpenedDoor);
    Leave(*s);
    EXPECT_FALSE(s->m_OpenedDoor);
    CharacterEvents::Raise(player, "OnAnimatorOpenCloseDoor");
    EXPECT_FALSE(s->m_OpenedDoor) << "no longer listening once the player is out";
}

// The turret on its own, with a camera of its own above and behind the tank, looking ahead.
class Turret : public TankRide {
protected:
    TankDriveSourceBase* s = nullptr;
    TankWheels* tw = nullptr;
    Camera* cam = nullptr;
    void Make() {
        Load();
        // The tank stands at the origin while the camera is turned 30 degrees and pitched 5 down,
        // so the turret has to turn away from the tank's own heading to pass.
        s = Tank(GroundVehicleKind::Tank, {0, 0, 0});
        ASSERT_NE(s, nullptr);
        tw = s->tankWheels.get();
        Entity* camEntity = world->CreateEntity("TurretCamera");
        camEntity->node().SetPositionAndRotation({0, 6, -10}, Quat::Euler(5, 30, 0));
        cam = camEntity->AddComponent<Camera>();
        tw->cam = cam;
        Entity* mark = world->CreateEntity("ScreenMiddle");
        // The cross-hair's position is in screen pixels. At the centre of the screen its ray runs
        // along the camera's forward axis, which the expected aim point relies on.
        mark->node().SetPosition({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
        tw->crossHair = &mark->node();
    }
};

TEST_F(Turret, OverNothingTheBarrelPointsNinetyNineUnitsAheadOfTheCamera) {
    Make();
    tw->ignoreMask = 0;  // no layer to hit
    tw->SetEnabled(true);
    Frames(1);
    const Vec3 aim = cam->node().position() + cam->node().forward() * 99.f;
    EXPECT_LT(Distance(tw->hitPos, aim), 1e-3f);
    // Measured from the barrel, which does not sit where the camera does, so its direction differs
    // from the camera's forward. A dot product above 0.9999 allows less than one degree of error.
    const Vec3 want = (aim - tw->barrel->node().position()).Normalized();
    EXPECT_GT(Dot(tw->barrel->node().forward(), want), 0.9999f);
    EXPECT_NEAR(tw->gun->node().eulerAngles().y, 30.f, 0.01f) << "the turret takes the camera's heading";
    // The gun takes only the heading: the camera's pitch of 5 degrees must not tilt it, and the
    // barrel alone aims up or down.
    EXPECT_NEAR(tw->gun->node().eulerAngles().x, 0.f, 0.01f);
}

TEST_F(Turret, OverTheGroundTheBarrelPointsAtTheHit) {
    Make();
    tw->SetEnabled(true);
    Frames(1);
    // From 6 units up at 5 degrees down, the ray meets the ground after 6 / sin 5°, about 69
    // units, which is nearer than the 99 used when nothing is hit.
    EXPECT_NEAR(tw->hitPos.y, 0.f, 0.05f) << "the ray from the camera reaches the ground";
    EXPECT_GT(tw->hitPos.z, -10.f);
}

TEST_F(Turret, RoadWheelsAdvanceOncePerWheelAndTheTrackScrollsWithTheDrivenWheel) {
    Make();
    Take(*s);
    Input::SetAxis(InputSource::Console, "Vertical", 1.f);
    Run(1.0);
    WheelCollider* physics = tw->collider.get();
    ASSERT_NE(physics, nullptr);
    // With three entries in the list the shared rotation moves three steps a frame. At 60 rpm and
    // a frame of 0.02 s a step is 60 * 0.5 * 0.02 = 0.6, and the rotation grows by 1.8.
    tw->tankWheels.resize(3);
    float driven = 0;
    for (int frame = 0; frame < 3; ++frame) {
        const float before = tw->wheelRotation;
        // The wheel refreshes its angle after the turret's frame: the track shows the last one.
        driven = tw->wheelCollider->wheelRotation;
        Frames(1);
        const float step = physics->rpm() * 0.5f * world->clock().deltaTime();
        ASSERT_GT(std::abs(step), 1e-4f) << "the tank rolls";
        EXPECT_NEAR(tw->wheelRotation - before, 3 * step, 1e-3f + std::abs(step) * 1e-4f);
    }
    const Vec2 off = tw->track->materials[1].GetTextureOffset("_MainTex");
    // Keeps the next check meaningful: an angle above 1 gives an offset above 0.001, a hundred
    // times the tolerance, so a track that never scrolled cannot pass.
    ASSERT_GT(std::abs(driven), 1.f);
    EXPECT_NEAR(off.x, driven / 1000.f, 1e-5f);
    // A zero multiplier brings the offset to 0; it does not freeze it at its last value.
    tw->trackScrollSpeedMultiplier = 0;
    Frames(3);
    EXPECT_EQ(tw->track->materials[1].GetTextureOffset("_MainTex").x, 0.f);
    // The axis is set through a static call, so it is released here and does not stay pressed for
    // whatever runs next.
    Input::SetAxis(InputSource::Console, "Vertical", 0.f);
}

TEST_F(Turret, SwitchedOffItKeepsItsLastPose) {
    Make();
    tw->ignoreMask = 0;
    tw->SetEnabled(true);
    Frames(1);
    const Vec3 kept = tw->barrel->node().forward();
    tw->SetEnabled(false);
    // The camera swings by 90 degrees, from 30 to -60, so a turret that still followed it would
    // move the barrel far beyond the tolerance.
    cam->node().SetRotation(Quat::Euler(0, -60, 0));
    Frames(2);
    EXPECT_GT(Dot(tw->barrel->node().forward(), kept), 0.99999f);
}

}  // namespace
}  // namespace cr::test
