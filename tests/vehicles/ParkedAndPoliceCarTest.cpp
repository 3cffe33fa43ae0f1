// Parked player cars and police cars (CarDriveSource), seating drivers, and the scene-name rule
// for the player's "CarPlayer" tag.
#include "core/MPooler.h"
#include "platform/character/CharacterEvents.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "scenes/Scenes.h"
#include "scenes/city/City.h"
#include "tests/vehicles/DriveWorld.h"

namespace cr::test {
namespace {

// Adds nothing to the fixture; the default options already provide the parked car and one traffic
// car.
class ParkedCar : public DriveWorld {};

// Makes the ride calls one at a time instead of using Take and Leave, because what matters is at
// which call each part of the car changes. No frame is stepped after Load, so the changes seen
// come from the calls themselves.
TEST_F(ParkedCar, StandsKinematicTakesOverWhenThePlayerHeadsForIt) {
    Load();
    ASSERT_NE(parked, nullptr);
    CarDriveSource& s = *parked;
    // At rest the body is kinematic and the idle collider stands in place. They do not change
    // together: the collider is off after EnterVehicle, and the body is seen to be free after
    // EnteredVehicle.
    EXPECT_TRUE(s.rigid->isKinematic());
    EXPECT_TRUE(s.idleCollider->activeSelf());

    s.GoingForVehicle(player);
    EXPECT_TRUE(s.m_NaveMeshObstacle->enabled());
    // The wheel component and its collider are separate switches, and both have to be on.
    for (auto& w : s.m_CarController->wheels) EXPECT_TRUE(w->enabled() && w->collider()->enabled());
    s.EnterVehicle(player);
    EXPECT_FALSE(s.idleCollider->activeSelf());
    EXPECT_EQ(s.entity().tag, "Player");
    // Tag and layer change as a pair: "Player" with 11 while the car is taken, "TrafficCar" with
    // 10 once it is left.
    EXPECT_EQ(s.entity().layer(), 11);
    // This source leaves the action button and the analytics to the ride.
    EXPECT_FALSE(gc->ActionButton->activeSelf());
    EXPECT_EQ(Analytics::Count("EnterInCar"), 0u);

    // The scene builds this button switched on. It is turned off here so that the check below
    // proves that EnteredVehicle turned it on.
    gc->carbikeexitbtn->SetActive(false);
    s.EnteredVehicle(player);
    EXPECT_TRUE(gc->isPlayerInCar);
    EXPECT_TRUE(gc->carbikeexitbtn->activeSelf());
    EXPECT_FALSE(s.rigid->isKinematic());
    EXPECT_TRUE(s.m_CarController->engineRunning());

    s.ExitVehicle(player);
    // The wheels are off after ExitVehicle already, before ExitedVehicle ends the ride. Either
    // switch still being on fails the check.
    for (auto& w : s.m_CarController->wheels)
        EXPECT_FALSE(w->enabled() || w->collider()->enabled());
    s.ExitedVehicle(player);
    EXPECT_FALSE(gc->carbikeexitbtn->activeSelf());
    EXPECT_EQ(s.entity().tag, "TrafficCar");
    EXPECT_EQ(s.entity().layer(), 10);
    EXPECT_TRUE(s.idleCollider->activeSelf());
    EXPECT_EQ(Analytics::Count("ExitFromCar"), 0u);
}

TEST_F(ParkedCar, LeftBehindItGoesIntoThePlayerCarPool) {
    Load();
    CarDriveSource& s = *parked;
    Entity& car = s.entity();
    // Taken after Load and compared as a difference, so the test does not depend on how many cars
    // the scene counted.
    const int spawned = gc->spawnedPlayerCars;
    Take(s);
    Leave(s);
    // Gives the car 30 frames after the ride with the player still near, before he is moved out of
    // range.
    Run(0.5);
    // 60 units away along z; the car then has 90 frames, or 1.5 seconds, to switch itself off.
    PutPlayer(car.node().position() + Vec3{0, 0, 60});
    ASSERT_TRUE(RunUntil([&] { return !car.activeSelf(); }, 90));
    EXPECT_EQ(car.node().parent(), gc->playerCarPool.get());
    EXPECT_EQ(gc->spawnedPlayerCars, spawned - 1);  // its pooler: one fewer in play
    EXPECT_EQ(car.tag, "TrafficCar");
    EXPECT_EQ(car.layer(), 10);
}

// Reserving turns the point's trigger sphere off, and switching the car off has to turn it on
// again, or the point would stay blocked.
TEST_F(ParkedCar, GivesItsSpawnPointBackWhenSwitchedOff) {
    Load();
    CarDriveSource& s = *parked;
    Entity* point = world->CreateEntity("CarSpawnPoint");
    auto* sphere = point->AddComponent<SphereCollider>();
    sphere->SetTrigger(true);
    s.ReservePoint(&point->node());
    EXPECT_FALSE(sphere->enabled());
    // No frame is stepped before the checks, so the point must be released during the SetActive
    // call itself.
    s.entity().SetActive(false);
    EXPECT_TRUE(sphere->enabled());
    EXPECT_FALSE(s.reservedPos);
}

// A car without a physics controller only switches the panels; without the car camera (or with
// the camera switch off) the camera is left as it is.
TEST_F(ParkedCar, MissingControllerOrCameraSkipsTheirSteps) {
    Load();
    {
        // Opened before the shell is built, to catch the message about the missing controller.
        LogCapture log;
        // The component is configured between BeginBuild and EndBuild, so `isTrafficCar` has its
        // value by the time the build is closed.
        world->BeginBuild();
        Entity* shell = world->CreateEntity("Shell");
        shell->AddComponent<Rigidbody>();
        shell->AddComponent<BoxCollider>();
        auto* s = shell->AddComponent<CarDriveSource>();
        s->isTrafficCar = false;
        world->EndBuild();
        EXPECT_TRUE(
            log.Contains("must be attached to a vehicle carrying the car physics controller"));
        // The shell has no car controller: the panels swap, but the car camera stays off and
        // nothing else is expected of the ride.
        Take(*s);
        EXPECT_TRUE(gc->carController->activeSelf());
        EXPECT_FALSE(gc->playerController->activeSelf());
        EXPECT_FALSE(gc->carCamera->entity().activeSelf());
        // Ends the first ride and brings the foot controls back before the second half takes
        // another car.
        Leave(*s);
        EXPECT_TRUE(gc->playerController->activeSelf());
    }
    // The other half: this car has its controller, so the engine runs, yet with the switch off the
    // player's camera remains the active one.
    parked->m_UseCarCameraController = false;
    Take(*parked);
    EXPECT_TRUE(parked->m_CarController->engineRunning());
    EXPECT_FALSE(gc->carCamera->entity().activeSelf());
    EXPECT_TRUE(gc->playerCamera->activeSelf());
    Leave(*parked);
}

// The hand-placed cars of the shipped city map stand on open ground near the start points.
TEST(HandPlacedCars, ParkOnThePlazaOfTheShippedCity) {
    // Uses a world of its own without the fixture, since the city takes the place of the small
    // town.
    World w;
    w.BeginBuild();
    CityOptions o;
    // The checks look at positions and components and need no navigation, so the mesh is left out.
    o.buildNavMesh = false;
    City* city = BuildCity(w, GameDataFolder() + "/city.map", o);
    ASSERT_NE(city, nullptr);
    auto* gc = w.CreateEntity("GameplayController")->AddComponent<MGameController>();
    // Starts after the city is built, so that it hears what AddPlayerCars and EndBuild log and not
    // the messages of the city build.
    LogCapture log;
    std::vector<Entity*> cars = AddPlayerCars(w, *gc, city);
    w.EndBuild();
    EXPECT_FALSE(log.Contains("vehicles: no room"));
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(gc->spawnedPlayerCars, 3);
    for (Entity* car : cars) {
        auto* s = car->GetComponent<CarDriveSource>();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isTrafficCar);
        EXPECT_TRUE(s->rigid->isKinematic());
        // Within a short walk of one of the first four start points.
        float nearest = 1e9f;
        // Looks at four start points at most, or fewer if the map has fewer. With none at all
        // `nearest` stays at 1e9 and the check below fails instead of passing by accident.
        for (size_t i = 0; i < 4 && i < city->startPoints.size(); ++i)
            nearest = std::min(
                nearest, Distance(car->node().position(), city->startPoints[i]->node().position()));
        EXPECT_LT(nearest, 40.f) << car->name;
    }
}

class PoliceCar : public DriveWorld {
protected:
    // Turns an ordinary player car into a police car by setting the flag and adding a seat. Both
    // are done before EndBuild, because the officer is expected to be seated when this returns,
    // without a frame being stepped. Needs a loaded world.
    CarDriveSource* MakePoliceCar() {
        PlayerCarParams p;
        p.name = "PoliceCar";
        // About 22 units from the parked car at (-30, -30).
        p.position = {-40, 0, -10};
        world->BeginBuild();
        Entity* car = BuildPlayerCar(*world, p);
        auto* s = car->GetComponent<CarDriveSource>();
        s->isPoliceCar = true;
        Entity* seat = world->CreateEntity("OfficerSeat", &car->node());
        s->trafficDriverLocation = &seat->node();
        world->EndBuild();
        return s;
    }
};

TEST_F(PoliceCar, SeatsAnOfficerIsTakenOffTheChaseAndLetsHimOutAsTheDoorOpens) {
    Load();
    // Opened before the car is made, since the message about its driver is logged during the
    // build.
    LogCapture log;
    CarDriveSource& s = *MakePoliceCar();
    EXPECT_TRUE(log.Contains("Driver of Police Car"));
    Entity* officer = s.tDriver.get();
    ASSERT_NE(officer, nullptr);
    // An instance carries its template's name plus "(Clone)", so the name shows which template the
    // officer came from.
    EXPECT_EQ(officer->name, std::string(kPoliceDriverTemplate) + "(Clone)");
    auto* police = policeEntity->GetComponent<MPoliceController>();
    // The police controller's entity is inactive in this scene, so the car is put on the chase
    // list by hand; the empty list below then shows that the ride calls took it off.
    police->activePoliceCars.push_back(&s.entity());

    s.GoingForVehicle(player);
    s.EnterVehicle(player);
    EXPECT_TRUE(police->activePoliceCars.empty());
    // He stays in until the enter animation opens the door.
    EXPECT_EQ(s.tDriver.get(), officer);
    // The driver component is off while he sits and on once he is out, which makes it the sign of
    // being thrown out.
    EXPECT_FALSE(officer->GetComponent<MTrafficDriver>()->enabled());
    // Raised on the player by hand in place of the enter animation. EnteredVehicle has not been
    // called, so the door event alone lets the officer out.
    CharacterEvents::Raise(player, "OnAnimatorOpenCloseDoor");
    EXPECT_EQ(s.tDriver.get(), nullptr);
    EXPECT_EQ(officer->node().parent(), nullptr);
    EXPECT_TRUE(officer->GetComponent<MTrafficDriver>()->enabled());
}

// A car put back on the road (re-activated) without a driver seats one: the first spare of the
// pool when there is one, else a new one from the controller's templates.
class SeatingDrivers : public DriveWorld {};

// Tells reuse from creation by the world's entity count: it grows when a driver is made and stays
// the same when a spare is taken.
TEST_F(SeatingDrivers, ReusesThePoolsFirstSpareElseCreatesOne) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    CarControllerDriveSource& s = *c.source;
    Node& pool = *gc->trafficDriverPool;
    // Clears the reference to the driver and switches the carrier off and on. The result is read
    // at once, so the seating must happen inside SetActive(true).
    auto reseat = [&] {
        s.tDriver.reset();
        c.carrier->SetActive(false);
        c.carrier->SetActive(true);
        return s.tDriver.get();
    };

