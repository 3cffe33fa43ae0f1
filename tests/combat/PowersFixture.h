#pragma once
// A small open world for the super powers: the gameplay controller with the real character on
// a plane at the origin facing +z, the foot camera behind him looking the same way, a HUD canvas
// with the on-foot panel, the powers built by the scene code, and the ad manager on the
// simulated network. Civilians stand where a test puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/app/Application.h"
#include "platform/character/Health.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Colliders.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "police/CivilianKillReporter.h"
#include "scenes/openworld/Characters.h"
#include "scenes/powers/PowersScene.h"
#include "services/AdManager.h"

namespace cr::test {

class PowersWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;

    std::string character = "Tommy";
    PowersOptions options;
    World world;
    MGameController* gc = nullptr;
    Entity* player = nullptr;
    PowersScene powers;

    void SetUp() override {
        StoredSettings::DeleteAll();
        StoredSettings::SetString("AdSdkKey", "c17a05e11");
        AdNetwork::SetFill(true);
        Application::SetNetworkReachable(true);
        ThirdPersonCamera::fieldOfViewSwitch = true;
        Random::Seed(5);
        options.dropVehicles = false;
    }
    void TearDown() override {
        StoredSettings::DeleteAll();
        MGameManager::Instance().playerName = "Tommy";
        ThirdPersonCamera::fieldOfViewSwitch = true;
    }

    void Build() {
        RegisterCharacterTemplates();
        MGameManager::Instance().playerName = character;
        world.BeginBuild();
        Entity* ground = world.CreateEntity("Ground");
        ground->AddComponent<PlaneCollider>();
        world.CreateEntity("AdManager")->AddComponent<AdManager>();
        Entity* g = world.CreateEntity("GameplayController");
        gc = g->AddComponent<MGameController>();
        for (int i = 0; i < 4; ++i)
            gc->playerSpawnPoint.push_back(world.CreateEntity("Start" + std::to_string(i)));
        Entity* cam = world.CreateEntity("PlayerCamera");
        cam->node().SetPosition({0, 1.6f, -4});
        cam->AddComponent<Camera>();
        gc->playerCamera = cam;
        Entity* canvas = world.CreateEntity("HUD");
        canvas->AddComponent<ui::Canvas>();
        world.CreateEntity("PlayerControls", &canvas->node());
        powers = BuildPowers(world, *gc, &canvas->node(), options);
        world.EndBuild();
        player = gc->player.entity();
        ASSERT_NE(player, nullptr);
        world.Step(kDt);
    }

    /// A civilian standing at `at` (feet), on `layer`.
    Health* Civilian(const Vec3& at, int layer = 0) {
        Entity* e = world.CreateEntity("Civilian");
        e->tag = "Pedestrain";
        e->SetLayer(layer);
        e->node().SetPosition(at);
        auto* capsule = e->AddComponent<CapsuleCollider>();
        capsule->SetCenter({0, 1, 0});
        e->AddComponent<CivilianKillReporter>();
        return e->AddComponent<Health>();
    }

    void Run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    bool Press(const std::string& name) { return ui::PressButton(world, name); }
    AdNetwork& net() { return world.System<AdNetwork>(); }
    Entity* Avatar(int i) const { return gc->abilityholder[i].get(); }
};

}  // namespace cr::test
