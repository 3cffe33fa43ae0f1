/*
 * Builds a playable scene in code and steps it by hand at a fixed rate, so that tests can watch a
 * drive source frame by frame. A test sets `options`, then calls Load, which seeds the random
 * numbers, registers BuildScene under the chosen name, loads it and waits until the traffic is
 * out. From then on the lookup helpers hand out the cars, Take and Leave play the calls of a ride
 * straight onto a source, and the stepping helpers let game time pass. The raw pointers of the
 * fixture lead into the current world and are set again by each Load.
 */
#pragma once
// A small open world for the drive sources: the gameplay controller with its player, HUD
// panels, car camera, pools, sound board and analytics; a town of lanes with a traffic spawner
// running the game's traffic cars (made drivable as in the open world); a walkable navigation
// mesh over the whole ground; and one parked player car.
//
// The scene is loaded by name (LoadSceneNow), so that the drive sources see the scene name a
// test asks for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "frontend/MAudioManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/DriveAbility.h"
#include "platform/graphics/Camera.h"
#include "platform/lanes/LaneGraphManager.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficFixtures.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "police/MPoliceController.h"
#include "scenes/openworld/Characters.h"
#include "scenes/traffic/TrafficCars.h"
#include "scenes/vehicles/VehicleScene.h"
#include "services/AnalyticsInit.h"
#include "traffic/CarIndex.h"
#include "traffic/MTSTrafficSpawner.h"
#include "traffic/MTrafficDriver.h"
#include "traffic/TrafficState.h"
#include "vehicles/CarControllerDriveSource.h"
#include "vehicles/CarDriveSource.h"

namespace cr::test {

/// Ground walkable everywhere the tests go: the town (0..120) and a margin round it.
inline std::unique_ptr<NavMeshData> WalkableGround() {
    // Built on the first call and kept as bytes for the rest of the process; later calls just read
    // the bytes back, so each world gets a mesh object of its own without paying for the build
    // again. If the build fails, the empty list is what stays cached.
    static const std::vector<uint8_t> bytes = [] {
        NavMeshBuildInput in;
        // The margin takes in the places off the lanes that tests use, such as the start points at
        // x = -20 to -26 and the parked car at (-30, -30).
        in.AddRect(-60, -60, 180, 180, 0, NavArea::Walkable);
        NavMeshSettings s;
        s.cellSize = 0.5f;
        auto mesh = NavMeshData::Build(in, s);
        return mesh ? mesh->ToBytes() : std::vector<uint8_t>{};
    }();
    return NavMeshData::FromBytes(bytes, 0);
}

// Read while the scene is loaded, so a change takes effect at the next Load and not in a scene
// that is already up.
struct DriveSceneOptions {
    std::string scene = "DriveTest";
    /// Traffic cars on the road (0: no spawner).
    int trafficCars = 1;
    // When false, `parked` stays null after Load.
    bool parkedCar = true;
};

/// A traffic car of the spawner: the carrier the lane AI moves, and the car on it.
struct TrafficCar {
    int slot = -1;
    Entity* carrier = nullptr;
    Entity* car = nullptr;
    CarControllerDriveSource* source = nullptr;
    TrafficCarAI* ai = nullptr;
    // `source` is the last link of the chain carrier, "Body", source, so a true value means that
    // carrier and car were found too. It says nothing about `ai`, which is looked up separately.
    explicit operator bool() const { return source != nullptr; }
};

class DriveWorld : public ::testing::Test {
protected:
    // 60 steps make one second, so a limit of 600 frames is 10 seconds of game time.
    static constexpr float kDt = 1.f / 60;

    DriveSceneOptions options;
    // Replaced by Load and destroyed in TearDown; the pointers below must not be used after either
    // until they are set again.
    std::unique_ptr<World> world;
    MGameController* gc = nullptr;
    Entity* player = nullptr;
    MTSTrafficSpawner* spawner = nullptr;
    MAudioManager* audio = nullptr;
    CarDriveSource* parked = nullptr;
    Entity* policeEntity = nullptr;

    // The player name and the analytics live outside the world, so they are reset here for each
    // test. No scene is loaded yet, which leaves the test free to change `options` first. A second
    // Load in the same test does not clear the analytics counts.
    void SetUp() override {
        MGameManager::Instance().playerName = "Tommy";
        Analytics::Clear();
    }
    void TearDown() override { world.reset(); }

