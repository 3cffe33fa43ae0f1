// Building the city from its map: lanes, colliders, places and spawn points, and the navigation
// mesh loaded from its cache (baked once before timing).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"

namespace cr {
namespace {

std::string MapPath() {
    const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
    return std::string(src ? src : CITYRUSH_BENCH_SOURCE_DIR) + "/data/city.map";
}

void BM_BuildCity(benchmark::State& state) {
    const std::string cache = (std::filesystem::temp_directory_path() / "cityrush-bench-city.navmesh").string();
    CityOptions options;
    options.navCachePath = cache;
    {
        World warm;
        if (!BuildCity(warm, MapPath(), options)) {
            state.SkipWithError("the city map did not build");
            return;
        }
    }
    double nav = 0;
    size_t colliders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        City* city = BuildCity(*world, MapPath(), options);
        world->System<PhysicsWorld>().SyncTransforms();  // every collider in the physics world
        benchmark::DoNotOptimize(city);
        nav += city->stats.navMs;
        colliders = city->stats.colliders;
        state.PauseTiming();  // tearing the world down is not part of the build
        world.reset();
        state.ResumeTiming();
    }
    state.counters["nav_ms"] = nav / double(state.iterations());
    state.counters["colliders"] = double(colliders);
}
BENCHMARK(BM_BuildCity)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace cr
