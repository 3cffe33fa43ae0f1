// Parked vehicles come out of the pools onto spawn points near the player and go back once the
// player is far from them.
#include <algorithm>

#include "scenes/ground/GroundVehicles.h"
#include "scenes/vehicles/VehicleScene.h"
#include "tests/spawners/SpawnerWorld.h"
#include "traffic/MPlayerCarSpawner.h"
#include "vehicles/CarDriveSource.h"

namespace cr::test {
namespace {

// Drives the spawners on a bare scene by moving the player and stepping the world, then compares
// the counters on gc, the spawner's own list, and the pool's children. The passes run on timers,
// so the length of a Run decides how many of them take place, and RunUntil limits the wait for the
// next one. Moving the player away sends vehicles back, and bringing him back allows another trip.
// Tests that loop over cases share one world, so they must remove what they built and set the
// counter anew.
class CarSpawnerTest : public SpawnerWorld {
protected:
    template <class S = MPlayerCarSpawner>
    S* Spawner(int layer = CityLayers::kCarSpawnPoint, float radius = 50) {
        auto* s = world.CreateEntity("Spawners")->AddComponent<S>();
        s->radius = radius;
        // Despite its name, the mask selects the layer that is searched: a point on another layer
        // is not used.
        s->ignoreMask = Physics::LayerBit(layer);
        return s;
    }
    static int ActiveCount(const std::vector<Entity*>& vehicles) {
        return int(std::count_if(vehicles.begin(), vehicles.end(), [](Entity* v) { return v->activeSelf(); }));
    }
};

TEST_F(CarSpawnerTest, OnePassPlacesWhileTheCounterAllowsAtTheNearestPoints) {
    struct Case {
        int points, poolCars, counter;
        int placed;  // by the first pass, at the nearest points
    };
    const Case cases[] = {
        {7, 10, 0, 4},  // stops once the counter is above 3
        {2, 10, 1, 2},  // one per point
        {3, 1, 0, 1},   // the pool runs dry
        {0, 10, 0, 0},  // nothing near
        {3, 10, 4, 0},  // counter already above 3
    };
    // The counter is tested before each placement and may still be 3 then: from 0, placements
    // happen at 0, 1, 2 and 3, which makes four.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.poolCars << " cars, counter " << c.counter);
        gc->spawnedPlayerCars = c.counter;
        std::vector<Entity*> scenery;
        std::vector<SphereCollider*> points;
        // Listed farthest first, so that the order used is the query's (nearest first).
        for (int i = c.points - 1; i >= 0; --i) {
            // Inserting at the front leaves points[0] the nearest although it is created last.
            // Each point has its own place and yaw, for example x 18 and 60 degrees for i = 2, so
            // a vehicle on the wrong point shows up below.
            points.insert(points.begin(), Point({float(10 + 4 * i), 0, 0}, CityLayers::kCarSpawnPoint, 30.f * i));
            scenery.push_back(&points.front()->entity());
        }
        scenery.push_back(&Point({90, 0, 0})->entity());                                  // beyond the radius
        scenery.push_back(&Point({0, 0, 12}, CityLayers::kHeliSpawnPoint)->entity());  // not searched
        std::vector<Entity*> cars = PooledCars(c.poolCars);
        auto* s = Spawner();
        scenery.push_back(&s->entity());
        // Time for one pass only: a second would take the row with two points and counter 1 from 3
        // to 4.
        Run(2.1f);
        EXPECT_EQ(ActiveCount(cars), c.placed);
        // Fatal on a mismatch, because the loop below indexes the list up to c.placed.
        ASSERT_EQ(int(s->playerSpawnedCars.size()), c.placed);
        EXPECT_EQ(gc->spawnedPlayerCars, c.counter + c.placed);
        EXPECT_EQ(int(gc->playerCarPool->childCount()), c.poolCars - c.placed);
        for (int i = 0; i < c.placed; ++i) {
            Entity& v = *s->playerSpawnedCars[size_t(i)];
            const Node& at = points[size_t(i)]->node();
            EXPECT_EQ(v.node().parent(), nullptr);
            EXPECT_LT(Distance(v.node().position(), at.position()), 1e-3f);
            EXPECT_LT(Angle(v.node().forward(), at.forward()), 0.5f);
        }
        // Points, spawner and cars left over would take part in the next case, since the world is
        // the same.
        for (Entity* e : scenery) world.Destroy(e);
        for (Entity* v : cars) world.Destroy(v);
        Run(0.1f);
    }
}

TEST_F(CarSpawnerTest, UnreservedPointsAreUsedAgainUntilTheCounterIsAboveThree) {
    Point({10, 0, 0});
    Point({14, 0, 0});
    std::vector<Entity*> cars = PooledCars(10);
    gc->spawnedPlayerCars = 1;
    auto* s = Spawner();
    Run(2.1f);
    EXPECT_EQ(gc->spawnedPlayerCars, 3);
    // The counter is 3, not yet above 3, so this pass places one more car and stops at 4, although
    // both points are found.
    Run(2.0f);  // these cars reserve nothing: the same points are found again
    EXPECT_EQ(gc->spawnedPlayerCars, 4);
    EXPECT_EQ(s->playerSpawnedCars.size(), 3u);
    Run(4.0f);
    EXPECT_EQ(ActiveCount(cars), 3);
}

TEST_F(CarSpawnerTest, FarVehiclesGoBackToThePoolSideBySideInOnePass) {
    for (int i = 0; i < 3; ++i) Point({float(10 + 4 * i), 0, 0});
    std::vector<Entity*> cars = PooledCars(3);
    auto* s = Spawner();
    Run(2.1f);
    ASSERT_EQ(s->playerSpawnedCars.size(), 3u);
    Entity* nearest = s->playerSpawnedCars[0].get();
    // The player walks off: two neighbours in the list end up too far, the first one stays near.
    nearest->node().SetPosition({-45, 0, 0});
    // The car that was moved is now 5 from the player, while the others at x 14 and 18 are 54 and
    // 58 away, beyond the radius of 50. Being neighbours in the list, they also show that removing
    // one does not skip the next.
    player->node().SetPosition({-40, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return s->playerSpawnedCars.size() == 1; }, 1.1f));
    EXPECT_EQ(s->playerSpawnedCars[0].get(), nearest);
    EXPECT_EQ(gc->spawnedPlayerCars, 1);  // the poolers counted the two down
    for (Entity* v : cars) {
        if (v == nearest) continue;
        EXPECT_FALSE(v->activeSelf());
        EXPECT_EQ(v->node().parent(), gc->playerCarPool.get());
    }
}

