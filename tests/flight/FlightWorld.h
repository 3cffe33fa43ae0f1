/*
 * Builds the small world that the flight tests share and offers helpers to steer, step and ride in
 * it. SetUp sets the shared state, registers the templates, wires the controller to its panels,
 * camera and pool, and then steps the world until the player exists. Tests set stick axes, advance
 * by Frames or RunUntil, and use Board and Leave to go through the player's own ride ability.
 * Times are in simulated seconds at 60 frames each.
 */
#pragma once
// A small open world for the flying craft: the gameplay controller with its player, the on-foot
// and flight panels (with the altitude slider), the flight camera, the helicopter pool, and a
// ground plane. Craft come from the game's own templates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/Health.h"
#include "platform/flight/FlightCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "scenes/flight/FlyingVehicles.h"
#include "scenes/openworld/Characters.h"
#include "vehicles/DroneController.h"
#include "vehicles/JetDriveSource.h"
#include "vehicles/JetPackDriveSource.h"

namespace cr::test {

// Some tests call TearDown and SetUp themselves to get a clean world for every case, so the two
// must stay repeatable as a pair.
class FlightWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;
    std::unique_ptr<World> world;
    MGameController* gc = nullptr;
    Entity* player = nullptr;

    void SetUp() override {
        MGameManager::Instance().playerName = "Tommy";
        // This flag is static and outlives the world. A test that ends in the middle of an
        // approach leaves it false, which would affect rides in the next one.
        JetDriveAbility::isvalid = true;
        world = std::make_unique<World>();
        RegisterCharacterTemplates();
        RegisterFlyingTemplates();
        world->CreateEntity("Ground")->AddComponent<PlaneCollider>();
        Entity* cam = world->CreateEntity("DroneCamera");
        cam->AddComponent<Camera>();
        auto* fc = cam->AddComponent<FlightCamera>();
        cam->SetActive(false);
        Entity* g = world->CreateEntity("GameplayController");
        gc = g->AddComponent<MGameController>();
        for (int i = 0; i < 4; ++i) {
            Entity* s = world->CreateEntity("Start" + std::to_string(i));
            // The starts stand two units apart along x, at 0, -2, -4 and -6.
            s->node().SetPosition({-2.f * i, 0.05f, 0});
            gc->playerSpawnPoint.push_back(s);
        }
        gc->droneCamera = fc;
        gc->playerController = world->CreateEntity("PlayerControls");
        gc->droneControls = world->CreateEntity("DroneControls");
        Entity* slider = world->CreateEntity("AltitudeSlider", &gc->droneControls->node());
        slider->AddComponent<ui::Slider>();
        gc->sliderDrone = slider;
        gc->droneControls->SetActive(false);
        gc->carbikeexitbtn = world->CreateEntity("ExitButton");
        gc->heliPool = world->CreateEntity("HeliPool");
        // The player is spawned by the controller once the world runs, so it can be read only
        // after these frames.
        Frames(2);
        player = gc->player.entity();
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        // Axis values are held outside the world and stay set until changed; without this a pushed
        // stick would steer the next test's craft.
        if (InputSystem* in = Input::System()) in->Clear();
        world.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kDt);
    }
    bool RunUntil(const std::function<bool()>& done, float seconds = 5) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            if (done()) return true;
            world->Step(kDt);
        }
        // Asks once more, so a condition met by the very last step still counts.
        return done();
    }
    static void Axis(const char* name, float v) { Input::SetAxis(InputSource::Console, name, v); }

    JetDriveAbility* Ability() { return player->GetComponent<JetDriveAbility>(); }
    /// Takes the craft through the player's jet drive ability and waits until he is seated.
    bool Board(Entity* craft) {
        if (!Ability()->StartRide(craft)) return false;
        // The player has to reach the craft and get in first, hence up to 20 simulated seconds. A
        // refused ride returns false at once without waiting.
        return RunUntil([&] { return Ability()->isSeated(); }, 20);
    }
    bool Leave() {
        if (!Ability()->RequestExit()) return false;
        return RunUntil([&] { return !Ability()->isRiding(); }, 10);
    }
};

}  // namespace cr::test
