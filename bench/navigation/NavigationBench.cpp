// The city's navigation at full size: a 1 km x 1 km grid of roads round 400 blocks (about
// 360 buildings and 40 parks). Built from scratch on two threads, loaded from its baked file,
// queried, and 100 agents walking across it.
//   taskset -c 0,1 cr_navigation_bench            (two cores)
//   NAV_TILE=64 cr_navigation_bench                (another tile size, in cells)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/random/Random.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"
#include "tests/platform/navigation/TestCity.h"

using namespace cr;

namespace {

test::CityPlan BigCity() {
    test::CityPlan p;
    p.blocks = 20;  // 20 x 50 m + a road: 1010 m a side
    p.parkEvery = 9;
    return p;
}

const NavMeshBuildInput& CityInput() {
    static const NavMeshBuildInput input = test::MakeCity(BigCity());
    return input;
}

NavMeshSettings CitySettings(int threads) {
    NavMeshSettings s;
    s.maxThreads = threads;
    if (const char* t = std::getenv("NAV_TILE")) s.tileSize = std::atoi(t);
    return s;
}

std::string BakedPath() {
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("cityrush-bench-city-" + std::to_string(CitySettings(0).tileSize) + ".navmesh");
        NavMeshData::Build(CityInput(), CitySettings(0))->Save(p.string());
        return p.string();
    }();
    return path;
}

void BM_BuildCity(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    NavMeshStats stats;
    for (auto _ : state) {
        auto mesh = NavMeshData::Build(CityInput(), CitySettings(threads));
        stats = mesh->stats();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["tiles"] = stats.tileCount;
    state.counters["polygons"] = stats.polygonCount;
    state.counters["MB"] = static_cast<double>(stats.bytes) / (1 << 20);
    state.counters["threads"] = stats.threads;
}
BENCHMARK(BM_BuildCity)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadBakedCity(benchmark::State& state) {
    const std::string path = BakedPath();
    const uint64_t key = NavMeshData::Key(CityInput(), CitySettings(2));
    for (auto _ : state) {
        auto mesh = NavMeshData::Load(path, key);
        if (!mesh) state.SkipWithError("the baked file did not load");
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_LoadBakedCity)->Unit(benchmark::kMillisecond);

// What a scene start pays on a cache hit: hashing the city's geometry, then loading.
void BM_LoadOrBuildHit(benchmark::State& state) {
    const std::string path = BakedPath();
    for (auto _ : state) {
        NavMeshSource source;
        auto mesh = NavMeshData::LoadOrBuild(CityInput(), CitySettings(2), path, &source);
        if (source != NavMeshSource::CacheHit) state.SkipWithError("not a cache hit");
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_LoadOrBuildHit)->Unit(benchmark::kMillisecond);

struct CityWorld {
    World world;
    NavigationSystem& nav = world.System<NavigationSystem>();
    test::CityPlan plan = BigCity();
    Rng rng{11};
    CityWorld() { nav.SetNavMesh(NavMeshData::Load(BakedPath(), 0)); }
    Vec3 RandomSidewalk() {
        int i = rng.Range(0, plan.blocks), k = rng.Range(0, plan.blocks);
        Vec3 p = plan.SidewalkSouth(i, k);
        p.x += rng.Range(-15.f, 15.f);
        return p;
    }
};

void BM_CalculatePathAcrossTheCity(benchmark::State& state) {
    CityWorld c;
    const Vec3 from = c.plan.SidewalkSouth(0, 0), to = c.plan.SidewalkSouth(19, 19);
    NavMeshPath path;
    for (auto _ : state) {
        c.nav.CalculatePath(from, to, NavMesh::AllAreas, path);
        benchmark::DoNotOptimize(path);
    }
    state.counters["polygons"] = path.polygonCount;
    state.counters["metres"] = path.Length();
}
BENCHMARK(BM_CalculatePathAcrossTheCity)->Unit(benchmark::kMillisecond);

void BM_SamplePosition(benchmark::State& state) {
    CityWorld c;
    const float radius = static_cast<float>(state.range(0));
    NavMeshHit hit;
    for (auto _ : state) {
        bool found = c.nav.SamplePosition(c.RandomSidewalk() + Vec3{0, 0, 8}, hit, radius, 1);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SamplePosition)->Arg(2)->Arg(50)->Arg(350)->Unit(benchmark::kMicrosecond);

// A parked car carved out of the road and lifted again: the tile rebuilds, one frame each.
void BM_CarveAndLiftACar(benchmark::State& state) {
    CityWorld c;
    c.nav.carveBudgetMilliseconds = 1e6f;  // all of it in the frame, to time it whole
    Entity* e = c.world.CreateEntity("Car");
    e->node().SetPosition(c.plan.RoadSouth(7, 7) + Vec3{5, 0, 0});
    auto* car = e->AddComponent<NavMeshObstacle>();
    car->size = {2, 1.5f, 4.5f};
    car->center = {0, 0.75f, 0};
    car->carving = true;
    car->carvingTimeToStationary = 0;
    c.world.Step(1.f / 30);
    for (auto _ : state) {
        car->SetEnabled(true);
        c.world.Step(1.f / 30);
        if (!car->isCarved()) state.SkipWithError("not carved");
        car->SetEnabled(false);
        c.world.Step(1.f / 30);
    }
    state.counters["tilesPerCarve"] = static_cast<double>(c.nav.stats().tileRebuilds) / (2.0 * state.iterations());
}
BENCHMARK(BM_CarveAndLiftACar)->Unit(benchmark::kMicrosecond);

// 100 pedestrians walking between random sidewalks across the city; one frame of the world
// (the crowd, the long paths fed to it, the nodes written back). New destinations on arrival.
void BM_Crowd100Agents(benchmark::State& state) {
    CityWorld c;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        Entity* e = c.world.CreateEntity("Pedestrian");
        e->node().SetPosition(c.RandomSidewalk());
        auto* a = e->AddComponent<NavMeshAgent>();
        a->speed = 1.5f;
        agents.push_back(a);
    }
    for (auto* a : agents) a->SetDestination(c.RandomSidewalk());
    for (int i = 0; i < 120; ++i) c.world.Step(1.f / 30);  // paths searched, everyone walking
    for (auto _ : state) {
        c.world.Step(1.f / 30);
        state.PauseTiming();
        for (auto* a : agents)
            if (!a->hasPath() && !a->pathPending()) a->SetDestination(c.RandomSidewalk());
        state.ResumeTiming();
    }
    int walking = 0;
    for (auto* a : agents) walking += a->hasPath();
    state.counters["walking"] = walking;
    state.counters["searches"] = static_cast<double>(c.nav.stats().pathSearches);
}
BENCHMARK(BM_Crowd100Agents)->Unit(benchmark::kMicrosecond);

// The frame after 100 agents are all sent across the city at once: the path searches run up
// to their per-frame budget (pathIterationsPerFrame) and the rest wait with pathPending set.
void BM_Crowd100AgentsAllReplanning(benchmark::State& state) {
    CityWorld c;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        Entity* e = c.world.CreateEntity("Pedestrian");
        e->node().SetPosition(c.RandomSidewalk());
        agents.push_back(e->AddComponent<NavMeshAgent>());
    }
    c.world.Step(1.f / 30);
    int frames = 0, pending = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frames++ % 30 == 0)
            for (auto* a : agents) a->SetDestination(c.RandomSidewalk());
        state.ResumeTiming();
        c.world.Step(1.f / 30);
        pending = c.nav.stats().pendingPaths;
    }
    state.counters["pendingAfter"] = pending;
}
BENCHMARK(BM_Crowd100AgentsAllReplanning)->Unit(benchmark::kMicrosecond);