    // Empty pool: a new driver from one of the templates.
    ASSERT_EQ(pool.childCount(), 0u);
    const size_t before = world->EntityCount();
    Entity* made = reseat();
    ASSERT_NE(made, nullptr);
    // Either template may be chosen, so both names are accepted.
    EXPECT_TRUE(made->name == std::string(kMaleDriverTemplate) + "(Clone)" ||
                made->name == std::string(kFemaleDriverTemplate) + "(Clone)")
        << made->name;
    EXPECT_GT(world->EntityCount(), before);

    // Two spares waiting: the first is taken, the other stays.
    Entity* first = Instantiate(TemplateStore::Find(kFemaleDriverTemplate));
    Entity* second = Instantiate(TemplateStore::Find(kMaleDriverTemplate));
    // The order of parenting decides which spare is taken: `first` becomes child 0 and `second`
    // child 1. They are switched off, as a waiting driver is.
    for (Entity* spare : {first, second}) {
        spare->SetActive(false);
        spare->node().SetParent(&pool, true);
    }
    // Counted after the spares are made, so that equality below means that nothing new was
    // created.
    const size_t withSpares = world->EntityCount();
    Entity* reused = reseat();
    EXPECT_EQ(reused, first);
    EXPECT_EQ(world->EntityCount(), withSpares);
    EXPECT_EQ(pool.childCount(), 1u);
    EXPECT_EQ(pool.GetChild(0), &second->node());
    EXPECT_EQ(reused->node().parent(), s.trafficDriverLocation.get());
    EXPECT_LT(Distance(reused->node().position(), s.trafficDriverLocation->position()), 1e-4f);
    // The spare went into the pool switched off, so seating has to switch it on as well as move
    // it.
    EXPECT_TRUE(reused->activeInHierarchy());
    EXPECT_FALSE(reused->GetComponent<MTrafficDriver>()->enabled());
    // 210 frames, to show that he keeps his seat while the car is in traffic.
    Run(3.5);  // seated, not thrown out
    EXPECT_EQ(reused->node().parent(), s.trafficDriverLocation.get());
}

