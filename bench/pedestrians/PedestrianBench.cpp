// One whole frame of the city (with its colliders) and N walkers on the sidewalks round a player
// who walks along at 1.5 units a second; the walkers' spawner steps them on the main thread.
// N = 0 is the empty city, so the difference is what the walkers cost: their lane steps,
// kinematic bodies, animation and the spawner's far check and respawns.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/pedestrians/Pedestrians.h"

namespace cr {
namespace {

void WalkersFrame(benchmark::State& state) {
    World world;
    CityOptions options;
    options.buildNavMesh = false;
    City* city = BuildCity(world, std::string(CITYRUSH_DATA_DIR) + "/city.map", options);
    if (!city) {
        state.SkipWithError("no city");
        return;
    }
    Entity* player = world.CreateEntity("Tommy");
    player->tag = "Player";
    Vec3 at = city->info.startPoints.front();
    player->node().SetPosition(at);
    PedestrianSceneOptions o;
    o.amount = int(state.range(0));
    o.disableMultiThreading = true;
    BuildPedestrians(world, *city, o);
    constexpr float kDt = 1.f / 60;
    for (int i = 0; i < 600; ++i) world.Step(kDt);  // the ring fills
    for (auto _ : state) {
        at.x += 1.5f * kDt;
        player->node().SetPosition(at);
        world.Step(kDt);
    }
}
BENCHMARK(WalkersFrame)->Arg(0)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
