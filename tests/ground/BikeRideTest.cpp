// Traffic bikes, parked bikes and motorcycles: the rider hand-over, the take-over guard shared
// by every bike, the panels, the analytics and recycling.
#include "platform/log/Debug.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/BikeController.h"
#include "platform/lanes/SimpleVehicle.h"
#include "scenes/ground/GroundVehicles.h"
#include "tests/vehicles/DriveWorld.h"
#include "traffic/MBikeTrafficDriver.h"
#include "vehicles/BikeDriveSources.h"

namespace cr::test {
namespace {

// Drives the rider hand-over of a bike in a world without traffic cars or a parked car. Most of
// the tests call the steps of the drive source themselves, in the order GoingForVehicle,
// EnterVehicle, EnteredVehicle, ExitVehicle, ExitedVehicle, and read the bike's components, the
// objects on gc and the analytics counts in between. The static flag BikeDriveAbility::isvalid
// ties the bikes together: a take-over clears it and leaving sets it again. One test lets the
// player's drive ability make those calls, and the last one checks which drive interface a vehicle
// made by name carries.
class BikeRide : public DriveWorld {
protected:
    void SetUp() override {
        DriveWorld::SetUp();
        options.trafficCars = 0;
        options.parkedCar = false;
        // The flag is static and outlives a world. The test with two bikes ends while it is still
        // false, and a traffic bike in a later test of the same process would then refuse its
        // take-over.
        BikeDriveAbility::isvalid = true;
    }
    /// A traffic bike on its carrier, as the spawner builds it, with its rider seated.
    MotobikeDriveSource* TrafficBike(const Vec3& at) {
        // The templates change before the copy is taken, because the instance gets its drive
        // source from them. A test with two bikes comes through here twice.
        MakeTrafficBikeTemplatesDrivable(TrafficVehicleTemplates());
        Entity* carrier = Instantiate(TemplateStore::Find("TrafficBike"), at, Quat{});
        Frames(1);
        // The drive source sits on the child "Body", not on the carrier's root. Without that child
        // or component the result is null, which callers assert on before use.
        Node* body = carrier->node().Find("Body");
        return body ? body->entity().GetComponent<MotobikeDriveSource>() : nullptr;
    }
    template <class S>
    S* Parked(GroundVehicleKind kind, const Vec3& at) {
        // S has to match the kind: the lookup gives null when the vehicle carries another drive
        // source.
        Entity* v = BuildGroundVehicle(*world, kind, at, 0);
        Frames(1);
        return v->GetComponent<S>();
    }
    // True needs the wheel and its collider enabled for the whole list, so a single part switched
    // off is enough for false.
    static bool WheelsOn(BikeDriveSourceBase& s) {
        for (auto& w : s.m_BikeController->wheels)
            if (!w->enabled() || !w->collider()->enabled()) return false;
        return true;
    }
};

TEST_F(BikeRide, TakingATrafficBikeHandsTheRiderOverAndTakesItOutOfTraffic) {
    Load();
    MotobikeDriveSource* s = TrafficBike({10, 0, 10});
    ASSERT_NE(s, nullptr);
    // Kept in a local because EnterVehicle clears tDriver, while the rider's own driver component
    // is checked after that.
    Entity* rider = s->tDriver.get();
    ASSERT_NE(rider, nullptr) << "a traffic bike seats a rider when it comes on";
    EXPECT_EQ(rider->node().parent(), s->trafficDriverLocation.get());
    EXPECT_FALSE(WheelsOn(*s));
    // An exact comparison: in traffic the Z rotation is frozen and no other constraint is set.
    EXPECT_EQ(s->rigid->constraints(), uint32_t(FreezeRotationZ));

    s->GoingForVehicle(player);
    EXPECT_TRUE(BikeDriveAbility::isvalid) << "this bike takes over at the seat, not on the way";
    s->EnterVehicle(player);
    EXPECT_FALSE(BikeDriveAbility::isvalid);
    // Entering swaps two sets of parts: what moves the bike in traffic and its sensor box go off,
    // while the mesh collider and the wheels come on.
    EXPECT_FALSE(s->m_TrafficAI->enabled());
    EXPECT_FALSE(s->m_SimpleCar->enabled());
    EXPECT_FALSE(s->m_SensorBoxCollider->enabled());
    EXPECT_TRUE(s->m_MeshCollider->enabled());
    EXPECT_FALSE(s->trafficCarObject->activeSelf());
    EXPECT_TRUE(WheelsOn(*s));
    EXPECT_TRUE(rider->GetComponent<MBikeTrafficDriver>()->enabled());
    EXPECT_FALSE(s->tDriver);
    EXPECT_EQ(s->entity().tag, "Player");
    EXPECT_EQ(s->entity().layer(), 11);
    EXPECT_EQ(player->tag, "CarPlayer") << "in any scene";
    EXPECT_TRUE(gc->ActionButton->activeSelf());
    EXPECT_EQ(Analytics::Count("EnterInBike"), 1u);

    s->EnteredVehicle(player);
    EXPECT_TRUE(gc->isPlayerOnBike);
    EXPECT_FALSE(gc->isPlayerInCar);
    EXPECT_TRUE(gc->carController->activeSelf());
    EXPECT_FALSE(gc->playerController->activeSelf());
    EXPECT_TRUE(s->m_BikeController->enabled());
    EXPECT_TRUE(s->m_BikeController->activeControl);
    EXPECT_FALSE(s->rigid->isKinematic());

    s->ExitVehicle(player);
    EXPECT_TRUE(BikeDriveAbility::isvalid) << "the next bike can be taken";
    EXPECT_FALSE(gc->isPlayerOnBike);
    EXPECT_TRUE(gc->ActionButton->activeSelf()) << "the on-foot way in is there again";
    EXPECT_EQ(Analytics::Count("ExitFromBike"), 1u);
    s->ExitedVehicle(player);
    // ExitedVehicle does not bring back the tag the bike had before: it sets "TrafficCar" and
    // layer 10, in place of the "Player" and 11 given on entering.
    EXPECT_EQ(s->entity().tag, "TrafficCar");
    EXPECT_EQ(s->entity().layer(), 10);
    EXPECT_EQ(player->tag, "Player");
    Run(2.1);
    EXPECT_FALSE(s->m_BikeController->enabled()) << "the controller goes off 2 s after leaving";
}

// Goes from GoingForVehicle straight to the two leaving calls, without EnterVehicle. Leaving
// therefore has to tell a bike that was really ridden from one that only stopped, and undo just
// the stop.
TEST_F(BikeRide, ARideStoppedOnTheWayLeavesATrafficBikeInTrafficAndLogsNothing) {
    Load();
    MotobikeDriveSource* s = TrafficBike({10, 0, 10});
    ASSERT_NE(s, nullptr);
    // Read before the ride starts, so that the check is for an unchanged bike and not for the
    // fixed values a ridden one gets.
    const std::string tag = s->entity().tag;
    const int layer = s->entity().layer();
    s->GoingForVehicle(player);
    EXPECT_FALSE(s->m_TrafficAI->enabled()) << "it stops for the player";
    // The two leaving calls the ability owes a ride it stopped before the seat.
    s->ExitVehicle(player);
    s->ExitedVehicle(player);
    EXPECT_TRUE(s->m_TrafficAI->enabled()) << "it rides on";
    EXPECT_TRUE(s->m_SensorBoxCollider->enabled());
    EXPECT_EQ(s->entity().tag, tag);
    EXPECT_EQ(s->entity().layer(), layer);
    EXPECT_FALSE(s->IsTaskRunning("CheckDistance")) << "a bike still in traffic is not recycled";
    EXPECT_TRUE(BikeDriveAbility::isvalid);
    EXPECT_EQ(Analytics::Count("ExitFromBike"), 0u);
    EXPECT_NE(s->tDriver.get(), nullptr) << "its rider stays on";
}

TEST_F(BikeRide, ASecondTakeOverWhileOneIsInProgressLeavesTheBikeInTraffic) {
    Load();
    MotobikeDriveSource* first = TrafficBike({10, 0, 10});
    MotobikeDriveSource* second = TrafficBike({20, 0, 10});
    ASSERT_TRUE(first && second);
    first->EnterVehicle(player);
    ASSERT_FALSE(BikeDriveAbility::isvalid);
    Entity* rider = second->tDriver.get();
    // Capture begins after the first bike's entry, so a "Going For Bike" line could only come from
    // the second one.
    LogCapture log;
    second->EnterVehicle(player);
    EXPECT_FALSE(log.Contains("Going For Bike"));
    EXPECT_TRUE(second->m_TrafficAI->enabled());
    EXPECT_TRUE(second->m_SimpleCar->enabled());
    EXPECT_TRUE(second->m_SensorBoxCollider->enabled());
    EXPECT_FALSE(WheelsOn(*second));
    // The rest of the entry still runs.
    EXPECT_EQ(second->entity().tag, "Player");
    EXPECT_EQ(second->entity().layer(), 11);
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->GetComponent<MBikeTrafficDriver>()->enabled());
}

// A parked bike clears the shared flag and switches its wheels on already in GoingForVehicle,
// where a traffic bike waits for EnterVehicle. Its body stays kinematic through both calls and is
// released by EnteredVehicle.
TEST_F(BikeRide, AParkedMotorcycleIsTakenOnTheWayAndStandsKinematicUntilSeated) {
    Load();
    auto* s = Parked<MotorcycleDriveSource>(GroundVehicleKind::Motorcycle, {-10, 0, 5});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->rigid->isKinematic());
    EXPECT_FALSE(s->tDriver) << "a parked bike has no rider";
    LogCapture log;
    s->GoingForVehicle(player);
    EXPECT_FALSE(BikeDriveAbility::isvalid);
    EXPECT_TRUE(log.Contains("isvalid===False"));
    EXPECT_TRUE(WheelsOn(*s));
    s->EnterVehicle(player);
    EXPECT_TRUE(s->rigid->isKinematic());
    // The motorcycle logs an event of its own on entering, and leaving it adds nothing to
    // "ExitFromBike".
    EXPECT_EQ(Analytics::Count("BIKE_ENTERED"), 1u);
    EXPECT_EQ(Analytics::Count("EnterInBike"), 0u);
    EXPECT_FALSE(gc->ActionButton->activeSelf());
    // Both buttons are forced off first. The exit button found on afterwards was then switched on
    // by EnteredVehicle, and the boost button still off was not touched by it.
    gc->carbikeexitbtn->SetActive(false);
    gc->boostButton->SetActive(false);
    s->EnteredVehicle(player);
    EXPECT_FALSE(s->rigid->isKinematic());
    EXPECT_TRUE(gc->carbikeexitbtn->activeSelf());
    EXPECT_FALSE(gc->boostButton->activeSelf()) << "the motorcycle leaves the boost button alone";
    Leave(*s);
    EXPECT_TRUE(BikeDriveAbility::isvalid);
    EXPECT_FALSE(gc->carbikeexitbtn->activeSelf());
    EXPECT_EQ(Analytics::Count("ExitFromBike"), 0u);
}

