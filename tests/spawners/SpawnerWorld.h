#pragma once
// A bare gameplay scene for the vehicle spawners: the gameplay controller with its player and
// three pools, spawn point spheres on the city's layers, and pooled vehicles.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"

namespace cr::test {

class SpawnerWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;

    SpawnerWorld() {
        Entity* e = world.CreateEntity("GameplayController");
        world.BeginBuild();
        gc = e->AddComponent<MGameController>();
        player = world.CreateEntity("Player");
        gc->player = &player->node();
        gc->playerCarPool = &world.CreateEntity("PlayerCarPool")->node();
        gc->heliPool = &world.CreateEntity("HeliPool")->node();
        gc->jetPackCarPool = &world.CreateEntity("JetPackPool")->node();
        world.EndBuild();
    }

    /// A spawn point sphere (radius 1.5) on `layer`, facing `yaw` degrees.
    SphereCollider* Point(const Vec3& at, int layer = CityLayers::kCarSpawnPoint, float yaw = 0) {
        Entity* e = world.CreateEntity("SpawnPoint");
        e->SetLayer(layer);
        e->node().SetPositionAndRotation(at, Quat::Euler({0, yaw, 0}));
        auto* s = e->AddComponent<SphereCollider>();
        s->SetRadius(1.5f);
        s->SetTrigger(true);
        return s;
    }

    /// A vehicle waiting switched off in `pool`, carrying a pooler of `kind` (or none).
    Entity* Pooled(NodeRef pool, const char* name, const PoolName* kind) {
        Entity* v = world.CreateEntity(name, pool.get());
        v->SetActive(false);  // before the pooler, so that it never sees the vehicle leave play
        if (kind) v->AddComponent<MPooler>()->poolName = *kind;
        return v;
    }
    std::vector<Entity*> PooledCars(int n) {
        static constexpr PoolName kCar = PoolName::PlayerCarPool;
        std::vector<Entity*> out;
        for (int i = 0; i < n; ++i) out.push_back(Pooled(gc->playerCarPool, "Car", &kCar));
        return out;
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kDt) world.Step(kDt);
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            world.Step(kDt);
            if (done()) return true;
        }
        return false;
    }

    World world;
    MGameController* gc = nullptr;
    Entity* player = nullptr;
};

}  // namespace cr::test
