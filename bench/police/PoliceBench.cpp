// What a chase costs per frame: the same small open world quiet, and chased by five police
// cars (five stars) with spawn points all around the player.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/log/Debug.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "police/PoliceState.h"
#include "scenes/police/PoliceScene.h"

namespace cr {
namespace {

constexpr float kDt = 1.f / 60;

struct ChaseWorld {
    World world;
    MGameController* gc = nullptr;

    ChaseWorld(int spawnPoints, bool chase) {
        Debug::SetEnabled(false);
        TemplateStore::Register("Tommy", [](Entity& e) { e.tag = "Player"; });
        TemplateStore::Register("TommyCarDriver", [](Entity&) {});
        MGameManager::Instance().playerName = "Tommy";
        world.CreateEntity("Ground")->AddComponent<PlaneCollider>();
        world.BeginBuild();
        gc = world.CreateEntity("GameController")->AddComponent<MGameController>();
        for (int i = 0; i < 4; ++i)
            gc->playerSpawnPoint.push_back(world.CreateEntity("Start" + std::to_string(i)));
        world.EndBuild();

        // A ring of points 60 to 190 units out, like street corners around the player.
        std::vector<Vec3> points;
        for (int i = 0; i < spawnPoints; ++i) {
            float a = i * 2.399963f;  // golden angle: evenly spread
            float r = 60 + 130 * static_cast<float>(i) / static_cast<float>(spawnPoints);
            points.push_back({r * std::cos(a), 0, r * std::sin(a)});
        }
        BuildPoliceController(world, *gc, points);
        if (chase) {
            CheatKills(13);
            for (int f = 0; f < 60 * 40 && PoliceState().cars < 5; ++f) world.Step(kDt);
        }
    }
    ~ChaseWorld() { Debug::SetEnabled(true); }
};

void BM_Frame(benchmark::State& state) {
    const bool chase = state.range(1) != 0;
    ChaseWorld w(static_cast<int>(state.range(0)), chase);
    if (chase && PoliceState().cars < 5) state.SkipWithError("the chase did not reach five cars");
    for (auto _ : state) w.world.Step(kDt);
    state.counters["policeCars"] = PoliceState().cars;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)
    ->ArgNames({"spawnPoints", "chase"})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Args({512, 0})
    ->Args({512, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
