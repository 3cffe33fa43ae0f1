// Police cars: the start of the chase, busting a slow driver, stopping for a player on foot and
// what becomes of the car and its officer afterwards.
#include "PoliceCarFixture.h"

#include "platform/navigation/NavMeshAgent.h"

namespace cr::test {
namespace {

using PoliceCar = PoliceCarWorld;

TEST_F(PoliceCar, ChasesUnderItsAIDriverHalfASecondAfterItAppears) {
    GivePlayerVehicle(PlayerMode::Flying, 0);  // not on foot, so nothing stops the car
    loco->SetPosition({0, 0, 90});
    LogCapture log;
    Entity* car = SpawnPoliceCar({0, 0, 0});
    MPoliceCar& police = Police(car);

    // Seated officer from the police drivers, component off; not chasing yet.
    MPoliceMan* officer = Officer(car);
    ASSERT_NE(officer, nullptr);
    EXPECT_FALSE(officer->enabled());
    EXPECT_TRUE(officer->node().IsChildOf(&car->node()));
    Run(0.4f);
    EXPECT_FALSE(police.isActivated);
    EXPECT_NE(car->layer(), MPoliceCar::kChasingLayer);

    Run(0.2f);
    EXPECT_TRUE(police.isActivated);
    EXPECT_TRUE(log.Contains("P    PoliceCar(Clone)"));
    EXPECT_EQ(car->layer(), MPoliceCar::kChasingLayer);
    EXPECT_FALSE(Source(car).enabled()) << "a chasing car cannot be entered";
    EXPECT_FALSE(police.rigid->isKinematic());
    EXPECT_TRUE(police.carPhysicsController->enabled());
    EXPECT_TRUE(police.carPhysicsController->externalController);
    EXPECT_TRUE(police.aiCarController->enabled());
    EXPECT_TRUE(police.policeObjects->activeSelf());

    // And it drives at the player.
    const float start = Distance(car->node().position(), player->node().position());
    Run(4);
    EXPECT_LT(Distance(car->node().position(), player->node().position()), start - 20);
}

struct BustCase {
    PlayerMode mode;
    float speed;     // of the player's vehicle, units per second
    float distance;  // from the police car to the player
    bool touched;    // the car writes the busted flag at all
    bool busting;    // what it writes
};

TEST_F(PoliceCar, BustsASlowDriverCloseByAndLetsAFastOrFarOneGo) {
    const BustCase cases[] = {
        {PlayerMode::Car, 29, 19, true, true},   {PlayerMode::Car, 30, 19, true, false},
        {PlayerMode::Car, 29, 21, true, false},  {PlayerMode::Bike, 29, 19, true, true},
        {PlayerMode::Bike, 35, 19, true, false}, {PlayerMode::Flying, 5, 5, false, false},
        {PlayerMode::Foot, 0, 5, false, false},
    };
    GivePlayerVehicle(PlayerMode::Flying, 0);
    loco->SetPosition({0, 0, 120});
    Entity* car = ChasingCarHeldAt({0, 0, 0});
    for (const BustCase& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " at " + std::to_string(c.speed) + " u/s, " +
                     std::to_string(c.distance) + " away");
        Rigidbody* vehicle = GivePlayerVehicle(c.mode, c.speed);
        // The flag and the bar as another police car left them.
        const bool before = !c.busting;
        gc->isBusting = before;
        bustedPanel->SetActive(true);
        bustedBar->SetFillAmount(0.5f);
        for (int f = 0; f < 60; ++f) {
            PlacePlayerAt(car->node().position(), c.distance);
            world.Step(kDt);
        }
        EXPECT_EQ(gc->isBusting, c.touched ? c.busting : before);
        if (c.touched) {
            if (c.busting) EXPECT_GT(bustedBar->fillAmount(), 0.7f);
            else EXPECT_LT(bustedBar->fillAmount(), 0.3f);
        }
        if (c.mode != PlayerMode::Foot) {
            EXPECT_TRUE(Police(car).isActivated) << "none of these stop the car";
        }
        if (vehicle) Destroy(&vehicle->entity());
    }
}

TEST_F(PoliceCar, OneCloseCarBustsHimWhateverTheCarsFartherOffWrite) {
    GivePlayerVehicle(PlayerMode::Flying, 0);
    loco->SetPosition({0, 0, 150});
    for (bool farFirst : {true, false}) {
        SCOPED_TRACE(farFirst ? "the far car came first" : "the close car came first");
        Entity* first = ChasingCarHeldAt({farFirst ? -60.f : 0.f, 0, 0});
        Entity* second = ChasingCarHeldAt({farFirst ? 0.f : -60.f, 0, 0});
        Entity* close = farFirst ? second : first;
        Rigidbody* vehicle = GivePlayerVehicle(PlayerMode::Car, 10);
        for (int f = 0; f < 30; ++f) {
            PlacePlayerAt(close->node().position(), 15);
            world.Step(kDt);
        }
        EXPECT_TRUE(gc->isBusting);
        // Out of reach of both, nobody busts him.
        for (int f = 0; f < 5; ++f) {
            PlacePlayerAt(close->node().position(), 25);
            world.Step(kDt);
        }
        EXPECT_FALSE(gc->isBusting);
        for (Entity* e : {first, second, &vehicle->entity()}) Destroy(e);
        GivePlayerVehicle(PlayerMode::Flying, 0);
        Run(0.1f);
    }
}

struct StopCase {
    PlayerMode mode;
    float distance;
    bool stops;
};

TEST_F(PoliceCar, StopsWithinAQuarterSecondForAPlayerOnFootCloserThan50) {
    const StopCase cases[] = {
        {PlayerMode::Foot, 49, true},
        {PlayerMode::Foot, 50, false},
        {PlayerMode::Flying, 10, false},
        {PlayerMode::Car, 10, false},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " at " + std::to_string(c.distance));
        GivePlayerVehicle(PlayerMode::Flying, 0);
        loco->SetPosition({0, 0, 120});
        Entity* car = ChasingCarHeldAt({0, 0, 0});
        Rigidbody* vehicle = GivePlayerVehicle(c.mode, 40);
        LogCapture log;
        PlacePlayerAt(car->node().position(), c.distance);
        float t = RunUntil([&] {
            PlacePlayerAt(car->node().position(), c.distance);
            return !Police(car).isActivated;
        }, 1.5f);
        if (c.stops) {
            EXPECT_LE(t, MPoliceCar::kWatchPeriod + 2 * kDt);
            EXPECT_TRUE(log.Contains("Called"));
            EXPECT_TRUE(log.Contains("D    PoliceCar(Clone)"));
        } else {
            EXPECT_GT(t, 1.5f);
            EXPECT_TRUE(Police(car).aiCarController->enabled());
            EXPECT_FALSE(Source(car).enabled());
        }
        Destroy(car);
        if (vehicle) Destroy(&vehicle->entity());
        Run(0.1f);
    }
}