// A soak run rather than a speed goal: 100 walkers sent across the city past 100 parked,
// carved cars, ten minutes of game time. "arrived" should be 100.
void BM_HundredWalkersTenMinutes(benchmark::State& state) {
    for (auto _ : state) {
        CityWorld c;
        c.nav.carveBudgetMilliseconds = 1e6f;  // the same run on any machine
        for (int i = 0; i < 100; ++i) {
            Entity* e = c.world.CreateEntity("Car");
            e->node().SetPosition(c.plan.RoadSouth(c.rng.Range(0, 20), c.rng.Range(0, 20)));
            auto* o = e->AddComponent<NavMeshObstacle>();
            o->size = {2, 1.5f, 4.5f};
            o->center = {0, 0.75f, 0};
            o->carving = true;
        }
        std::vector<NavMeshAgent*> agents;
        std::vector<Vec3> goals;
        for (int i = 0; i < 100; ++i) {
            Entity* e = c.world.CreateEntity("Pedestrian");
            e->node().SetPosition(c.RandomSidewalk());
            auto* a = e->AddComponent<NavMeshAgent>();
            a->speed = c.rng.Range(2.f, 6.f);
            agents.push_back(a);
            goals.push_back(c.RandomSidewalk());
            a->SetDestination(goals.back());
        }
        for (int f = 0; f < 30 * 600; ++f) c.world.Step(1.f / 30);
        int arrived = 0;
        for (size_t i = 0; i < agents.size(); ++i) {
            Vec3 d = agents[i]->node().position() - goals[i];
            arrived += !agents[i]->hasPath() && std::sqrt(d.x * d.x + d.z * d.z) < 1.5f;
        }
        state.counters["arrived"] = arrived;
        state.counters["searches"] = static_cast<double>(c.nav.stats().pathSearches);
    }
}
BENCHMARK(BM_HundredWalkersTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
