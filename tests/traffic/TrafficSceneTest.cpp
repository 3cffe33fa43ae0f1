// The open world's traffic on the real city: the spawner with its scene values and the real
// traffic vehicles, moved by the gameplay controller, keeps the ring round the player full
// wherever he goes; and the console's view of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "support/RealTime.h"
#include "scenes/city/City.h"
#include "scenes/traffic/TrafficCars.h"
#include "scenes/traffic/TrafficScene.h"
#include "traffic/TrafficState.h"

namespace cr {
namespace {

// Builds the city from its map with the gameplay controller and the traffic spawner in one World,
// so the tests can move the player and watch the vehicles follow. The controller carries the
// spawner to the player about once a second, and the spawner parks and respawns its slots around
// that point. Tests that depend only on game time call world.Step; those that wait on respawns use
// Play, because a worker thread may be doing that work in real time.
class TrafficInTheCity : public ::testing::Test {
protected:
    World world;
    City* city = nullptr;
    MGameController* gc = nullptr;
    MTSTrafficSpawner* spawner = nullptr;

    void SetUp() override {
        // The template name must equal the playerName set below. Both are in place before the
        // controller is created.
        TemplateStore::Register("Tommy", [](Entity& e) { e.tag = "Player"; });
        TemplateStore::Register("TommyCarDriver", [](Entity&) {});
        MGameManager::Instance().playerName = "Tommy";
        const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
        CityOptions options;
        options.colliders = false;
        options.buildNavMesh = false;
        city = BuildCity(world, std::string(src ? src : ".") + "/data/city.map", options);
        ASSERT_NE(city, nullptr);
        // Spawn points are added after the controller component exists, so this happens inside the
        // build bracket. The player must exist as soon as EndBuild returns, before a frame has
        // run.
        world.BeginBuild();
        gc = world.CreateEntity("GameController")->AddComponent<MGameController>();
        for (auto& start : city->startPoints) gc->playerSpawnPoint.push_back(start.get());
        spawner = BuildTrafficSpawner(world, *city);
        world.EndBuild();
        ASSERT_TRUE(gc->player);
    }

    /// Frames a millisecond of real time apart (the worker keeps real time) until `done`.
    bool Play(const std::function<bool()>& done, double realSeconds) {
        // Returns true once `done` holds and false when the time runs out. A predicate that is
        // never true simply plays for that long.
        return test::StepUntilReal(world, 1.f / 60, done, realSeconds);
    }
};

TEST_F(TrafficInTheCity, TheSpawnerHasTheOpenWorldsValuesAndFollowsThePlayer) {
    EXPECT_EQ(gc->trafficSpawner.get(), spawner);
    EXPECT_EQ(spawner->amount, 50);
    EXPECT_EQ(spawner->totalAmountOfCars, 50);
    // Limits are stored squared: 10 units gives 100 and 290 gives 84100.
    EXPECT_FLOAT_EQ(spawner->maxDistanceSQRMin, 10.f * 10.f);
    EXPECT_FLOAT_EQ(spawner->maxDistanceSQRMax, 290.f * 290.f);
    EXPECT_EQ(spawner->manager.get(), city->lanes.get());
    ASSERT_EQ(spawner->cars.size(), TrafficVehicleTemplateNames().size());
    // The pool is built on the spawner's first frame, so there are no slots to inspect before this
    // step.
    world.Step(1.f / 60);
    ASSERT_EQ(spawner->trafficCars.size(), 50u);
    int bikes = 0;
    for (auto& slot : spawner->trafficCars) {
        TrafficCarAI* v = slot.load();
        bikes += v->vehicleType == VehicleType::Bike;
        Rigidbody* body = v->entity().GetComponentInChildren<Rigidbody>(true);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic()) << "carried along its lane, not simulated";
        EXPECT_EQ(v->entity().tag, "TrafficCar");
    }
    EXPECT_GE(bikes, 6);