TEST_F(PoliceCar, StoppedItLetsItsOfficerOutAndBecomesAnOrdinaryCar) {
    GivePlayerVehicle(PlayerMode::Foot, 0);
    loco->SetPosition({0, 0, 70});
    Entity* car = SpawnPoliceCar({0, 0, 0});
    MPoliceCar& police = Police(car);
    MPoliceMan* officer = Officer(car);
    ASSERT_NE(officer, nullptr);
    // It chases until the player is within 50, then stops.
    ASSERT_LT(RunUntil([&] { return police.isActivated; }, 1), 1);
    ASSERT_LT(RunUntil([&] { return !police.isActivated; }, 10), 10);
    Run(kDt);

    EXPECT_TRUE(Source(car).enabled()) << "enterable from the moment it stops";
    EXPECT_FALSE(police.aiCarController->enabled());
    EXPECT_FALSE(police.carPhysicsController->externalController);
    EXPECT_FALSE(police.carPhysicsController->engineRunning());
    EXPECT_FALSE(police.policeObjects->activeSelf());
    EXPECT_EQ(StateOf(*police.anim), "DoorsOpen");
    EXPECT_EQ(Officer(car), officer) << "still seated for a second";
    EXPECT_FALSE(officer->enabled());

    Run(1.05f);  // 1 s after stopping: out and fighting
    EXPECT_EQ(Source(car).tDriver.get(), nullptr);
    EXPECT_EQ(officer->node().parent(), nullptr);
    EXPECT_TRUE(officer->enabled());
    EXPECT_EQ(officer->target.get(), &player->node());
    EXPECT_EQ(officer->bulletCount, officer->magazineSize);
    EXPECT_TRUE(officer->agent->enabled());
    EXPECT_TRUE(officer->entity().GetComponent<CapsuleCollider>()->enabled());
    EXPECT_EQ(StateOf(*officer->anim), "GetOut");

    Run(1);  // set down beside the car; the car's controller is off
    EXPECT_LT(Distance(officer->node().position(), police.spawnPoint->position()), 1.5f);
    EXPECT_FALSE(police.carPhysicsController->enabled());
    EXPECT_TRUE(police.enabled());
    const Vec3 stoppedAt = car->node().position();

    Run(0.95f);  // 3 s after stopping
    EXPECT_EQ(car->layer(), MPoliceCar::kStoppedLayer);
    EXPECT_FALSE(police.enabled());
    EXPECT_LT(Distance(car->node().position(), stoppedAt), 0.2f) << "it stays where it stopped";
}

