// Traffic on the real city, by the vehicles' fixed steps alone (no physics): fifty cars and
// twenty walkers drive for ten minutes of game time without leaving their lanes, go round the
// city, and never lock up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/lanes/LaneGraphManager.h"
#include "platform/lanes/TrafficFixtures.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"

namespace cr {
namespace {

using testing::CheckOnItsWay;
using testing::MakeVehicle;
using testing::PlaceVehicle;

// Each vehicle is moved only by its own FixedStep call. Once per game second the test samples the
// riders for stalls, distance and lanes visited, and the totals are judged after the last step.
TEST(CityTraffic, TenMinutesRoundTheCityWithoutLeavingTheLanesOrLockingUp) {
    World world;
    const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
    CityOptions options;
    options.colliders = false;
    options.buildNavMesh = false;
    City* city = BuildCity(world, std::string(src ? src : ".") + "/data/city.map", options);
    ASSERT_NE(city, nullptr);
    LaneGraph& graph = city->lanes->lanes();

    // One vehicle's progress between samples: movedAt is the step of the sample at which its
    // moving count last changed, and last is the position that the next distance is measured from.
    struct Rider {
        TrafficCarAI* ai;
        uint64_t moved = 0;
        int movedAt = 0;
        float covered = 0;
        Vec3 last;
        std::set<int> lanes;
    };
    std::vector<Rider> riders;
    // A fixed seed, so each run draws the same sequence of lanes and starting points.
    Rng rng(77);
    for (auto [type, count] : {std::pair{VehicleType::Car, 50}, std::pair{VehicleType::Pedestrian, 20}}) {
        std::vector<int> lanes;
        // Starting lanes lie outside junctions and have more than 40 points, which leaves room for
        // a start drawn from the first 30 or so.
        for (size_t l = 0; l < graph.size(); ++l)
            if (graph[l].junction() < 0 && graph[l].Admits(type) && graph[l].pointCount() > 40) lanes.push_back(int(l));
        // The cap on tries ends the loop when free places run out; the count of 70 below then
        // fails instead of the test hanging.
        for (int placed = 0, tries = 0; placed < count && tries < 5000; ++tries) {
            TrafficCarAI* ai = MakeVehicle(world, graph, "v" + std::to_string(riders.size()), type,
                                           type == VehicleType::Pedestrian ? 0.6f : 4.5f);
            if (!PlaceVehicle(*ai, lanes[size_t(rng.Range(0, int(lanes.size())))], rng.Range(0, 30))) {
                // A vehicle that found no place is destroyed before it enters riders, so the list
                // holds no pointer to it.
                world.DestroyImmediate(&ai->entity());
                continue;
            }
            riders.push_back({ai, 0, 0, 0, ai->pose().position, {}});
            ++placed;
        }
    }
    ASSERT_EQ(riders.size(), 70u);

    // The vehicles' own fixed steps, as the traffic worker runs them; the world is not stepped.
    const int steps = 10 * 60 * 50;
    // 10 * 60 * 50 is 30000 steps, at 50 steps to the second.
    for (int i = 1; i <= steps; ++i) {
        for (Rider& r : riders) r.ai->FixedStep();
        if (i % 50) continue;
        for (Rider& r : riders) {
            if (r.ai->movingSteps() != r.moved) {
                r.moved = r.ai->movingSteps();
                r.movedAt = i;
            }
            // 3000 steps make a minute. Since movedAt starts at 0, a vehicle that never moves at
            // all fails at step 3000.
            ASSERT_LT(i - r.movedAt, 60 * 50) << r.ai->entity().name << " stood still for a minute at "
                                              << r.ai->pose().position.x << "," << r.ai->pose().position.z;
            const Vec3 p = r.ai->pose().position;
            r.covered += Distance(p, r.last);
            r.last = p;
            const int lane = r.ai->currentPoint().lane;
            // Lanes inside junctions are left out, so crossings don't swell the count of streets
            // visited.
            if (lane >= 0 && graph[size_t(lane)].junction() < 0) r.lanes.insert(lane);
            // Every fifth sample, so every 5 s; 250 has to stay a multiple of 50 to get past the
            // check at the top of the loop.
            if (i % 250 == 0) {
                ASSERT_EQ(CheckOnItsWay(*r.ai, graph), "") << r.ai->entity().name << " at step " << i;
            }
        }
    }
    float carsLeast = 1e9f;
    for (const Rider& r : riders) {
        // Distance and variety are asked of cars only; walkers answer just for stalls and lane
        // keeping.
        if (r.ai->vehicleType != VehicleType::Car) continue;
        carsLeast = std::min(carsLeast, r.covered);
        EXPECT_GE(r.lanes.size(), 8u) << r.ai->entity().name << " went round the city, not one block";
    }
    EXPECT_GT(carsLeast, 1500.f) << "every car drove a mile and more in ten minutes";
}

}  // namespace
}  // namespace cr
