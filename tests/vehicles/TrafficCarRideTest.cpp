// Taking a traffic car, driving it, leaving it and its way back into traffic.
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/character/CharacterEvents.h"
#include "platform/input/Input.h"
#include "platform/lanes/SimpleVehicle.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "tests/vehicles/DriveWorld.h"

namespace cr::test {
namespace {

class TrafficCarRide : public DriveWorld {};

bool WheelsOn(CarController& car) {
    bool all = !car.wheels.empty();
    for (auto& w : car.wheels)
        all = all && w->isActiveAndEnabled() && w->collider()->isActiveAndEnabled();
    return all;
}
bool WheelsOff(CarController& car) {
    bool none = true;
    for (auto& w : car.wheels) none = none && !w->enabled() && !w->collider()->enabled();
    return none;
}

TEST_F(TrafficCarRide, TakingTheCarTakesItOutOfTrafficAndThrowsTheDriverOut) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    Entity* driver = s.tDriver.get();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(driver->node().IsChildOf(s.trafficDriverLocation.get()));
    auto* car = c.car->GetComponent<CarController>();
    ASSERT_TRUE(WheelsOff(*car));
    ASSERT_FALSE(s.m_MeshCollider->enabled());
    ASSERT_TRUE(s.trafficCarObject->activeSelf());
    EXPECT_EQ(TrafficState().taken, 0);

    LogCapture log;
    s.GoingForVehicle(player);
    s.EnterVehicle(player);

    // Out of the traffic system at once.
    EXPECT_EQ(Slot(c.slot), nullptr);
    EXPECT_FALSE(c.ai->enabled());
    EXPECT_FALSE(c.ai->aiEnabled());
    EXPECT_FALSE(c.carrier->GetComponent<SimpleVehicle>()->enabled());
    EXPECT_EQ(TrafficState().taken, 1);
    EXPECT_TRUE(log.Contains("is tarfficCar True"));
    // Driven colliders and wheels, the door controller, the obstacle the driver walks round.
    EXPECT_FALSE(s.m_SensorBoxCollider->enabled());
    EXPECT_TRUE(s.m_MeshCollider->enabled());
    EXPECT_FALSE(s.trafficCarObject->activeSelf());
    EXPECT_TRUE(s.m_Animator->enabled());
    EXPECT_TRUE(WheelsOn(*car));
    EXPECT_TRUE(s.m_NaveMeshObstacle->enabled());
    EXPECT_EQ(s.rigid->constraints(), uint32_t(FreezeNone));
    // Tagged as the player's.
    EXPECT_EQ(c.car->tag, "Player");
    EXPECT_EQ(c.car->layer(), 11);
    EXPECT_EQ(player->tag, "Player");  // "CarPlayer" only in the scene named ZGameplay
    // The driver is out, on his own.
    EXPECT_EQ(driver->node().parent(), nullptr);
    EXPECT_TRUE(driver->GetComponent<MTrafficDriver>()->enabled());
    EXPECT_TRUE(gc->ActionButton->activeSelf());
    EXPECT_EQ(Analytics::Count("EnterInCar"), 1u);

    // The spawner keeps running and leaves the car alone.
    const Vec3 at = c.car->node().position();
    Run(1.0);
    EXPECT_EQ(Slot(c.slot), nullptr);
    EXPECT_LT(Distance(c.car->node().position(), at), 0.5f);
    EXPECT_TRUE(c.carrier->activeSelf());
}

TEST_F(TrafficCarRide, SeatedThePlayerDrivesWithRadioPanelsAndCamera) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    auto* car = c.car->GetComponent<CarController>();
    int cameraChanges = 0;
    MGameController::onCameraChanged.Add(this, [&] { ++cameraChanges; });

    Take(s);
    MGameController::onCameraChanged.RemoveAll(this);

