// The spawners on the shipped city: cars come out onto the city's own car spawn points around
// the player and go back when he leaves.
#include <cstdlib>
#include <set>

#include "platform/log/Debug.h"
#include "scenes/spawners/VehicleSpawners.h"
#include "tests/spawners/SpawnerWorld.h"
#include "traffic/MPlayerCarSpawner.h"

namespace cr::test {
namespace {

// Builds the city from its map file, puts the player on its first car spawn point and lets the car
// spawner place vehicles there. It then moves the player far away and expects the list to empty
// and the pool to fill up again.
class CitySpawnersTest : public SpawnerWorld {};

TEST_F(CitySpawnersTest, CarsStandOnTheCitysFreeCarSpawnPointsNearThePlayer) {
    const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
    CityOptions options;
    options.buildNavMesh = false;
    City* city = BuildCity(world, std::string(src ? src : ".") + "/data/city.map", options);
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(city->carSpawnPoints.empty());
    const Vec3 start = city->carSpawnPoints.front()->node().position();
    player->node().SetPosition(start);
    VehicleSpawnerOptions spawnerOptions;
    spawnerOptions.poolHelis = spawnerOptions.poolJetPacks = 0;
    VehicleSpawners built = BuildVehicleSpawners(world, *gc, city, spawnerOptions);

    // Counts only points at least 2 inside the radius, so one on the very edge, which the search
    // may or may not find, cannot raise the minimum expected below.
    size_t near = 0;
    for (const Ref<Entity>& p : city->carSpawnPoints)
        if (Distance(p->node().position(), start) < spawnerOptions.carRadius - 2) ++near;
    Run(2.1f);
    // A reference to the spawner's own list, not a copy: the check for emptiness after the player
    // leaves reads its current content.
    const auto& placed = built.cars->playerSpawnedCars;
    EXPECT_GE(placed.size(), std::min<size_t>(near, 4));
    EXPECT_LE(placed.size(), 4u);
    std::set<const Entity*> taken;
    for (const Ref<Entity>& car : placed) {
        const Entity* on = nullptr;
        for (const Ref<Entity>& p : city->carSpawnPoints)
            if (Distance(p->node().position(), car->node().position()) < 1e-3f) on = p.get();
        ASSERT_NE(on, nullptr) << car->name << " is not on a car spawn point";
        EXPECT_TRUE(taken.insert(on).second) << "two cars on one point";
    }

    player->node().SetPosition(start + Vec3{0, 0, 5000});
    Run(1.05f);
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(int(gc->playerCarPool->childCount()), spawnerOptions.poolCars);
}

}  // namespace
}  // namespace cr::test