// The pool is there but empty after Load, and the template list is cleared, so neither way of
// getting a driver is left. The car has to accept an empty seat and log it.
TEST_F(SeatingDrivers, NoPoolAndNoTemplatesLeavesTheSeatEmptyWithAnError) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    gc->drivers.clear();
    // Opened after Load, so messages logged while the scene was built cannot satisfy the check.
    LogCapture log;
    c.source->tDriver.reset();
    c.carrier->SetActive(false);
    c.carrier->SetActive(true);
    EXPECT_EQ(c.source->tDriver.get(), nullptr);
    EXPECT_TRUE(log.Contains("vehicles: "));
}

// The player is tagged "CarPlayer" at the take-over only in the scene each source names.
class SceneNameRule : public DriveWorld {};

// Runs both sources through three scene names. Each case loads a new world, so the car is looked
// up again and nothing is carried over from the case before.
TEST_F(SceneNameRule, CarPlayerTagDependsOnTheSceneAndTheSource) {
    struct Case {
        const char* scene;
        bool parkedSource;  // CarDriveSource (else the traffic car's CarControllerDriveSource)
        const char* tag;
    };
    // Each source has one scene in which it sets "CarPlayer": "ZGameplay" for the traffic car and
    // "OpenWorld" for the parked one. "Tutorial" is a scene neither of them names.
    const Case cases[] = {
        {"ZGameplay", false, "CarPlayer"}, {"OpenWorld", false, "Player"},
        {"Tutorial", false, "Player"},     {"ZGameplay", true, "Player"},
        {"OpenWorld", true, "CarPlayer"},  {"Tutorial", true, "Player"},
    };
    for (const Case& k : cases) {
        options.scene = k.scene;
        Load();
        TrafficCar c = CarOnRoad();
        ASSERT_TRUE(c);
        if (k.parkedSource) {
            parked->GoingForVehicle(player);
            // The parked source sets the tag as soon as the player heads for the car, so the final
            // tag is expected already at this point.
            EXPECT_EQ(player->tag, k.tag) << k.scene << " parked, after GoingForVehicle";
            parked->EnterVehicle(player);
            parked->EnteredVehicle(player);
        } else {
            c.source->GoingForVehicle(player);
            // The traffic source sets it later: even in "ZGameplay" the player is still "Player"
            // after GoingForVehicle and becomes "CarPlayer" by the end of the take-over.
            EXPECT_EQ(player->tag, "Player") << k.scene << " traffic, before the take-over";
            c.source->EnterVehicle(player);
            c.source->EnteredVehicle(player);
        }
        EXPECT_EQ(player->tag, k.tag) << k.scene << (k.parkedSource ? " parked" : " traffic");
        if (k.parkedSource)
            Leave(*parked);
        else
            Leave(*c.source);
        // Leaving restores the plain tag, whichever source had changed it.
        EXPECT_EQ(player->tag, "Player") << k.scene;
    }
}

}  // namespace
}  // namespace cr::test
