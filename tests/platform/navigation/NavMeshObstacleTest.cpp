// Obstacles: carving a parked car out of the mesh and lifting the hole again, carving only
// what stands still, rotated boxes, agents walking round parked and moving obstacles, and a
// street full of cars carved within a few frames.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestWorld.h"
#include "platform/navigation/NavMesh.h"

using namespace cr;
using namespace cr::test;

namespace {

class NavObstacle : public ::testing::Test {
protected:
    NavWorld w;
    const CityPlan& plan = w.plan;
    Vec3 park = plan.BlockCenter(1, 1);  // open ground, 40 x 40

    /// A car-sized box obstacle standing on the ground at `at`, turned by `yaw`.
    NavMeshObstacle* Car(const Vec3& at, float yaw = 0, bool carve = true) {
        Entity* e = w.world.CreateEntity("Car");
        e->node().SetPosition(at);
        e->node().SetRotation(Quat::AngleAxis(yaw, Vec3::Up()));
        auto* o = e->AddComponent<NavMeshObstacle>();
        o->size = {2, 1.5f, 4.5f};
        o->center = {0, 0.75f, 0};
        o->carving = carve;
        return o;
    }
    bool Walkable(const Vec3& p) {
        NavMeshHit hit;
        return w.nav.SamplePosition(p, hit, 0.2f, NavMesh::AllAreas);
    }
    /// Inside the car's footprint (local box test), grown by `margin`.
    static bool InsideBox(const NavMeshObstacle& o, const Vec3& p, float margin) {
        Vec3 local = o.node().InverseTransformPoint(p) - o.center;
        return std::fabs(local.x) < o.size.x * 0.5f + margin && std::fabs(local.z) < o.size.z * 0.5f + margin;
    }
};

TEST_F(NavObstacle, ParkedCarIsCarvedOutAndLiftedWhenDisabled) {
    NavMeshObstacle* car = Car(park);
    EXPECT_TRUE(Walkable(park));
    // Stands still for carvingTimeToStationary (0.5 s), then the tiles are rebuilt.
    w.Run(0.3f);
    EXPECT_FALSE(car->isCarved());
    ASSERT_TRUE(w.RunUntil([&] { return car->isCarved(); }, 1));
    EXPECT_FALSE(Walkable(park));
    EXPECT_FALSE(Walkable(park + Vec3{0, 0, 2}));
    EXPECT_TRUE(Walkable(park + Vec3{2.5f, 0, 0}));   // beside it, past the agent clearance
    EXPECT_TRUE(Walkable(park + Vec3{0, 0, 4}));
    EXPECT_EQ(w.nav.stats().carvedObstacles, 1);
    EXPECT_GT(w.nav.stats().tileRebuilds, 0u);

    car->SetEnabled(false);
    w.world.Step(NavWorld::kFrame);
    EXPECT_TRUE(Walkable(park));
    EXPECT_EQ(w.nav.stats().obstacles, 0);
}

TEST_F(NavObstacle, OnlyAStillObstacleIsCarved) {
    NavMeshObstacle* car = Car(park - Vec3{10, 0, 0});
    Node& node = car->node();
    // Driving across the park: never carved.
    for (int i = 0; i < 60; ++i) {
        node.SetPosition(node.position() + Vec3{10.f / 60, 0, 0});
        w.world.Step(NavWorld::kFrame);
        EXPECT_FALSE(car->isCarved()) << i;
    }
    EXPECT_NEAR(car->velocity().x, 10.f / 60 / NavWorld::kFrame, 0.01f);  // 5 m/s
    // Parked: carved where it stopped.
    ASSERT_TRUE(w.RunUntil([&] { return car->isCarved(); }, 1.5f));
    EXPECT_FALSE(Walkable(node.position()));
    // Driven off again: the hole goes with the first move past the threshold.
    node.SetPosition(node.position() + Vec3{0, 0, 8});
    w.world.Step(NavWorld::kFrame);
    w.world.Step(NavWorld::kFrame);
    EXPECT_FALSE(car->isCarved());
    EXPECT_TRUE(Walkable(node.position() - Vec3{0, 0, 8}));
    // Carving everywhere it goes when not only while still.
    car->carveOnlyStationary = false;
    w.world.Step(NavWorld::kFrame);
    w.world.Step(NavWorld::kFrame);
    EXPECT_TRUE(car->isCarved());
}

TEST_F(NavObstacle, TurnedCarCarvesItsOwnShape) {
    NavMeshObstacle* car = Car(park, 45);
    ASSERT_TRUE(w.RunUntil([&] { return car->isCarved(); }, 1.5f));
    const float d = 1.8f / std::sqrt(2.f);  // 1.8 m along the car's length, either way
    EXPECT_FALSE(Walkable(park + Vec3{d, 0, d}));
    EXPECT_FALSE(Walkable(park - Vec3{d, 0, d}));
    // Across its width the same distance is clear of it (1 m half width + clearance 0.5).
    EXPECT_TRUE(Walkable(park + Vec3{-1.8f - 0.2f, 0, 1.8f + 0.2f}));
}

TEST_F(NavObstacle, AgentsWalkRoundAParkedCar) {
    // With carving the path goes round; without it the crowd steers round the car's circles.
    for (bool carve : {true, false}) {
        SCOPED_TRACE(carve ? "carved" : "avoided");
        NavWorld world;
        const Vec3 mid = world.plan.BlockCenter(1, 1);
        Entity* e = world.world.CreateEntity("Car");
        e->node().SetPosition(mid);
        e->node().SetRotation(Quat::AngleAxis(90, Vec3::Up()));  // across the way
        auto* car = e->AddComponent<NavMeshObstacle>();
        car->size = {2, 1.5f, 4.5f};
        car->center = {0, 0.75f, 0};
        car->carving = carve;
        world.Run(1);
        EXPECT_EQ(car->isCarved(), carve);
        NavMeshAgent* a = world.Walker(mid - Vec3{8, 0, 0});
        const Vec3 goal = mid + Vec3{8, 0, 0};
        ASSERT_TRUE(a->SetDestination(goal));
        bool bumped = false;
        bool arrived = world.RunUntil([&] {
            bumped |= InsideBox(*car, a->node().position(), 0.2f);
            return !a->hasPath() && !a->pathPending();
        }, 20);
        EXPECT_TRUE(arrived);
        EXPECT_FALSE(bumped) << "walked into the car";
        EXPECT_LT(Horizontal(a->node().position(), goal), 0.5f);
    }
}

TEST_F(NavObstacle, AgentsGiveWayToADrivingCar) {
    // A car crosses a walker's way at 6 m/s; the walker steps aside or waits, never into it.
    NavMeshObstacle* car = Car(park + Vec3{-15, 0, 0}, 90, false);
    NavMeshAgent* a = w.Walker(park - Vec3{0, 0, 8});
    const Vec3 goal = park + Vec3{0, 0, 8};
    ASSERT_TRUE(a->SetDestination(goal));
    bool bumped = false;
    bool arrived = w.RunUntil([&] {
        Node& n = car->node();
        if (n.position().x < park.x + 15) n.SetPosition(n.position() + Vec3{6 * NavWorld::kFrame, 0, 0});
        bumped |= InsideBox(*car, a->node().position(), 0.f);
        return !a->hasPath() && !a->pathPending();
    }, 20);
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(bumped) << "the car ran through the walker";
}

TEST(NavObstacleStreet, ParkedCarsAreCarvedBatchByBatchWithinTheFrameBudget) {
    // 27 cars parked along the roads at once. With time to spare each frame the tile cache
    // takes them in batches of up to 64 tiles and finishes a batch in the frame; with no time
    // at all it still rebuilds one tile a frame and gets there.
    struct Case {
        float budgetMs;
        int minFrames, maxFrames;
    };
    for (Case c : {Case{1e6f, 1, 3}, Case{0, 20, 400}}) {
        SCOPED_TRACE(c.budgetMs);
        NavWorld w;
        w.nav.carveBudgetMilliseconds = c.budgetMs;
        std::vector<NavMeshObstacle*> cars;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j) {
                    Entity* e = w.world.CreateEntity("Car");
                    e->node().SetPosition(w.plan.RoadSouth(i, k) + Vec3{-12.f + 12 * j, 0, 0});
                    e->node().SetRotation(Quat::AngleAxis(90, Vec3::Up()));
                    auto* o = e->AddComponent<NavMeshObstacle>();
                    o->size = {2, 1.5f, 4.5f};
                    o->center = {0, 0.75f, 0};
                    o->carving = true;
                    o->carvingTimeToStationary = 0;
                    cars.push_back(o);
                }
        auto walkable = [&](const Vec3& p) {
            NavMeshHit hit;
            return w.nav.SamplePosition(p + Vec3{0, 0.2f, 0}, hit, 0.1f, NavMesh::AllAreas);
        };
        int frames = 0;
        ASSERT_TRUE(w.RunUntil([&] {
            ++frames;
            for (auto* car : cars)
                if (!car->isCarved()) return false;
            return true;
        }, 20));
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_EQ(w.nav.stats().carvedObstacles, 27);
        for (auto* car : cars) EXPECT_FALSE(walkable(car->node().position()));
        for (auto* car : cars) car->entity().SetActive(false);
        EXPECT_TRUE(w.RunUntil([&] {
            for (auto* car : cars)
                if (!walkable(car->node().position())) return false;
            return true;
        }, 20));
    }
}

}  // namespace
