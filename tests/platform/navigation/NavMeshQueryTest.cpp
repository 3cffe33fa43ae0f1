// Queries on the test city: nearest mesh point within a radius and an area mask, paths round
// buildings and between areas, rays along the mesh, area costs, and a world with no mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestWorld.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMesh.h"

using namespace cr;
using namespace cr::test;

namespace {

constexpr int kWalkable = 1 << NavArea::Walkable;
constexpr int kRoad = 1 << NavArea::Road;
constexpr int kPark = 1 << NavArea::Park;

class NavQuery : public ::testing::Test {
protected:
    NavWorld w;
    const CityPlan& plan = w.plan;
};

TEST_F(NavQuery, BuildingFootprintIsNotWalkable) {
    const Vec3 center = plan.BlockCenter(0, 0);
    const float roofY = plan.curb + 20.f;  // block (0, 0) has the lowest building
    NavMeshHit hit;
    // Inside the footprint, on the ground and on the roof: nothing within a few metres.
    EXPECT_FALSE(NavMesh::SamplePosition(center, hit, 3, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({center.x, roofY, center.z}, hit, 3, NavMesh::AllAreas));
    // Reaching far enough from the middle finds the sidewalk, outside the footprint.
    ASSERT_TRUE(NavMesh::SamplePosition(center, hit, 25, NavMesh::AllAreas));
    const float inner = plan.block * 0.5f - plan.sidewalk;
    const float offX = std::fabs(hit.position.x - center.x), offZ = std::fabs(hit.position.z - center.z);
    EXPECT_GE(std::max(offX, offZ), inner) << "found a point inside the building";
    EXPECT_NEAR(hit.position.y, plan.curb, 0.3f);
    EXPECT_EQ(hit.mask, kWalkable);
    // The sidewalk keeps the agent radius off the wall.
    EXPECT_GE(std::max(offX, offZ), inner + w.nav.navMesh()->settings().agentRadius - 0.35f);
}

TEST_F(NavQuery, SamplePositionWithinRadiusAndMask) {
    const Vec3 road = plan.RoadSouth(0, 1);     // middle of a road segment
    const Vec3 sidewalkEdgeZ{road.x, plan.curb, road.z + plan.road * 0.5f + 0.6f};
    struct Case {
        const char* what;
        Vec3 point;
        float radius;
        int mask;
        bool found;
        int foundMask;
    };
    const Case cases[] = {
        {"on the road", road, 0.5f, NavMesh::AllAreas, true, kRoad},
        {"above the road, within reach", road + Vec3{0, 1.5f, 0}, 2, NavMesh::AllAreas, true, kRoad},
        {"above the road, out of reach", road + Vec3{0, 3, 0}, 2, NavMesh::AllAreas, false, 0},
        {"road excluded: sidewalk beyond reach", road, 4, kWalkable, false, 0},
        {"road excluded: sidewalk within reach", road, 6.5f, kWalkable, true, kWalkable},
        {"sidewalk edge", sidewalkEdgeZ, 0.5f, kWalkable, true, kWalkable},
        {"park only, far away", road, 10, kPark, false, 0},
        {"no area at all", road, 10, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        bool found = NavMesh::SamplePosition(c.point, hit, c.radius, c.mask);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!found || !c.found) continue;
        EXPECT_EQ(hit.mask, c.foundMask);
        EXPECT_LE(hit.distance, c.radius + 1e-4f);
        EXPECT_NEAR(hit.distance, Distance(hit.position, c.point), 1e-3f);
    }
}

TEST_F(NavQuery, SamplePositionMeasuresTheRadiusNotTheSearchBox) {
    // Off the city's south-west corner, diagonally: the mesh corner lies inside the search
    // box of a radius smaller than its true distance.
    NavMeshHit corner;
    ASSERT_TRUE(NavMesh::SamplePosition({-5, 0, -5}, corner, 20, NavMesh::AllAreas));
    const Vec3 p = corner.position + Vec3{-2.f, 0.5f, -2.f};
    NavMeshHit nearest;
    ASSERT_TRUE(NavMesh::SamplePosition(p, nearest, 10, NavMesh::AllAreas));
    const float d = nearest.distance;
    const Vec3 off = nearest.position - p;
    ASSERT_LT(std::max({std::fabs(off.x), std::fabs(off.y), std::fabs(off.z)}), d - 0.2f);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(p, hit, d - 0.05f, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition(p, hit, d + 0.05f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.distance, d, 1e-4f);
}

TEST_F(NavQuery, PathGoesAroundBuildingsAndStaysOnAllowedAreas) {
    // From the south sidewalk of block (0, 0) to its north sidewalk: round the building.
    const Vec3 c = plan.BlockCenter(0, 0);
    const float ring = plan.block * 0.5f - plan.sidewalk * 0.5f;
    const Vec3 from{c.x, plan.curb, c.z - ring}, to{c.x, plan.curb, c.z + ring};
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, kWalkable, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_GT(path.Length(), 2 * ring + 1) << "the path cut through the building";
    EXPECT_LT(path.Length(), 2 * ring + plan.block + 2);
    const float inner = plan.block * 0.5f - plan.sidewalk;
    for (const Vec3& p : path.corners)
        EXPECT_GE(std::max(std::fabs(p.x - c.x), std::fabs(p.z - c.z)), inner);

    // Across a road between two blocks: with the road allowed it goes straight over, with
    // sidewalks only it has to use a crossing at the end of the segment.
    const Vec3 a = plan.SidewalkSouth(0, 1);
    const Vec3 b{a.x, plan.curb, a.z - plan.road - plan.sidewalk};
    NavMeshPath direct, walkers;
    ASSERT_TRUE(NavMesh::CalculatePath(a, b, NavMesh::AllAreas, direct));
    ASSERT_TRUE(NavMesh::CalculatePath(a, b, kWalkable, walkers));
    EXPECT_EQ(walkers.status, NavMeshPathStatus::Complete);
    EXPECT_LT(direct.Length(), plan.road + plan.sidewalk + 1);
    EXPECT_GT(walkers.Length(), direct.Length() + 10);

    // Road only: crossings cut the roads into islands, so the next segment along is out of
    // reach and the path ends as near to it as its own segment goes.
    const Vec3 roadA = plan.RoadSouth(0, 1), roadB = plan.RoadSouth(1, 1);
    NavMeshPath partial;
    ASSERT_TRUE(NavMesh::CalculatePath(roadA, roadB, kRoad, partial));
    EXPECT_EQ(partial.status, NavMeshPathStatus::Partial);
    const float segmentEnd = roadA.x + plan.block * 0.5f - plan.crossing;
    EXPECT_NEAR(partial.corners.back().x, segmentEnd, 0.8f);
    EXPECT_LT(partial.corners.back().x, segmentEnd + TestSettings().cellSize);  // one voxel
}

TEST_F(NavQuery, RaycastStopsAtFootprintEdge) {
    const Vec3 c = plan.BlockCenter(0, 0);
    const float ring = plan.block * 0.5f - plan.sidewalk * 0.5f;
    const Vec3 from{c.x, plan.curb, c.z - ring};
    NavMeshHit hit;
    // Straight at the building: stopped at the clearance line off its south wall.
    EXPECT_TRUE(NavMesh::Raycast(from, c, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    const float wallZ = c.z - (plan.block * 0.5f - plan.sidewalk);
    EXPECT_NEAR(hit.position.z, wallZ - 0.6f, 0.5f);
    EXPECT_LT(hit.normal.z, -0.9f);
    // Along the sidewalk: clear.
    EXPECT_FALSE(NavMesh::Raycast(from, from + Vec3{10, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, from.x + 10, 0.01f);
    // Onto the road with the road excluded: stopped at the curb.
    EXPECT_TRUE(NavMesh::Raycast(from, from - Vec3{0, 0, 5}, hit, kWalkable));
    EXPECT_NEAR(hit.position.z, c.z - plan.block * 0.5f, 0.5f);
}

TEST_F(NavQuery, ExpensiveRoadsSendPathsOverCrossings) {
    const Vec3 a = plan.SidewalkSouth(0, 1);
    const Vec3 b{a.x, plan.curb, a.z - plan.road - plan.sidewalk};
    NavMeshPath cheap, dear;
    ASSERT_TRUE(NavMesh::CalculatePath(a, b, NavMesh::AllAreas, cheap));
    NavMesh::SetAreaCost(NavArea::Road, 50);
    EXPECT_EQ(NavMesh::GetAreaCost(NavArea::Road), 50);
    ASSERT_TRUE(NavMesh::CalculatePath(a, b, NavMesh::AllAreas, dear));
    EXPECT_GT(dear.Length(), cheap.Length() + 10);
    NavMesh::SetAreaCost(NavArea::Road, 0.2f);  // below 1 would break shortest paths
    EXPECT_EQ(NavMesh::GetAreaCost(NavArea::Road), 1);
    EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(NavMesh::GetAreaFromName("Road"), 1);
    EXPECT_EQ(NavMesh::GetAreaFromName("Park"), 2);
    EXPECT_EQ(NavMesh::GetAreaFromName("Sky"), -1);
}

TEST(NavQueryNoMesh, EveryQueryAnswersNone) {
    World world;
    NavMeshHit hit;
    NavMeshPath path;
    path.corners.push_back({1, 2, 3});
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1000, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {10, 0, 10}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(NavMesh::Raycast({0, 0, 0}, {10, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(world.System<NavigationSystem>().hasNavMesh());
}

}  // namespace