TEST_F(CarSpawnerTest, TanksBikesAndMotorcyclesFromThePoolAreCountedBackWhenTheyGoBack) {
    Point({10, 0, 0});
    auto* s = Spawner();
    for (GroundVehicleKind kind : {GroundVehicleKind::Tank, GroundVehicleKind::ArmedTank, GroundVehicleKind::Bike,
                                   GroundVehicleKind::Motorcycle}) {
        SCOPED_TRACE(GroundVehicleKindName(kind));
        // Left behind after a ride, it went into the pool (parked by hand, it was never counted).
        Entity* v = BuildGroundVehicle(world, kind, {0, 0, 300}, 0);
        v->SetActive(false);
        v->node().SetParent(gc->playerCarPool.get(), true);
        // Zeroed after the switch-off, so that whatever this did to the counter is gone before the
        // trip is measured.
        gc->spawnedPlayerCars = 0;
        // The previous kind left the player at z 200, out of reach of the point.
        player->node().SetPosition({});
        ASSERT_TRUE(RunUntil([&] { return v->activeSelf(); }, 2.1f));
        EXPECT_EQ(gc->spawnedPlayerCars, 1);
        player->node().SetPosition({0, 0, 200});
        ASSERT_TRUE(RunUntil([&] { return !v->activeSelf(); }, 1.1f));
        EXPECT_EQ(gc->spawnedPlayerCars, 0) << "counted back: the next one can come out";
        EXPECT_TRUE(s->playerSpawnedCars.empty());
        // Otherwise this vehicle would wait in the same pool and could come out in place of the
        // next kind.
        world.Destroy(v);
        Run(0.1f);
    }
}

TEST_F(CarSpawnerTest, AVehicleTakenAgainSoonAfterItWentBackStaysInPlay) {
    Point({10, 0, 0});
    std::vector<Entity*> cars = PooledCars(1);
    auto* s = Spawner();
    Run(2.1f);
    ASSERT_TRUE(cars[0]->activeSelf());
    player->node().SetPosition({0, 0, 200});
    ASSERT_TRUE(RunUntil([&] { return !cars[0]->activeSelf(); }, 1.1f));
    player->node().SetPosition({});
    ASSERT_TRUE(RunUntil([&] { return cars[0]->activeSelf(); }, 2.1f));
    // Well past the pooler's 12 s re-filing of the first trip.
    Run(13);
    EXPECT_TRUE(cars[0]->activeSelf());
    // A late re-filing from the first trip would have put the car back under the pool. The pool
    // holds just this one car, so no other can hide the effect.
    EXPECT_EQ(cars[0]->node().parent(), nullptr);
    EXPECT_EQ(s->playerSpawnedCars.size(), 1u);
    EXPECT_EQ(gc->spawnedPlayerCars, 1);
}