    /// Loads the scene with the current options and waits for the traffic to be on the road.
    void Load() {
        // Seeded before anything is created, so that random choices made while building and
        // running start from the same state on each Load.
        Random::Seed(11);
        // On a second Load the new World is constructed first and the old one destroyed by the
        // assignment, both before the scene is loaded.
        world = std::make_unique<World>();
        // The builder holds `this`, so the scene has to be loaded while this fixture is alive.
        World::RegisterScene(options.scene, [this](World& w) { BuildScene(w); });
        ASSERT_TRUE(world->LoadSceneNow(options.scene));
        gc = MGameController::Instance;
        ASSERT_NE(gc, nullptr);
        // BuildScene gives the controller start points but no player; the player is there once the
        // scene has loaded, which is why its look source is set here and not in BuildScene.
        player = gc->player.entity();
        ASSERT_NE(player, nullptr);
        if (auto* loco = player->GetComponent<CharacterLocomotion>())
            loco->lookSource = gc->playerCamera;
        Frames(2);
        if (spawner) {
            // Waits up to 600 frames, or 10 seconds. A failing ASSERT returns from Load alone and
            // the calling test goes on, so tests check the car they get as well.
            ASSERT_TRUE(RunUntil([&] { return TrafficState().onRoad >= options.trafficCars; }));
        }
    }

    void BuildScene(World& w) {
        // The templates come first because later steps look them up by name, as the spawner does
        // with "TrafficSedan".
        RegisterCharacterTemplates();
        MakeCarDriverFiguresDrive();
        MakeTrafficTemplatesDrivable(TrafficVehicleTemplates());

        w.CreateEntity("Ground")->AddComponent<PlaneCollider>();
        w.System<NavigationSystem>().SetNavMesh(WalkableGround());
        auto* lanes = w.CreateEntity("Lanes")->AddComponent<LaneGraphManager>();
        // Three crossings a side, 60 units apart, give the town its span of 0 to 120.
        lanes->SetGraph(testing::Town(3, 3, 60.f, false).graph);

        Entity* analytics = w.CreateEntity("Analytics");
        analytics->AddComponent<AnalyticsInit>();
        BuildSoundBoard(w);

        Entity* g = w.CreateEntity("GameplayController");
        gc = g->AddComponent<MGameController>();
        for (int i = 0; i < 4; ++i) {
            Entity* s = w.CreateEntity("Start" + std::to_string(i));
            // Start points in a row off the lanes: x is -20, -22, -24 and -26 for i = 0 to 3.
            s->node().SetPosition({-20.f - 2.f * i, 0.05f, -20.f});
            gc->playerSpawnPoint.push_back(s);
        }
        Entity* hud = w.CreateEntity("HUD");
        // Without a parent the panel goes under the HUD. `active` sets the panel's own switch; a
        // panel under an inactive parent still does not show.
        auto panel = [&](const char* name, bool active, Node* parent) {
            Entity* e = w.CreateEntity(name, parent ? parent : &hud->node());
            e->SetActive(active);
            return e;
        };
        // Both fields name one entity, so hiding the player controller also hides the action
        // button below it.
        gc->playerControls = gc->playerController = panel("PlayerControls", true, nullptr);
        gc->ActionButton = panel("ActionButton", false, &gc->playerControls->node());
        gc->carController = panel("CarControls", false, nullptr);
        // Its own switch is on, but it stays hidden until CarControls above it is activated.
        gc->carbikeexitbtn = panel("ExitButton", true, &gc->carController->node());
        gc->boostButton = panel("BoostButton", false, &gc->carController->node());
        gc->radio = panel("Radio", false, nullptr);

        Entity* footCam = w.CreateEntity("PlayerCamera");
        footCam->AddComponent<Camera>();
        gc->playerCamera = footCam;
        Entity* carCam = w.CreateEntity("CarCamera");
        carCam->AddComponent<Camera>();
        gc->carCamera = carCam->AddComponent<CarCamera>();
        // The foot camera is the one in use at the start; tests tell a camera change by this
        // entity's active flag.
        carCam->SetActive(false);

        policeEntity = w.CreateEntity("PoliceController");
        policeEntity->AddComponent<MPoliceController>();
        policeEntity->SetActive(false);
        gc->policeController = policeEntity;

        // Being in a pool means being a child of its node, which is how tests check that a driver
        // or car was returned.
        Node* pools = &w.CreateEntity("Pools")->node();
        gc->trafficDriverPool = &w.CreateEntity("TrafficDriverPool", pools)->node();
        gc->bikeTrafficDriverPool = &w.CreateEntity("BikeTrafficDriverPool", pools)->node();
        gc->policeDriverPool = &w.CreateEntity("PoliceDriverPool", pools)->node();
        gc->playerCarPool = &w.CreateEntity("PlayerCarPool", pools)->node();
        WireDriverTemplates(*gc);

        // Cleared first, so that a Load without traffic does not keep a pointer from an earlier
        // world. Load skips its wait and Car returns an empty result when this is null. `parked`
        // is treated the same way below.
        spawner = nullptr;
        if (options.trafficCars > 0) {
            Entity* container = w.CreateEntity("TrafficCars");
            Entity* e = w.CreateEntity("TrafficSpawner");
            // The middle of the town.
            e->node().SetPosition({60, 0, 60});
            spawner = e->AddComponent<MTSTrafficSpawner>();
            spawner->TrafficCarsContainer = container;
            spawner->manager = lanes;
            spawner->cars = {{TemplateStore::Find("TrafficSedan"), 1}};
            // Both amounts equal the option, which is also the number of cars on the road that
            // Load waits for.
            spawner->amount = options.trafficCars;
            spawner->totalAmountOfCars = options.trafficCars;
            spawner->disableMultiThreading = true;
            gc->trafficSpawner = spawner;
        }
        parked = nullptr;
        if (options.parkedCar) {
            PlayerCarParams p;
            // Clear of the start points: the nearest, at (-26, -20), is about 10.8 units away.
            p.position = {-30, 0, -30};
            p.useNOS = false;
            parked = BuildPlayerCar(w, p)->GetComponent<CarDriveSource>();
        }
    }

