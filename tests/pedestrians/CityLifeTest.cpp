// The open world's two spawners together on the real city, both centred on the player: the
// traffic (moved by the gameplay controller) and the walkers (following him by themselves).
// Each fills its own ring and recycles its own strays, whatever the other's ring covers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/pedestrians/Pedestrians.h"
#include "scenes/traffic/TrafficScene.h"
#include "support/RealTime.h"

namespace cr {
namespace {

class CityLife : public ::testing::Test {
protected:
    World world;
    City* city = nullptr;
    MGameController* gc = nullptr;
    MTSTrafficSpawner* cars = nullptr;
    PedestrianScene walkers;

    void SetUp() override {
        TemplateStore::Register("Tommy", [](Entity& e) { e.tag = "Player"; });
        TemplateStore::Register("TommyCarDriver", [](Entity&) {});
        MGameManager::Instance().playerName = "Tommy";
        const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
        CityOptions options;
        options.colliders = false;
        options.buildNavMesh = false;
        city = BuildCity(world, std::string(src ? src : ".") + "/data/city.map", options);
        ASSERT_NE(city, nullptr);
        world.BeginBuild();
        gc = world.CreateEntity("GameController")->AddComponent<MGameController>();
        for (auto& start : city->startPoints) gc->playerSpawnPoint.push_back(start.get());
        cars = BuildTrafficSpawner(world, *city);
        walkers = BuildPedestrians(world, *city);
        world.EndBuild();
        ASSERT_TRUE(gc->player);
        ASSERT_NE(walkers.spawner, nullptr);
    }

    Vec3 player() const { return gc->player->position(); }
    bool Play(const std::function<bool()>& done, double realSeconds) {
        return test::StepUntilReal(world, 1.f / 60, done, realSeconds);
    }
    /// On-road vehicles of `s` within `radius` of the player, and the farthest one's distance.
    int Near(MTSTrafficSpawner& s, float radius, float* farthest = nullptr) const {
        int n = 0;
        if (farthest) *farthest = 0;
        for (size_t i = 0; i < s.trafficCars.size(); ++i) {
            if (!s.trafficCars[i].load() || s.trafficCarsFarIndexes[i]) continue;
            const float d = Distance(s.trafficCarsTransform[i]->position(), player());
            n += d <= radius;
            if (farthest) *farthest = std::max(*farthest, d);
        }
        return n;
    }
};

TEST_F(CityLife, BothRingsFillRoundThePlayerAndEachRecyclesItsOwnStrays) {
    // The walkers' ring is 10..170 units, parked beyond sqrt(1.2) x 170; the cars' 10..290.
    const float walkerPark = std::sqrt(1.2f) * 170.f;
    ASSERT_TRUE(Play([&] { return Near(*walkers.spawner, 170) >= 20 && Near(*cars, 290) >= 40; }, 20));
    EXPECT_EQ(walkers.spawner->threadsCount, 0) << "the city's one worker thread is the traffic's";

    // He moves 240 units: most walkers are now strays between their park distance and the
    // cars' outer radius, and new ones are wanted round him, inside the cars' ring.
    gc->player->SetPosition(player() + Vec3{0, 0, 240});
    std::vector<bool> carParked(cars->trafficCars.size(), false);
    const uint64_t walkerRespawns = walkers.spawner->respawns();
    int carsBornNear = 0;
    auto settled = [&] {
        for (size_t i = 0; i < cars->trafficCars.size(); ++i) {
            const bool far = cars->trafficCarsFarIndexes[i];
            if (far) carParked[i] = true;
            if (!far && carParked[i] && cars->trafficCars[i].load() &&
                Distance(cars->trafficCarsTransform[i]->position(), player()) < 170.f) {
                ++carsBornNear;
                carParked[i] = false;
            }
        }
        float farthestWalker = 0;
        const int near = Near(*walkers.spawner, 170, &farthestWalker);
        return near >= 20 && farthestWalker < walkerPark + 5 && carsBornNear >= 5;
    };
    const bool ok = Play(settled, 30);
    float farthestWalker = 0;
    const int near = Near(*walkers.spawner, 170, &farthestWalker);
    EXPECT_TRUE(ok) << near << " walkers within 170, the farthest at " << farthestWalker << ", "
                    << carsBornNear << " cars respawned within 170";
    EXPECT_GT(walkers.spawner->respawns(), walkerRespawns + 10);
}

}  // namespace
}  // namespace cr
