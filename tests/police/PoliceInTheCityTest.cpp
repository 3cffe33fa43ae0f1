// The police over the city's own spawn points: the chase brings cars from the street corners
// around the player's start.
#include <gtest/gtest.h>

#include "PoliceFixture.h"
#include "scenes/city/City.h"

namespace cr::test {
namespace {

std::string CityMap() {
    // Without the variable the map is looked up relative to the working directory.
    const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
    return std::string(src ? src : ".") + "/data/city.map";
}

class PoliceInTheCity : public PoliceWorld {
protected:
    City* city = nullptr;
    // Called at the end of Build, when the gameplay controller and player already exist. It swaps
    // the fixture's spawn points for the city's and then moves the player to the first start
    // point, where the chase will be centred.
    void BuildPolice() override {
        CityOptions co;
        co.buildNavMesh = false;
        city = BuildCity(world, CityMap(), co);
        ASSERT_NE(city, nullptr);
        ASSERT_TRUE(city->policeSpawnPointsRoot);
        police = BuildPoliceController(world, *gc, *city->policeSpawnPointsRoot.get(), options);
        player->node().SetPosition(city->startPoints[0]->node().position());
    }
};

TEST_F(PoliceInTheCity, CarsComeFromTheCitysPoliceSpawnPoints) {
    ASSERT_FALSE(city->policeSpawnPointsRoot->activeSelf());
    KillAndWaitForCheck(6);
    EXPECT_TRUE(city->policeSpawnPointsRoot->activeSelf());
    // Six kills give two stars, and one car comes per five-second pass, so two passes are needed.
    Run(10.1);
    std::vector<Entity*> cars = LiveCars();
    ASSERT_EQ(cars.size(), 2u);
    const Vec3 at = player->node().position();
    for (Entity* car : cars) {
        bool onAPoint = false;
        // The comparison is exact: a car must stand precisely on one of the points.
        for (auto& p : city->policeSpawnPoints)
            onAPoint |= p->node().position() == car->node().position();
        EXPECT_TRUE(onAPoint) << car->node().position().x << ", " << car->node().position().z;
        float d = Distance(car->node().position(), at);
        EXPECT_GT(d, MPoliceController::kMinSpawnDistance);
        EXPECT_LE(d, controller().spawnRadius + 2);
    }

    // Index 1 holds the two-star distance, measured from the chase's centre at the player's start;
    // 5 more puts him outside it.
    player->node().SetPosition(at + Vec3{0, 0, options.escapeDistance[1] + 5});
    Run(5.1);
    EXPECT_FALSE(PoliceState().active);
    EXPECT_FALSE(city->policeSpawnPointsRoot->activeSelf());
    EXPECT_EQ(PoliceState().cars, 0);
}

}  // namespace
}  // namespace cr::test
