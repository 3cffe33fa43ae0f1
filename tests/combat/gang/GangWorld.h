#pragma once
// A small world for gang members: the character world (flat ground with a navigation mesh, a
// gameplay controller with a real player character: locomotion, collider, health), on a fresh
// data directory.
// Members come from the scene's own "GangMember" template on routes built here.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/MEnemyAI.h"
#include "combat/MEnemyFOV.h"
#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/animation/Animator.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "scenes/gang/GangScene.h"
#include "support/CharacterWorld.h"

namespace cr::test {

class GangWorld : public CharacterWorld {
protected:
    std::string dataDir;

    void SetUp() override {
        char tmpl[] = "/tmp/cityrush-gang-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dataDir = tmpl;
        StoredSettings::Open(dataDir);
        Random::Seed(11);
        ASSERT_NO_FATAL_FAILURE(BuildCharacterWorld("GangTestRunner", {0, 0, -120}));
        Run(0.1f);
    }
    void TearDown() override {
        MGameManager::Instance().playerName = "Tommy";
        MGameManager::Instance().ResetMe();
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
    }

    /// A route entity with waypoints on the ground at these (x, z) points.
    Entity* Route(const std::vector<Vec3>& points, const std::string& name = "Route") {
        Entity* r = world.CreateEntity(name);
        for (size_t i = 0; i < points.size(); ++i)
            world.CreateEntity("Waypoint" + std::to_string(i), &r->node())->node().SetPosition(points[i]);
        return r;
    }
    /// A member from the template at `at`, facing `yaw`, without a route yet.
    MEnemyAI* Member(const Vec3& at, float yaw = 0) {
        Entity* e = world.Instantiate(GangMemberTemplate(world), at, Quat::Euler(0, yaw, 0));
        return e ? e->GetComponent<MEnemyAI>() : nullptr;
    }
    static MEnemyFOV* Eyes(MEnemyAI& ai) {
        for (Node* c : ai.node().children())
            if (auto* f = c->entity().GetComponent<MEnemyFOV>()) return f;
        return nullptr;
    }
    static int AnimState(MEnemyAI& ai) { return ai.anim->GetInteger("AnimState"); }
    static bool AttackFlag(MEnemyAI& ai) { return ai.anim->GetBool("Attack"); }
    static bool Chasing(MEnemyAI& ai) { return ai.IsTaskRunning("GoBackToPatrol"); }

    /// The player's feet at (x, 0, z).
    void PutPlayer(float x, float z) { loco->SetPosition({x, 0, z}); }
    /// A static wall (on the ground, 4 high) centred on (x, z).
    Entity* Wall(float x, float z, float sizeX, float sizeZ) {
        Entity* w = world.CreateEntity("Wall");
        w->node().SetPosition({x, 2, z});
        w->AddComponent<BoxCollider>()->SetSize({sizeX, 4, sizeZ});
        return w;
    }
    /// Runs `seconds` and returns the game times of the shots `ai` fired meanwhile.
    std::vector<double> ShotTimes(MEnemyAI& ai, float seconds) {
        std::vector<double> times;
        int left = ai.bulletCount;
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            world.Step(kDt);
            if (ai.bulletCount < left)
                times.push_back(world.clock().time());
            left = ai.bulletCount;
        }
        return times;
    }
};

}  // namespace cr::test