    const Vec3 to = gc->player->position() + Vec3{120, 0, -80};
    gc->player->SetPosition(to);
    // 70 frames are about 1.17 s of game time.
    for (int i = 0; i < 70; ++i) world.Step(1.f / 60);  // past the controller's one-second tick
    EXPECT_NEAR(spawner->node().position().x, to.x, 1e-3f);
    EXPECT_NEAR(spawner->node().position().z, to.z, 1e-3f);
    EXPECT_FLOAT_EQ(spawner->node().position().y, 0.f) << "it keeps its own height";
}

TEST_F(TrafficInTheCity, TheRingRoundThePlayerFillsWhereverHeGoes) {
    // Two dealers across the city from each other, then back to the start. After a jump the
    // ring refills at the respawn rate, a couple of seconds.
    std::vector<Vec3> places;
    for (auto& [name, at] : city->info.dealers)
        if (places.size() < 2) places.push_back(at);
    places.push_back(city->info.startPoints.front());
    // Fails here if the city lists fewer than two dealers.
    ASSERT_EQ(places.size(), 3u);
    // The parking limit is 1.2 times the squared outer radius: 1.2 * 84100 = 100920, whose root is
    // about 317.7 units.
    const float park = std::sqrt(1.2f) * 290.f;
    for (const Vec3& place : places) {
        gc->player->SetPosition(place);
        // Counts slots that are both unflagged and close. The flag alone would mislead just after
        // a jump, when vehicles round the old place have not been parked yet.
        auto near = [&] {
            int n = 0;
            const Vec3 p = gc->player->position();
            for (size_t i = 0; i < spawner->trafficCars.size(); ++i)
                if (!spawner->trafficCarsFarIndexes[i] && Distance(spawner->trafficCarsTransform[i]->position(), p) < park)
                    ++n;
            return n;
        };
        EXPECT_TRUE(Play([&] { return near() >= 40; }, 20)) << "only " << near() << " near " << place.x << "," << place.z;
        // Those on the road drive.
        uint64_t steps = 0;
        // Steps are summed over the whole pool, so the 200 required below is a total and not a
        // figure per vehicle.
        for (auto& slot : spawner->trafficCars) steps += slot.load()->movingSteps();
        Play([] { return false; }, 0.3);
        uint64_t later = 0;
        for (auto& slot : spawner->trafficCars) later += slot.load()->movingSteps();
        EXPECT_GT(later, steps + 200);

        const TrafficStateInfo state = TrafficState();
        // Each slot counts in exactly one of the three conditions, so they must add up to the pool
        // size.
        EXPECT_EQ(state.onRoad + state.far + state.taken, state.slots);
        EXPECT_EQ(state.workerThread, spawner->threadsCount == 1);
        EXPECT_LE(state.farthest, park + 2.f);
        ASSERT_TRUE(state.hasNearest);
        EXPECT_LT(state.nearestDistance, 150.f);
    }
}

TEST_F(TrafficInTheCity, TheConsoleSeesOneLineOfJson) {
    world.Step(1.f / 60);
    const TrafficStateInfo state = TrafficState();
    ASSERT_TRUE(state.present);
    // parse throws on malformed text or trailing content, which fails the test.
    const nlohmann::json j = nlohmann::json::parse(state.ToJson());
    for (const char* key : {"slots", "onRoad", "far", "taken", "amount", "workerThread", "farthest", "nearest"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["slots"].get<int>(), 50);
    EXPECT_EQ(j["onRoad"].get<int>() + j["far"].get<int>() + j["taken"].get<int>(), 50);
    EXPECT_EQ(j["amount"].get<int>(), 50);
    const auto& nearest = j["nearest"];
    ASSERT_TRUE(nearest.is_object());
    EXPECT_EQ(nearest["name"].get<std::string>(), state.nearestName);
    ASSERT_EQ(nearest["position"].size(), 3u);
    const Vec3 p{nearest["position"][0].get<float>(), nearest["position"][1].get<float>(), nearest["position"][2].get<float>()};
    // The distance is measured from the player. No frame runs after the snapshot, so he still
    // stands where it was taken.
    EXPECT_NEAR(Distance(p, gc->player->position()), nearest["distance"].get<float>(), 0.05f);

    // Every vehicle parked: nothing on the road, no nearest.
    spawner->node().SetPosition({5000, 0, 5000});
    gc->trafficSpawner = nullptr;  // the controller would move it back
    // Parking takes some frames, so this polls for up to 10 s; the expectation below gives the
    // verdict.
    Play([&] { return TrafficState().onRoad == 0; }, 10);
    EXPECT_EQ(nlohmann::json::parse(TrafficState().ToJson())["nearest"], nullptr);
}

}  // namespace
}  // namespace cr