TEST_F(PoliceCar, WithoutAnOfficerItOnlyChangesLayerAfterStopping) {
    GivePlayerVehicle(PlayerMode::Foot, 0);
    loco->SetPosition({0, 0, 30});
    Entity* car = SpawnPoliceCar({0, 0, 0});
    Entity* officer = Source(car).tDriver.get();
    ASSERT_NE(officer, nullptr);
    Destroy(officer);
    Run(0.3f);  // stops at the first look (the player is 30 away)
    ASSERT_FALSE(Police(car).isActivated);
    Run(3.1f);
    EXPECT_EQ(car->layer(), MPoliceCar::kStoppedLayer);
    EXPECT_FALSE(Police(car).enabled());
}

TEST_F(PoliceCar, AppearingDoesNotTakeFromThePoliceCount) {
    // The officer is seated while the car comes to life: neither of them leaves play.
    gc->policeCarCount = 2;
    SpawnPoliceCar({0, 0, 0});
    Run(kDt);
    EXPECT_EQ(gc->policeCarCount, 2);
}

TEST_F(PoliceCar, TakenBeforeTheOfficerGotOutItsDoorPutsHimOut) {
    GivePlayerVehicle(PlayerMode::Flying, 0);
    loco->SetPosition({6, 0, 0});
    Entity* car = SpawnPoliceCar({0, 0, 0});
    MPoliceMan* officer = Officer(car);
    ASSERT_NE(officer, nullptr);
    Run(2);  // chasing, close to the player, who stands by
    gc->isPlayerFlying = false;
    ASSERT_LT(RunUntil([&] { return !Police(car).isActivated; }, 0.5f), 0.5f);

    // He is right at its door.
    loco->SetPosition(car->node().Find("AbilityStartLocation")->position());
    auto* ride = player->GetComponent<DriveAbility>();
    ASSERT_TRUE(ride->StartRide(car));
    bool doorOpen = false;
    float outAfter = RunUntil([&] {
        doorOpen = Source(car).m_OpenedDoor;
        return officer->node().parent() == nullptr;
    }, 2);
    EXPECT_LT(outAfter, 1.f) << "the door opened before the officer would have got out himself";
    EXPECT_TRUE(doorOpen);
    EXPECT_EQ(Source(car).tDriver.get(), nullptr);
    Run(kDt);
    EXPECT_TRUE(officer->enabled()) << "he fights on foot";

    // The player drives off in it; the car keeps his vehicle's layer and its controller.
    ASSERT_LT(RunUntil([&] { return ride->isSeated(); }, 5), 5);
    Run(3.5f);
    EXPECT_EQ(car->layer(), 11);
    EXPECT_TRUE(Police(car).carPhysicsController->enabled());
    EXPECT_FALSE(Police(car).enabled());
}

}  // namespace
}  // namespace cr::test
