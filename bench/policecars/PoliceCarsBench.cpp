// What police cars and officers cost per frame: a flat square with a navigation mesh, and
// either N police cars chasing a player who runs round a 60-unit circle (he counts as flying,
// so they never stop), or N officers on foot around a player standing still, shooting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "platform/vehicle/CarController.h"
#include "police/MPoliceCar.h"
#include "police/MPoliceMan.h"
#include "scenes/policecars/PoliceTemplates.h"

namespace cr {
namespace {

constexpr float kDt = 1.f / 60;

// Each benchmark run builds a fresh field. The log switch, template registry and player name are
// global, so they outlive it; the destructor turns only the log back on.
struct PoliceField {
    World world;
    MGameController* gc = nullptr;
    PoliceTemplates templates;

    PoliceField() {
        Debug::SetEnabled(false);
        TemplateStore::Register("Tommy", [](Entity& e) {
            e.tag = "Player";
            // Officers shoot at him for the whole measurement, so he must not die part way.
            e.AddComponent<Health>()->invincible = true;
            e.AddComponent<CharacterLocomotion>();
        });
        TemplateStore::Register("TommyCarDriver", [](Entity& e) { e.SetActive(false); });
        MGameManager::Instance().playerName = "Tommy";
        NavMeshBuildInput in;
        // Reaches 200 units from the origin each way, so the player's circle at 60 and the
        // outermost cars at 110 lie inside it.
        in.AddRect(-200, -200, 200, 200, 0, NavArea::Walkable);
        NavMeshSettings s;
        s.cellSize = 0.5f;
        s.tileSize = 100;
        world.System<NavigationSystem>().SetNavMesh(NavMeshData::Build(in, s));
        world.CreateEntity("Ground")->AddComponent<PlaneCollider>();
        world.BeginBuild();
        gc = world.CreateEntity("GameController")->AddComponent<MGameController>();
        // No start point is moved, so all four coincide and it makes no difference which one is
        // used.
        for (int i = 0; i < 4; ++i)
            gc->playerSpawnPoint.push_back(world.CreateEntity("Start" + std::to_string(i)));
        gc->policeDriverPool = &world.CreateEntity("PoliceDriverPool")->node();
        world.EndBuild();
        templates = UsePoliceTemplates(*gc);
    }
    ~PoliceField() { Debug::SetEnabled(true); }

    // Point i of n spread evenly round the origin; n must not be zero. Ring(1, 4, 80) is a quarter
    // turn, about (0, 0, 80).
    static Vec3 Ring(int i, int n, float radius) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        return {radius * std::cos(a), 0, radius * std::sin(a)};
    }
    void Run(float seconds) {
        for (int f = 0; f < static_cast<int>(seconds / kDt); ++f) world.Step(kDt);
    }
};

void BM_ChasingCars(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PoliceField field;
    field.gc->isPlayerFlying = true;
    for (int i = 0; i < n; ++i) {
        // The radius cycles through 80, 90, 100 and 110, so neighbouring cars start at different
        // distances: car 5 gets 90.
        Vec3 at = PoliceField::Ring(i, n, 80 + 10.f * static_cast<float>(i % 4));
        // A car at (80, 0, 0) gets atan2(-80, 0), a yaw of -90 degrees, which turns it towards the
        // centre.
        float yaw = std::atan2(-at.x, -at.z) * kRad2Deg;  // facing the player
        field.world.Instantiate(field.templates.car, at, Quat::Euler(0, yaw, 0));
    }
    Node& player = *field.gc->player;
    float angle = 0;
    // Warm-up and measurement share this step, so the player does not jump between them. He moves
    // 0.25 units before each world step, and a lap takes about 25 seconds.
    auto frame = [&] {
        angle += 15.f / 60.f * kDt;  // 15 units per second round the circle
        player.SetPosition({60 * std::cos(angle), 0, 60 * std::sin(angle)});
        field.world.Step(kDt);
    };
    for (int f = 0; f < 180; ++f) frame();
    // Once skipped, the timed loop runs no iterations, but the code below it still executes.
    if (MPoliceCar::ChasingCount() != n) state.SkipWithError("not every car is chasing");
    for (auto _ : state) frame();
    state.counters["chasing"] = MPoliceCar::ChasingCount();
    // A single reading per car after the last frame, not an average over the run.
    float kmh = 0;
    for (MPoliceCar* car : field.world.FindObjectsOfType<MPoliceCar>()) kmh += car->carPhysicsController->speed();
    state.counters["meanKmh"] = kmh / static_cast<float>(n);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChasingCars)->ArgName("cars")->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_OfficersShooting(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PoliceField field;
    for (int i = 0; i < n; ++i) {
        // Rings at 12, 18 and 24 units by turns.
        Vec3 at = PoliceField::Ring(i, n, 12 + static_cast<float>(i % 3) * 6);
        Entity* e = field.world.Instantiate(field.templates.officer, at);
        e->GetComponent<MPoliceMan>()->PoliceDriver(at);
    }
    field.Run(2);
    if (MPoliceMan::OnFootCount() != n) state.SkipWithError("not every officer is out");
    for (auto _ : state) field.world.Step(kDt);
    // Counted again after the loop, so officers lost during the measurement would show as a number
    // below n.
    state.counters["officers"] = MPoliceMan::OnFootCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfficersShooting)->ArgName("officers")->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