TEST_F(CarSpawnerTest, ACarDriveSourceTakesThePointUntilTheCarIsSentBack) {
    SphereCollider* point = Point({10, 0, 0}, CityLayers::kCarSpawnPoint, 90);
    for (int i = 0; i < 2; ++i) {
        PlayerCarParams params;
        params.name = "PooledCar";
        Entity* car = BuildPlayerCar(world, params);
        ASSERT_NE(car, nullptr);
        ASSERT_NE(car->GetComponent<CarDriveSource>(), nullptr);
        car->SetActive(false);
        car->node().SetParent(gc->playerCarPool.get(), true);
    }
    Run(0.1f);
    gc->spawnedPlayerCars = 0;
    // Drops the calls still pending from switching the cars off by hand, leaving only those that
    // the trip itself causes.
    for (Node* n : gc->playerCarPool->children()) n->entity().GetComponent<MPooler>()->CancelInvoke();
    auto* s = Spawner();
    Run(2.1f);
    ASSERT_EQ(s->playerSpawnedCars.size(), 1u);
    EXPECT_FALSE(point->enabled());
    Run(2.0f);  // the taken point is not found again
    // A second car waits in the pool and the counter would allow it, so only the disabled point
    // collider holds it back.
    EXPECT_EQ(s->playerSpawnedCars.size(), 1u);
    EXPECT_EQ(gc->playerCarPool->childCount(), 1u);

    player->node().SetPosition({0, 0, -100});
    ASSERT_TRUE(RunUntil([&] { return s->playerSpawnedCars.empty(); }, 1.1f));
    EXPECT_TRUE(point->enabled());
    EXPECT_EQ(gc->playerCarPool->childCount(), 2u);
}

TEST_F(CarSpawnerTest, FlyingCraftGoBackToTheirOwnPools) {
    static constexpr PoolName kHeli = PoolName::HeliPool;
    Point({0, 0, 20}, CityLayers::kHeliSpawnPoint);
    Entity* heli = Pooled(gc->heliPool, "Heli", &kHeli);
    auto* s = Spawner<MHeliSpawner>(CityLayers::kHeliSpawnPoint);
    // Helicopters get a longer wait than cars, 4.1 s against 2.1 s, for their first placement.
    Run(4.1f);
    ASSERT_TRUE(heli->activeSelf());
    EXPECT_EQ(gc->spawnedHeliCount, 1);
    player->node().SetPosition({0, 0, -100});
    ASSERT_TRUE(RunUntil([&] { return !heli->activeSelf(); }, 2.1f));
    EXPECT_EQ(heli->node().parent(), gc->heliPool.get());
    EXPECT_TRUE(s->heliSpawned.empty());
    EXPECT_EQ(gc->spawnedHeliCount, 0);
}

TEST_F(CarSpawnerTest, FourJetPacksInAllHoweverOftenTheyGoBack) {
    for (int i = 0; i < 2; ++i) Point({float(5 + 3 * i), 0, 5}, CityLayers::kJetpackSpawnPoint);
    std::vector<Entity*> packs;
    // No pooler on these, so nothing on the vehicle itself counts spawnedJetPacks down when it
    // goes back.
    for (int i = 0; i < 6; ++i) packs.push_back(Pooled(gc->jetPackCarPool, "JetPack", nullptr));
    auto* s = Spawner<JetPackSpawner>(CityLayers::kJetpackSpawnPoint, 30);
    int placements = 0;
    for (int round = 0; round < 4; ++round) {
        player->node().SetPosition({});
        Run(3.05f);
        // The list is emptied at the end of each round, so its size here is what this round
        // placed.
        placements += int(s->jetSpawned.size());
        player->node().SetPosition({0, 0, 300});
        Run(2.05f);
        EXPECT_TRUE(s->jetSpawned.empty());
    }
    // Two points give two placements in each of the first two rounds. The counter then stands at 4
    // and is not lowered by returns, so the last two rounds add none even though all six packs are
    // back in the pool.
    EXPECT_EQ(placements, 4);
    EXPECT_EQ(gc->spawnedJetPacks, 4);
    EXPECT_EQ(gc->jetPackCarPool->childCount(), 6u);
}

}  // namespace
}  // namespace cr::test