    EXPECT_TRUE(gc->isPlayerInCar);
    EXPECT_EQ(cameraChanges, 1);
    EXPECT_TRUE(gc->radio->activeSelf());
    EXPECT_TRUE(gc->ActionButton->activeSelf());
    EXPECT_TRUE(gc->carController->activeSelf());
    EXPECT_FALSE(gc->playerController->activeSelf());
    EXPECT_EQ(gc->boostButton->activeSelf(), car->useNOS);
    // The seated figure in the car, the engine running, the body free to drive.
    ASSERT_TRUE(gc->CarDrive);
    EXPECT_TRUE(gc->CarDrive->activeSelf());
    EXPECT_EQ(gc->CarDrive->node().parent(), &c.car->node());
    EXPECT_LT(Distance(gc->CarDrive->node().position(), s.enterLocation->position()), 1e-3f);
    EXPECT_TRUE(car->enabled());
    EXPECT_TRUE(car->engineRunning());
    EXPECT_EQ(Vehicles::PlayerVehicle(), car);
    EXPECT_TRUE(car->activeControl);
    EXPECT_FALSE(s.rigid->isKinematic());
    EXPECT_TRUE(s.rigid->useGravity());
    EXPECT_FALSE(s.m_NaveMeshObstacle->enabled());
    EXPECT_EQ(s.tDriver.get(), nullptr);  // forgotten: he looks after himself
    // The car camera follows it; the on-foot view is off.
    EXPECT_TRUE(gc->carCamera->entity().activeSelf());
    EXPECT_EQ(gc->carCamera->target(), car);
    EXPECT_TRUE(s.cameraConfig->enabled());
    EXPECT_FALSE(gc->playerCamera->activeSelf());

    // Full throttle: it drives.
    Input::SetAxis(InputSource::Console, "Vertical", 1.f);
    const Vec3 from = c.car->node().position();
    Run(2.0);
    Input::SetAxis(InputSource::Console, "Vertical", 0.f);
    EXPECT_GT(Distance(c.car->node().position(), from), 5.f);
}

// The tyre squeal compares the body's speed in units per second with 15.
TEST_F(TrafficCarRide, LeavingAboveFifteenSqueals) {
    struct Case {
        float speed;
        bool squeal;
    };
    for (Case k : {Case{20.f, true}, Case{15.5f, true}, Case{15.f, false}, Case{3.f, false}}) {
        Load();
        TrafficCar c = CarOnRoad();
        ASSERT_TRUE(c);
        CarControllerDriveSource& s = *c.source;
        Take(s);
        audio->extraAudioSource->Stop();
        s.rigid->SetVelocity(c.car->node().forward() * k.speed);
        s.ExitVehicle(player);
        AudioSource& extra = *audio->extraAudioSource;
        EXPECT_EQ(extra.isPlaying() && extra.clip == audio->exitCarFrictionClip, k.squeal)
            << k.speed;
    }
}

TEST_F(TrafficCarRide, ARideStoppedOnTheWayToTheDoorLeavesTheCarInTraffic) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    const std::string tag = c.car->tag;
    const int layer = c.car->layer();
    s.GoingForVehicle(player);
    EXPECT_FALSE(c.ai->enabled()) << "it waits for the player";
    // The ability owes the two leaving calls of a ride it stopped before the door.
    s.ExitVehicle(player);
    s.ExitedVehicle(player);
    EXPECT_TRUE(c.ai->enabled()) << "it drives on";
    EXPECT_EQ(Slot(c.slot), c.ai);
    EXPECT_EQ(c.car->tag, tag);
    EXPECT_EQ(c.car->layer(), layer);
    EXPECT_FALSE(s.IsTaskRunning("CheckDistance")) << "a car still in traffic is not recycled";
    EXPECT_EQ(Analytics::Count("ExitFromCar"), 0u) << "no leaving without an entering";
    EXPECT_EQ(Analytics::Count("EnterInCar"), 0u);
}

TEST_F(TrafficCarRide, LeavingStopsTheEngineAndTheControllerGoesOffTwoSecondsLater) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    auto* car = c.car->GetComponent<CarController>();
    Take(s);
    Run(0.5);
    s.ExitVehicle(player);
    EXPECT_FALSE(gc->isPlayerInCar);
    EXPECT_FALSE(gc->radio->activeSelf());
    EXPECT_TRUE(gc->ActionButton->activeSelf()) << "the on-foot way in is there again";
    EXPECT_FALSE(gc->CarDrive->activeSelf());
    EXPECT_EQ(gc->CarDrive->node().parent(), nullptr);
    EXPECT_TRUE(gc->playerController->activeSelf());
    EXPECT_FALSE(gc->carController->activeSelf());
    EXPECT_FALSE(car->engineRunning());
    EXPECT_FALSE(car->activeControl);
    EXPECT_FALSE(gc->carCamera->entity().activeSelf());
    EXPECT_TRUE(gc->playerCamera->activeSelf());
    EXPECT_EQ(Analytics::Count("ExitFromCar"), 1u);
    s.ExitedVehicle(player);
    EXPECT_EQ(c.car->tag, "TrafficCar");
    EXPECT_EQ(c.car->layer(), 10);
    EXPECT_EQ(player->tag, "Player");

    Run(1.9);
    EXPECT_TRUE(car->enabled());
    Run(0.2);
    EXPECT_FALSE(car->enabled());
}

