#pragma once
// Flat walkable ground (a 300 x 300 navigation mesh round the origin and a ground plane) with the
// gameplay controller and a real player character on it: locomotion and health, spawned at the
// controller's four starts. The world that gang members and police cars are tested in.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "support/FlatNavMesh.h"

namespace cr::test {

class CharacterWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;

    World world;
    MGameController* gc = nullptr;
    Entity* player = nullptr;
    CharacterLocomotion* loco = nullptr;
    Health* playerHealth = nullptr;

    /// Builds the world with the player's template registered as `runner` (tagged "Player",
    /// health, locomotion, then what `more` adds) and an inactive driver for his cars; his
    /// starts stand at `start`. `inBuild` adds to the controller's build; then the player is
    /// spawned.
    void BuildCharacterWorld(const std::string& runner, const Vec3& start,
                             const std::function<void(Entity&)>& more = {},
                             const std::function<void()>& inBuild = {}) {
        TemplateStore::Register(runner, [more](Entity& e) {
            e.tag = "Player";
            e.AddComponent<Health>();
            e.AddComponent<CharacterLocomotion>();
            if (more) more(e);
        });
        TemplateStore::Register(runner + "CarDriver", [](Entity& e) { e.SetActive(false); });
        MGameManager::Instance().playerName = runner;

        world.System<NavigationSystem>().SetNavMesh(FlatNavMesh(150));
        ASSERT_TRUE(world.System<NavigationSystem>().hasNavMesh());
        world.CreateEntity("Ground")->AddComponent<PlaneCollider>();

        world.BeginBuild();
        Entity* g = world.CreateEntity("GameController");
        gc = g->AddComponent<MGameController>();
        for (int i = 0; i < 4; ++i) {
            Entity* s = world.CreateEntity("Start" + std::to_string(i));
            s->node().SetPosition(start);
            gc->playerSpawnPoint.push_back(s);
        }
        if (inBuild) inBuild();
        world.EndBuild();

        player = gc->player.entity();
        ASSERT_NE(player, nullptr);
        loco = player->GetComponent<CharacterLocomotion>();
        playerHealth = player->GetComponent<Health>();
        ASSERT_NE(loco, nullptr);
        ASSERT_NE(playerHealth, nullptr);
    }

    void Run(float seconds, float dt = kDt) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    /// Steps until `done` holds or `limit` seconds pass; the seconds it took (above the limit
    /// when it never held).
    template <class Pred>
    float RunUntil(Pred done, float limit) {
        float t = 0;
        while (t <= limit) {
            if (done()) return t;
            world.Step(kDt);
            t += kDt;
        }
        return t;
    }
};

}  // namespace cr::test