TEST_F(BikeRide, ALeftParkedBikeGoesIntoThePoolOnceThePlayerIsFarther) {
    Load();
    auto* s = Parked<MotobikeDriveSource>(GroundVehicleKind::Bike, {-10, 0, 5});
    ASSERT_NE(s, nullptr);
    Entity& bike = s->entity();
    Take(*s);
    Leave(*s);
    // Distances are taken from where the bike stands after the ride: 45 units lies inside the
    // limit of 50, and the 60 used below lies outside it.
    PutPlayer(bike.node().position() + Vec3{0, 0, 45});
    Run(2.5);
    EXPECT_TRUE(bike.activeSelf()) << "within 50 units it stays";
    PutPlayer(bike.node().position() + Vec3{0, 0, 60});
    // Recycling deactivates the bike and moves it under the pool without destroying it, so the
    // reference can still be read afterwards.
    ASSERT_TRUE(RunUntil([&] { return !bike.activeSelf(); }, 90));
    EXPECT_EQ(bike.node().parent(), gc->playerCarPool.get());
}

TEST_F(BikeRide, RidingThroughTheDriveAbilityAndLeavingIt) {
    Load();
    auto* s = Parked<MotobikeDriveSource>(GroundVehicleKind::Bike, {-20, 0, -16});
    ASSERT_NE(s, nullptr);
    auto* ability = player->GetComponent<BikeDriveAbility>();
    ASSERT_NE(ability, nullptr);
    ASSERT_TRUE(ability->StartRide(&s->entity()));
    ASSERT_TRUE(RunUntil([&] { return ability->isSeated(); }, 900));
    EXPECT_TRUE(gc->isPlayerOnBike);
    EXPECT_FALSE(BikeDriveAbility::isvalid);
    // RequestExit only begins the way out. The flag and the tag are checked once isRiding turns
    // false, when the leaving calls have been made.
    ASSERT_TRUE(ability->RequestExit());
    ASSERT_TRUE(RunUntil([&] { return !ability->isRiding(); }, 600));
    EXPECT_TRUE(BikeDriveAbility::isvalid);
    EXPECT_FALSE(gc->isPlayerOnBike);
    EXPECT_EQ(s->entity().tag, "TrafficCar");
}

