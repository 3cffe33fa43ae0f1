// The open world's spawner set-up: full pools that leave the counters alone, and spawners that
// search the city's spawn point layers.
#include "platform/graphics/Camera.h"
#include "scenes/spawners/VehicleSpawners.h"
#include "tests/spawners/SpawnerWorld.h"
#include "traffic/GameplayPerformance.h"
#include "traffic/MPlayerCarSpawner.h"

namespace cr::test {
namespace {

class SpawnerSceneTest : public SpawnerWorld {};

TEST_F(SpawnerSceneTest, PoolsWaitSwitchedOffAndTheSpawnersTakeFromThem) {
    world.CreateEntity("MainCamera")->AddComponent<Camera>();
    Entity* ground = world.CreateEntity("Ground");  // craft left standing would fall away without it
    ground->node().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    gc->spawnedPlayerCars = 2;  // two parked by hand
    VehicleSpawnerOptions options;
    VehicleSpawners built = BuildVehicleSpawners(world, *gc, nullptr, options);
    ASSERT_TRUE(built.cars && built.helis && built.jetPacks && built.performance);
    EXPECT_EQ(built.performance->allCamera.size(), 1u);

    const std::pair<NodeRef, int> pools[] = {{gc->playerCarPool, options.poolCars},
                                             {gc->heliPool, options.poolHelis},
                                             {gc->jetPackCarPool, options.poolJetPacks}};
    for (const auto& [pool, size] : pools) {
        ASSERT_EQ(int(pool->childCount()), size);
        for (Node* n : pool->children()) EXPECT_FALSE(n->entity().activeSelf());
    }
    Point({8, 0, 0}, CityLayers::kCarSpawnPoint);
    Point({0, 0, 30}, CityLayers::kHeliSpawnPoint);
    Point({-8, 0, 0}, CityLayers::kJetpackSpawnPoint);
    Run(14);  // past the first placements and the poolers' 12 s
    EXPECT_EQ(gc->spawnedPlayerCars, 3);  // the car reserved its point: one car only
    EXPECT_EQ(built.cars->playerSpawnedCars.size(), 1u);
    EXPECT_EQ(int(gc->playerCarPool->childCount()), options.poolCars - 1);
    EXPECT_EQ(built.helis->heliSpawned.size(), 1u);  // so did the helicopter
    EXPECT_EQ(gc->spawnedHeliCount, 1);
    EXPECT_EQ(built.jetPacks->jetSpawned.size(), 1u);  // the jetpack reserved its point
    EXPECT_EQ(gc->spawnedJetPacks, 1);
}

}  // namespace
}  // namespace cr::test