TEST_F(TrafficCarRide, GettingBackInWithinTwoSecondsKeepsTheControllerAndStopsTheRecycling) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    auto* car = c.car->GetComponent<CarController>();
    Take(s);
    Leave(s);
    // Far enough to be recycled at the first check, a second after leaving...
    PutPlayer(c.car->node().position() + Vec3{0, 0, 70});
    Run(0.5);
    // ...but he is back before it.
    PutPlayer(c.car->node().position() + Vec3{-2, 0, 0});
    Take(s);
    Run(3.0);
    EXPECT_TRUE(car->enabled());
    EXPECT_TRUE(car->engineRunning());
    EXPECT_FALSE(s.IsTaskRunning("CheckDistance"));
    EXPECT_TRUE(c.carrier->activeSelf());
    EXPECT_EQ(Slot(c.slot), nullptr);
    // Driving it far away does not recycle it either.
    PutPlayer(c.car->node().position() + Vec3{0, 0, 80});
    Run(2.0);
    EXPECT_TRUE(c.carrier->activeSelf());
    EXPECT_EQ(Slot(c.slot), nullptr);
}

// Farther than 50 units from the player (3D), an abandoned traffic car is back in its slot
// within about a second; at exactly 50 it stays. The car is held still on round coordinates
// and the controller's player reference put at an exact distance, so that "exactly 50" is.
TEST_F(TrafficCarRide, AbandonedCarGoesBackIntoItsSlotOnlyBeyondFifty) {
    struct Case {
        Vec3 offset;  // from the car to the player
        bool recycled;
    };
    const Case cases[] = {
        {{30, 0, 40}, false},       // 50 exactly
        {{30.3f, 0, 40.4f}, true},  // 50.5
        {{0, 0, 20}, false},
    };
    for (const Case& k : cases) {
        Load();
        TrafficCar c = CarOnRoad();
        ASSERT_TRUE(c);
        CarControllerDriveSource& s = *c.source;
        Take(s);
        Leave(s);
        s.rigid->SetKinematic(true);
        c.car->node().SetPosition({60, 1, 20});
        Entity* marker = world->CreateEntity("PlayerMark");
        marker->node().SetPosition(Vec3{60, 1, 20} + k.offset);
        gc->player = marker;
        const double t = SecondsUntil([&] { return Slot(c.slot) != nullptr; }, 2.5);
        if (!k.recycled) {
            EXPECT_LT(t, 0) << k.offset.x;
            EXPECT_TRUE(c.carrier->activeSelf());
            EXPECT_TRUE(s.IsTaskRunning("CheckDistance"));
            continue;
        }
        ASSERT_GE(t, 0);
        EXPECT_NEAR(t, 1.0, 0.1);
        // Handed back the way the spawner parks it.
        EXPECT_EQ(Slot(c.slot), c.ai);
        EXPECT_FALSE(c.carrier->activeSelf());
        EXPECT_LT(Distance(c.carrier->node().position(), {50000, 50000, 50000}), 1e-2f);
        EXPECT_TRUE(c.ai->enabled());
        EXPECT_TRUE(c.carrier->GetComponent<SimpleVehicle>()->enabled());
        EXPECT_TRUE(s.trafficCarObject->activeSelf());
        EXPECT_TRUE(s.m_SensorBoxCollider->enabled());
        EXPECT_FALSE(s.m_MeshCollider->enabled());
        EXPECT_FALSE(s.m_Animator->enabled());
        EXPECT_FALSE(s.m_NaveMeshObstacle->enabled());
        EXPECT_TRUE(WheelsOff(*c.car->GetComponent<CarController>()));
        // Sitting on its carrier again, where the template put it.
        EXPECT_LT(Distance(c.car->node().localPosition(), s.carrierLocalPosition), 1e-4f);
    }
}

