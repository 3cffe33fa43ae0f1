// The traffic spawner's cost to the main thread, per frame, on the real city map with the real
// traffic vehicles, while the spawner drives round the city at 12 units a second (moved once a
// second, as the gameplay controller moves it), so vehicles are parked and respawned all along.
//
// Counted: the spawner's per-frame step (positions, far check, and in single-thread mode the
// respawn), its lane-scan task (single-thread mode), and the frame's dispatch of the worker's
// finishing steps. Not counted: the vehicles' own fixed steps and physics, which are the lane
// package's and the physics layer's. Frames are paced 2 ms apart so the worker has real time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"
#include "scenes/city/City.h"
#include "scenes/traffic/TrafficScene.h"
#include "traffic/TrafficState.h"

namespace cr {
namespace {

// Splits of the frame that belong to the spawner, timed with one stopwatch.
struct FrameClock {
    Stopwatch watch;
    int64_t mark = 0;
    int64_t spent = 0;  // ticks this frame
    void Start() { mark = watch.ElapsedTicks(); }
    void Stop() { spent += watch.ElapsedTicks() - mark; }
};

// Update runs in registration order: one of these before the spawner, one after it.
struct UpdateBefore final : Component {
    FrameClock* clock = nullptr;
    void Update() override {
        clock->spent = 0;
        clock->Start();
    }
};
struct UpdateAfter final : Component {
    FrameClock* clock = nullptr;
    void Update() override { clock->Stop(); }
};
// The spawner's lane-scan task runs between the systems' AfterUpdate and LateUpdate.
struct LateFirst final : Component {
    FrameClock* clock = nullptr;
    void LateUpdate() override { clock->Stop(); }
};
// The dispatch runs between the systems' AfterLateUpdate and FrameEnd.
struct DispatchTimer final : EngineSystem {
    explicit DispatchTimer(World&) {}
    FrameClock* clock = nullptr;
    void AfterUpdate() override { clock->Start(); }
    void AfterLateUpdate() override { clock->Start(); }
    void FrameEnd() override { clock->Stop(); }
};

void SpawnerFrame(benchmark::State& state, int vehicles, bool worker) {
    World world;
    CityOptions options;
    options.colliders = false;
    options.buildNavMesh = false;
    City* city = BuildCity(world, std::string(CITYRUSH_DATA_DIR) + "/city.map", options);
    if (!city) {
        state.SkipWithError("no city");
        return;
    }
    FrameClock clock;
    world.CreateEntity("TimerBefore")->AddComponent<UpdateBefore>()->clock = &clock;
    TrafficSceneOptions o;
    o.amount = o.totalAmountOfCars = vehicles;
    o.disableMultiThreading = !worker;
    MTSTrafficSpawner* spawner = BuildTrafficSpawner(world, *city, o);
    world.CreateEntity("TimerAfter")->AddComponent<UpdateAfter>()->clock = &clock;
    world.CreateEntity("TimerLate")->AddComponent<LateFirst>()->clock = &clock;
    world.System<DispatchTimer>().clock = &clock;

    const Vec2 mid = (city->info.min + city->info.max) * 0.5f;
    const float kRadius = 250.f, kSpeed = 12.f, kDt = 1.f / 60;
    float angle = 0, sinceMove = 0;
    auto frame = [&] {
        angle += kSpeed * kDt / kRadius;
        sinceMove += kDt;
        if (sinceMove > 1.f) {
            sinceMove = 0;
            spawner->node().SetPosition({mid.x + std::cos(angle) * kRadius, 0, mid.y + std::sin(angle) * kRadius});
        }
        world.Step(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    for (int i = 0; i < 600 + 4 * vehicles; ++i) frame();  // the pool is built and the ring fills

    std::vector<double> samples;
    const uint64_t respawnsBefore = spawner->respawns();
    double onRoad = 0;
    for (auto _ : state) {
        frame();
        const double seconds = double(clock.spent) / Stopwatch::kTicksPerSecond;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e3);
        onRoad += TrafficState(*spawner).onRoad;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[samples.size() * 99 / 100];
    state.counters["onRoad"] = onRoad / double(samples.size());
    state.counters["respawns"] = double(spawner->respawns() - respawnsBefore);
    state.counters["worker"] = spawner->threadsCount;
}

void BM_Spawner50Worker(benchmark::State& s) { SpawnerFrame(s, 50, true); }
void BM_Spawner50SingleThread(benchmark::State& s) { SpawnerFrame(s, 50, false); }
void BM_Spawner500Worker(benchmark::State& s) { SpawnerFrame(s, 500, true); }
void BM_Spawner500SingleThread(benchmark::State& s) { SpawnerFrame(s, 500, false); }

BENCHMARK(BM_Spawner50Worker)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Spawner50SingleThread)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Spawner500Worker)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Spawner500SingleThread)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