TEST_F(BikeRide, GiveMakesEveryKindEnterableAndRefusesOthers) {
    Load();
    struct Case {
        const char* kind;
        bool bike, tank;
    };
    const Case cases[] = {{"car", false, false}, {"bike", true, false}, {"motorcycle", true, false},
                          {"tank", false, true}, {"armedtank", false, true}};
    float x = 0;
    for (const Case& c : cases) {
        // The increment inside the position sets the vehicles 12 units apart, at x = 12, 24, 36,
        // 48 and 60, since the earlier ones stay in the world.
        Entity* v = MakeDrivableVehicle(*world, c.kind, {x += 12, 0, 30}, 0);
        ASSERT_NE(v, nullptr) << c.kind;
        Frames(1);
        EXPECT_EQ(v->GetComponent<IBikeDriveSource>() != nullptr, c.bike) << c.kind;
        EXPECT_EQ(v->GetComponent<ITankDriveSource>() != nullptr, c.tank) << c.kind;
        // The three interfaces exclude one another: a car has IDriveSource alone, and a bike or
        // tank must not answer to it.
        EXPECT_EQ(v->GetComponent<IDriveSource>() != nullptr, !c.bike && !c.tank) << c.kind;
    }
    LogCapture log;
    EXPECT_EQ(MakeDrivableVehicle(*world, "submarine", {0, 0, 0}, 0), nullptr);
    EXPECT_TRUE(log.Contains("vehicles: cannot make a drivable \"submarine\""));
}

}  // namespace
}  // namespace cr::test