// After the handback the spawner parks the car and puts it on the road again with a new driver.
TEST_F(TrafficCarRide, RecycledCarComesBackOnTheRoadWithANewDriver) {
    options.trafficCars = 2;  // the pool holds two: one must be missing for a respawn
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    Take(s);
    Leave(s);
    PutPlayer(c.car->node().position() + Vec3{60, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return Slot(c.slot) != nullptr; }, 120));
    ASSERT_TRUE(RunUntil(
        [&] { return c.carrier->activeSelf() && !spawner->trafficCarsFarIndexes[size_t(c.slot)]; },
        1200));
    Run(0.5);
    EXPECT_TRUE(c.ai->aiEnabled());
    EXPECT_TRUE(s.rigid->isKinematic());
    ASSERT_TRUE(s.tDriver);
    EXPECT_TRUE(s.tDriver->node().IsChildOf(s.trafficDriverLocation.get()));
    EXPECT_FALSE(s.tDriver->GetComponent<MTrafficDriver>()->enabled());
    EXPECT_GT(c.ai->movingSteps(), 0u);
    TrafficStateInfo st = TrafficState();
    EXPECT_EQ(st.taken, 0);
    EXPECT_EQ(st.onRoad + st.far + st.taken, st.slots);
}

TEST_F(TrafficCarRide, ScriptedVehicleKeepsItsTagRaisesItsEventAndIsNeverRecycled) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    s.IsEnterVehicleEvent = true;
    int raised = 0;
    s.ExitVehicleEvent.Add(this, [&] { ++raised; });
    Take(s);
    Leave(s);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(c.car->tag, "Player");
    EXPECT_EQ(c.car->layer(), 10);
    PutPlayer(c.car->node().position() + Vec3{0, 0, 100});
    Run(3.0);
    EXPECT_EQ(Slot(c.slot), nullptr);
    EXPECT_TRUE(c.carrier->activeSelf());
    EXPECT_FALSE(s.IsTaskRunning("CheckDistance"));
}

TEST_F(TrafficCarRide, DoorLeftOpenIsClosedOnExitAndTheDoorEventIsDropped) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    Take(s);
    // The enter animation opened the door and stopped there.
    CharacterEvents::Raise(player, "OnAnimatorOpenCloseDoor");
    EXPECT_TRUE(s.m_OpenedDoor);
    EXPECT_EQ(audio->audioSource->clip, audio->doorCarOpenClips[0]);
    Frames(2);
    EXPECT_EQ(s.m_Animator->GetCurrentStateName(), "Open");

    Leave(s);
    EXPECT_FALSE(s.m_OpenedDoor);
    EXPECT_EQ(audio->audioSource->clip, audio->doorCarCloseClips[0]);
    EXPECT_TRUE(audio->audioSource->isPlaying());
    Frames(2);
    EXPECT_EQ(s.m_Animator->GetCurrentStateName(), "Closed");
    // Off foot, the character's door events no longer reach the car.
    CharacterEvents::Raise(player, "OnAnimatorOpenCloseDoor");
    EXPECT_FALSE(s.m_OpenedDoor);
}

TEST_F(TrafficCarRide, SeatedCharacterPassesThroughTheCarUntilHeIsOut) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    auto* loco = player->GetComponent<CharacterLocomotion>();
    Collider* mine = loco->colliders().front().get();
    Collider* body = s.m_MeshCollider.get();
    s.EnterVehicle(player);
    EXPECT_TRUE(loco->IsIgnored(body));
    EXPECT_TRUE(Physics::GetIgnoreCollision(*body, *mine));
    s.EnteredVehicle(player);
    Leave(s);
    EXPECT_FALSE(loco->IsIgnored(body));
    EXPECT_FALSE(Physics::GetIgnoreCollision(*body, *mine));
}

// Without an enter animation the ride is seated in the frame of the take-over; a car stepped by
// the traffic worker finishes switching its AI off later in that frame, and is still drivable.
TEST_F(TrafficCarRide, CarOfTheTrafficWorkerIsDrivableWhenSeatedAtOnce) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    c.ai->multiThreading = true;
    Take(*c.source);
    Frames(2);
    EXPECT_FALSE(c.source->rigid->isKinematic());
}

}  // namespace
}  // namespace cr::test