    void BuildSoundBoard(World& w) {
        Entity* e = w.CreateEntity("AudioManager");
        // Each kind of sound has its own source, so a test can tell which kind was played by
        // looking at which source has a clip.
        audio = e->AddComponent<MAudioManager>();
        audio->audioSource = e->AddComponent<AudioSource>();
        audio->hitAudioSource = e->AddComponent<AudioSource>();
        audio->extraAudioSource = e->AddComponent<AudioSource>();
        audio->CillisionAudioSouce = e->AddComponent<AudioSource>();
        auto clips = [](std::initializer_list<const char*> names) {
            std::vector<ClipPtr> out;
            for (const char* n : names) out.push_back(ClipLibrary::Get(n));
            return out;
        };
        audio->menDieClips = clips({"ManScream1", "ManScream2"});
        audio->womenDieClips = clips({"WomanScream1", "WomanScream2"});
        audio->doorCarOpenClips = clips({"DoorOpen1"});
        audio->doorCarCloseClips = clips({"DoorClose1"});
        audio->exitCarFrictionClip = ClipLibrary::Get("ExitCarFriction");
        audio->CarSounds = clips({"CarCrash1", "CarCrash2"});
        audio->BikeSounds = clips({"BikeCrash1"});
    }

    // --- Reading the scene ---

    TrafficCar Car(int slot = 0) {
        TrafficCar c;
        // No spawner, a slot past the end or an empty slot gives a result that tests false. The
        // slot must be 0 or more.
        if (!spawner || slot >= int(spawner->trafficCarsTransform.size())) return c;
        Node* n = spawner->trafficCarsTransform[size_t(slot)].get();
        if (!n) return c;
        c.slot = slot;
        c.carrier = &n->entity();
        c.ai = c.carrier->GetComponent<TrafficCarAI>();
        // The AI sits on the carrier, while the drive source sits on the "Body" child.
        Node* body = n->Find("Body");
        c.car = body ? &body->entity() : nullptr;
        c.source = c.car ? c.car->GetComponent<CarControllerDriveSource>() : nullptr;
        return c;
    }
    /// The first slot whose car is on the road.
    TrafficCar CarOnRoad() {
        // A null entry is a car that has been taken over, and a set far flag is one not on the
        // road; both are passed over. With no spawner the loop does not run.
        for (size_t i = 0; spawner && i < spawner->trafficCars.size(); ++i)
            if (spawner->trafficCars[i] && !spawner->trafficCarsFarIndexes[i]) return Car(int(i));
        return {};
    }
    // Null while the player has the car. Unlike Car, it needs a spawner and a valid slot.
    TrafficCarAI* Slot(int slot) { return spawner->trafficCars[size_t(slot)].load(); }

    // --- A ride, as the car drive ability calls it ---

    template <class Source>
    void Take(Source& s) {
        // The order a ride uses, with no frame stepped between the calls and no door event raised.
        // A test that needs to look between two steps makes the calls itself.
        s.GoingForVehicle(player);
        s.EnterVehicle(player);
        s.EnteredVehicle(player);
    }
    template <class Source>
    void Leave(Source& s) {
        s.ExitVehicle(player);
        s.ExitedVehicle(player);
    }

    /// Puts the player (on foot) at `p`.
    void PutPlayer(const Vec3& p) {
        if (auto* loco = player->GetComponent<CharacterLocomotion>())
            loco->SetPosition(p, true);
        else
            player->node().SetPosition(p);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kDt);
    }
    // Rounds to the nearest frame. As a float, 1/60 is slightly too large, so 0.5 / kDt is just
    // under 30 and would be cut to 29 without the added half.
    void Run(double seconds) { Frames(int(seconds / kDt + 0.5)); }
    /// Steps frames until `done` holds; true when it did within `frames`.
    bool RunUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            // Checked before each step, so a condition that already holds costs no frame; the
            // check after the loop covers the last step.
            if (done()) return true;
            world->Step(kDt);
        }
        return done();
    }
    /// Seconds of game time until `done` holds (stepping frames), or a negative value.
    double SecondsUntil(const std::function<bool()>& done, double limit) {
        // Measured on the world's clock. Gives 0 if the condition already holds and -1 once the
        // limit has passed, so a caller must test for a negative value before trusting an upper
        // bound.
        const double start = world->clock().time();
        while (world->clock().time() - start <= limit) {
            if (done()) return world->clock().time() - start;
            world->Step(kDt);
        }
        return -1;
    }
};

}  // namespace cr::test
