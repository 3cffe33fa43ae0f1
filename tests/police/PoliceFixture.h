#pragma once
// A small open world for the police: the gameplay controller with its player (on a plane at
// the origin), the police built by the scene code, and spawn points at known distances.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "police/MPoliceController.h"
#include "police/PoliceState.h"
#include "scenes/police/PoliceScene.h"

namespace cr::test {

class PoliceWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;

    // Player at the origin. Spawn points: 30 (too close), 80 and 120 along +x and -z, and
    // one beyond the 200-unit search radius.
    std::vector<Vec3> spawnPoints{{30, 0, 0}, {80, 0, 0}, {0, 0, -120}, {180, 0, 180}};
    PoliceSceneOptions options;

    World world;
    MGameController* gc = nullptr;
    Entity* player = nullptr;
    PoliceSceneParts police;

    void SetUp() override { Build(); }

    void Build() {
        TemplateStore::Register("Tommy", [](Entity& e) { e.tag = "Player"; });
        TemplateStore::Register("TommyCarDriver", [](Entity&) {});
        MGameManager::Instance().playerName = "Tommy";

        Entity* ground = world.CreateEntity("Ground");
        ground->AddComponent<PlaneCollider>();

        world.BeginBuild();
        Entity* g = world.CreateEntity("GameController");
        gc = g->AddComponent<MGameController>();
        for (int i = 0; i < 4; ++i)
            gc->playerSpawnPoint.push_back(world.CreateEntity("Start" + std::to_string(i)));
        world.EndBuild();
        player = gc->player.entity();
        ASSERT_NE(player, nullptr);
        BuildPolice();
    }

    virtual void BuildPolice() { police = BuildPoliceController(world, *gc, spawnPoints, options); }

    void Run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }

    /// Kills reported, then the 10-second check run out: the chase, if any, has just begun.
    void KillAndWaitForCheck(int kills) {
        ASSERT_TRUE(CheatKills(kills));
        Run(10.05);
    }

    MPoliceController& controller() { return *police.controller; }
    std::vector<Entity*> LiveCars() {
        std::vector<Entity*> out;
        for (auto& r : controller().activePoliceCars)
            if (Entity* e = r.get()) out.push_back(e);
        return out;
    }
    Vec3 Centre() { return controller().activePoint->node().position(); }
};

}  // namespace cr::test
