// Building the city: every map in data/ builds, the default map has the size the traffic ring
// needs, lanes lie on the ground they belong to, and the places the game looks up are there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/graphics/MeshRenderer.h"
#include "platform/lanes/LaneGraphManager.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapGround.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/city/CityMap.h"

#include "platform/navigation/NavMesh.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"

namespace cr {
namespace {

namespace fs = std::filesystem;

// Without CITYRUSH_SOURCE_DIR in the environment the path is relative, so the tests must then be
// started from the source root.
std::string DataDir() {
    const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
    return std::string(src ? src : ".") + "/data";
}

// All the tests here share one temp folder, and creating it again does no harm when it exists. The
// files are not deleted afterwards, so a test that needs a cold cache has to remove its own file
// first.
std::string TempCache(const std::string& name) {
    fs::path dir = fs::path(::testing::TempDir()) / "cityrush-city-tests";
    fs::create_directories(dir);
    return (dir / name).string();
}

// Each .map file gets a world of its own, so nothing built for one map is left over for the next.
// The count at the end keeps the test from passing on a folder that holds no maps.
TEST(CityBuild, EveryMapInDataBuilds) {
    int maps = 0;
    for (const auto& entry : fs::directory_iterator(DataDir())) {
        if (entry.path().extension() != ".map") continue;
        SCOPED_TRACE(entry.path().string());
        ++maps;
        World world;
        LogCapture log;
        CityOptions options;
        // The cache is named after the map's stem, so city.map uses city.navmesh and two maps do
        // not share a mesh file.
        options.navCachePath = TempCache(entry.path().stem().string() + ".navmesh");
        City* city = BuildCity(world, entry.path().string(), options);
        // A null city ends the whole test, not just this round, because the checks below
        // dereference it. The first captured log line is shown as the reason.
        ASSERT_NE(city, nullptr) << (log.Lines().empty() ? "" : log.Lines()[0]);
        std::string why;
        EXPECT_TRUE(city->lanes->lanes().Validate(&why)) << why;
        EXPECT_GE(city->startPoints.size(), 4u);
        EXPECT_EQ(city->dealers.size(), 3u);
        // Map errors begin with "city:", so a count of zero means that the build reported none.
        EXPECT_EQ(log.Count("city:"), 0u);
        world.Step(1.f / 60);
    }
    EXPECT_GE(maps, 1);
}

// One build of the default map serves every test of the suite, so a test that changes the world
// changes it for those that run after it. Tests here should only read the city, or put back what
// they alter.
struct DefaultCity : ::testing::Test {
    static inline World* world = nullptr;
    static inline City* city = nullptr;
    static void SetUpTestSuite() {
        world = new World;
        CityOptions options;
        options.navCachePath = TempCache("default.navmesh");
        city = BuildCity(*world, DataDir() + "/city.map", options);
        // The city is stepped once before the first test, so the tests see it after a frame has
        // run and not as freshly built.
        world->Step(1.f / 60);
    }
    // Only the world is deleted. The city pointer came from building into that world and is just
    // cleared, so nothing may use it after this.
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
        city = nullptr;
    }
    // A failed assertion in SetUp keeps the test body from running, so the bodies can use city
    // without a null check. Physics and NavMesh are called without a world argument, and other
    // tests in this file create worlds of their own, so this world is made current again before
    // each test.
    void SetUp() override { ASSERT_NE(city, nullptr); world->MakeCurrent(); }
};

TEST_F(DefaultCity, IsAboutAKilometreAcrossWithTrafficAllRoundTheRing) {
    const CityInfo& info = city->info;
    EXPECT_NEAR(info.max.x - info.min.x, 1000.f, 1.f);
    EXPECT_NEAR(info.max.y - info.min.y, 1000.f, 1.f);
    const CityStats& s = city->stats;
    std::printf("city: %zu lanes, %zu lane points, %zu junctions, %zu connectors, %zu joins, %zu buildings, "
                "%zu sidewalk slabs, %zu trees, %zu colliders, %zu nav triangles, built in %.1f ms (nav %.1f ms)\n",
                s.lanes, s.lanePoints, s.junctions, s.connectors, s.joins, s.buildings, s.sidewalkSlabs,
                s.trees, s.colliders, s.navTriangles, s.buildMs, s.navMs);
    // The upper bound is twice the lower one, so small edits to the map pass, while halving or
    // doubling any count inside the band falls outside it.
    EXPECT_GT(s.lanePoints, 35000u);
    EXPECT_LT(s.lanePoints, 70000u);
    EXPECT_GT(s.junctions, 20u);
    EXPECT_GT(s.joins, 300u);
    // A ring of 10 to 290 units round the centre of the city holds road lanes in every
    // direction, not just one street.
    const LaneGraph& lanes = city->lanes->lanes();
    // Counts car lane points by the signs of x and z. A point at (50, -30) is 58.3 units from the
    // centre and has index 1 + 2 * 0 = 1; one at (-50, 30) has index 0 + 2 * 1 = 2. Points exactly
    // on an axis go to the lower index. Height plays no part in the distance.
    int quadrants[4] = {0, 0, 0, 0};
    for (size_t l = 0; l < lanes.size(); ++l) {
        if (!lanes[l].Admits(VehicleType::Car)) continue;
        for (size_t p = 0; p < lanes[l].pointCount(); ++p) {
            Vec3 q = lanes[l].point(p).position;
            float d = std::sqrt(q.x * q.x + q.z * q.z);
            if (d > 10 && d < 290) ++quadrants[(q.x > 0) + 2 * (q.z > 0)];
        }
    }
    // Each quadrant must pass on its own, so a dense one cannot make up for an empty one.
    for (int n : quadrants) EXPECT_GT(n, 1000);
}

TEST_F(DefaultCity, LanesLieOnTheGroundTheyBelongTo) {
    // Car lanes on the road, walkers on the raised sidewalks, and no lane point under a
    // building or a tree.
    const CityLayout& layout = city->layout;
    // Finds the first ground rectangle under the point, with a millimetre of slack at the edges.
    // The height has to match too: that tells a raised sidewalk from the road beside it where both
    // touch the same edge, and it makes a floating point return null.
    auto groundAt = [&](const Vec3& p) -> const CityRect* {
        for (const CityRect& r : layout.ground)
            if (p.x >= r.x0 - 1e-3f && p.x <= r.x1 + 1e-3f && p.z >= r.z0 - 1e-3f && p.z <= r.z1 + 1e-3f &&
                std::fabs(r.y - p.y) < 1e-3f)
                return &r;
        return nullptr;
    };
    // Tests the footprint only and ignores height, so a point beneath a box counts as inside it.
    // The comparison is strict: a point exactly on a wall is outside.
    auto inBox = [](const std::vector<CityBox>& boxes, const Vec3& p) {
        for (const CityBox& b : boxes)
            if (std::fabs(p.x - b.center.x) < b.halfExtents.x && std::fabs(p.z - b.center.z) < b.halfExtents.z) return true;
        return false;
    };
    const LaneGraph& lanes = city->lanes->lanes();
    size_t checked = 0;
    // Every third lane and every fourth point is sampled, about a twelfth of them all. The first
    // point of a sampled lane is always among them, and the count at the end shows that enough
    // points were really tested.
    for (size_t l = 0; l < lanes.size(); l += 3) {
        const Lane& lane = lanes[l];
        const bool walkers = lane.Admits(VehicleType::Pedestrian);
        for (size_t p = 0; p < lane.pointCount(); p += 4) {
            const Vec3 q = lane.point(p).position;
            const CityRect* g = groundAt(q);
            // This has to be an assertion that stops the test, since g is dereferenced right after
            // it.
            ASSERT_NE(g, nullptr) << lane.name << " point " << p << " floats at " << q.x << "," << q.y << "," << q.z;
            if (walkers) {
                // On the sidewalk a kerb up; only a crossing steps down onto the road.
                EXPECT_TRUE(g->kind == CityGround::Walkable || (lane.junction() >= 0 && g->kind == CityGround::Road))
                    << lane.name << " at " << q.x << "," << q.y << "," << q.z;
            } else {
                EXPECT_EQ(g->kind, CityGround::Road) << lane.name << " at " << q.x << "," << q.z;
            }
            EXPECT_FALSE(inBox(layout.buildings, q)) << lane.name;
            EXPECT_FALSE(inBox(layout.trees, q)) << lane.name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 3000u);
}

TEST_F(DefaultCity, CarsDriveBetweenThePaintedLaneLinesAndParksAreLawn) {
    // The road surfaces' markings: lines at 0 and 3.5 m either side of the middle, the edge lines
    // just inside the kerb. Each car lane point off the junctions lies on a painted road, in the
    // middle of a lane (1.75 or 5.25 m off the centre line) of the road plane's own frame.
    std::vector<const MeshRenderer*> roads, lawns;
    for (const MeshRenderer* mr : world->FindObjectsOfType<MeshRenderer>()) {
        if (mr->kind != MeshKind::Plane) continue;
        // Crossing and asphalt planes count as painted road as well, because a lane may run over
        // them outside a junction. Only the Road pattern is measured against lane lines further
        // down.
        if (mr->pattern == MeshPattern::Road || mr->pattern == MeshPattern::Crossing || mr->pattern == MeshPattern::Asphalt)
            roads.push_back(mr);
        if (mr->pattern == MeshPattern::Grass) lawns.push_back(mr);
    }
    // Takes the offset from the plane's centre and undoes the plane's rotation, so x runs across
    // the road whichever way the street points. For a plane at (100, 0, 0) turned 90 degrees about
    // y, the point (130, 0, 1.75) ends up 1.75 from the middle in x and 30 along z.
    auto local = [](const MeshRenderer* mr, const Vec3& p) { return mr->rotation.Inverse() * (p - mr->WorldCenter()); };
    auto covers = [&](const MeshRenderer* mr, const Vec3& p) {
        Vec3 q = local(mr, p);
        return std::fabs(q.x) <= mr->size.x * 0.5f + 1e-3f && std::fabs(q.z) <= mr->size.z * 0.5f + 1e-3f;
    };
    const LaneGraph& lanes = city->lanes->lanes();
    size_t checked = 0;
    for (size_t l = 0; l < lanes.size(); l += 2) {
        const Lane& lane = lanes[l];
        if (!lane.Admits(VehicleType::Car) || lane.junction() >= 0) continue;
        for (size_t p = 0; p < lane.pointCount(); p += 5) {
            const Vec3 q = lane.point(p).position;
            const MeshRenderer* under = nullptr;
            // The loop does not stop at the first hit, so where planes overlap the last one in the
            // list decides the pattern.
            for (const MeshRenderer* r : roads)
                if (covers(r, q)) under = r;
            ASSERT_NE(under, nullptr) << lane.name << " runs on unpainted ground at " << q.x << "," << q.z;
            if (under->pattern != MeshPattern::Road) continue;
            // The absolute value folds both driving directions onto one side. Lines at 0 and 3.5
            // put the lane middles at 1.75 and 3.5 + 1.75 = 5.25. A car driving on the line at 3.5
            // is 1.75 away from both and fails.
            const float off = std::fabs(local(under, q).x);
            EXPECT_TRUE(std::fabs(off - 1.75f) < 0.5f || std::fabs(off - 5.25f) < 0.5f)
                << lane.name << " at " << q.x << "," << q.z << " is " << off << " m off the centre line";
            ++checked;
        }
    }
    EXPECT_GT(checked, 2000u);
    size_t parks = 0;
    for (const CityRect& r : city->layout.ground) {
        if (r.kind != CityGround::Park) continue;
        // Only the middle of each park is tested. Its height can stay 0 because covers() looks at
        // x and z alone.
        const Vec3 mid{(r.x0 + r.x1) * 0.5f, 0, (r.z0 + r.z1) * 0.5f};
        for (const MeshRenderer* road : roads) EXPECT_FALSE(covers(road, mid)) << "a road painted over a park";
        bool lawn = false;
        for (const MeshRenderer* g : lawns) lawn = lawn || covers(g, mid);
        EXPECT_TRUE(lawn) << "the park at " << mid.x << "," << mid.z;
        ++parks;
    }
    EXPECT_GT(parks, 0u);
    // Every building shows its facade.
    const Node* buildings = world->Find("City")->node().Find("Buildings");
    ASSERT_NE(buildings, nullptr);
    // The node must have exactly one child per building, or the loop below would miss some or test
    // something that is not a building.
    EXPECT_EQ(buildings->children().size(), city->stats.buildings);
    for (const Node* b : buildings->children()) {
        const MeshRenderer* look = b->entity().GetComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->pattern, MeshPattern::Facade);
    }
}

TEST_F(DefaultCity, PlacesTheGameLooksUp) {
    // The map format asks for at least four start points; the default map is held to exactly five.
    EXPECT_EQ(city->startPoints.size(), 5u);
    for (const char* d : {"MCarStollenDealer", "MCarStuntsDealer", "MOfficersDealer"}) {
        // Asserted first because the next line reads the name through the same lookup.
        ASSERT_NE(city->Place("dealer", d), nullptr) << d;
        EXPECT_EQ(city->Place("dealer", d)->name, d);
    }
    EXPECT_NE(city->Place("parking", "parking1"), nullptr);
    EXPECT_NE(city->Place("stunt", "stunt8"), nullptr);
    EXPECT_NE(city->Place("spot", "stolen1/car"), nullptr);
    // An unknown name gives null and does not fall back to another place of the same kind.
    EXPECT_EQ(city->Place("spot", "nowhere"), nullptr);
    Entity* route = city->Place("route", "patrol1");
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->node().childCount(), 4u) << "waypoints are the route's children, in order";
    EXPECT_GE(city->carSpawnPoints.size(), 20u);
    EXPECT_GE(city->policeSpawnPoints.size(), 20u);
    EXPECT_FALSE(city->policeSpawnPointsRoot->activeSelf()) << "switched on with the police";
    for (auto& p : city->carSpawnPoints) EXPECT_EQ(p->layer(), CityLayers::kCarSpawnPoint);
    for (auto& p : city->policeSpawnPoints) EXPECT_EQ(p->layer(), CityLayers::kPoliceSpawnPoint);
    // Start points stand on the ground: on a sidewalk a kerb up, elsewhere at 0.
    for (auto& p : city->startPoints) EXPECT_LE(p->node().position().y, CityLayout::kSidewalkHeight + 1e-4f);
    // Looking the city up through its world must give the very object that BuildCity returned.
    EXPECT_EQ(FindCity(*world), city);
}

// The minimap draws the city from its tiles: every tile of the map is there by kind, and a
// world point finds the tile it lies on (the map's rows run from the north).
TEST_F(DefaultCity, TheMinimapGroundHoldsEveryTileOfTheMap) {
    // The map file is read again on its own, so the ground held by the world is compared with the
    // source and not with itself.
    std::optional<CityMap> map = ReadCityMap(DataDir() + "/city.map", nullptr);
    ASSERT_TRUE(map);
    const minimap::Ground& ground = world->System<minimap::Ground>();
    ASSERT_EQ(ground.columns(), map->width());
    ASSERT_EQ(ground.rows(), map->height());
    int roads = 0;
    for (int r = 0; r < map->height(); ++r)
        for (int c = 0; c < map->width(); ++c) {
            // Any character other than these three is expected as Block, so a new walkable tile
            // kind needs a case here as well.
            const char t = map->At(c, r);
            const minimap::GroundTile want = t == '=' ? minimap::GroundTile::Road
                                             : t == 'P' ? minimap::GroundTile::Park
                                             : t == '.' ? minimap::GroundTile::Square
                                                        : minimap::GroundTile::Block;
            ASSERT_EQ(ground.At(c, r), want) << c << "," << r;
            roads += want == minimap::GroundTile::Road;
            // Goes from tile to world and back: the centre of tile (c, r) must be found in that
            // same tile. This would fail if the rows were counted from the south. The minimap is
            // flat, so the y of its Centre holds the world's z.
            const Vec3 centre = map->TileCenter(c, r);
            int cc, rr;
            ground.TileOf(centre.x, centre.z, cc, rr);
            ASSERT_EQ(cc, c);
            ASSERT_EQ(rr, r);
            EXPECT_FLOAT_EQ(ground.Centre(c, r).x, centre.x);
            EXPECT_FLOAT_EQ(ground.Centre(c, r).y, centre.z);
        }
    EXPECT_GT(roads, 100);
    EXPECT_EQ(ground.At(-1, 0), minimap::GroundTile::Block) << "outside the grid";
}

TEST_F(DefaultCity, InfoPrintsAsOneLineOfJson) {
    const std::string json = city->info.ToJson();
    EXPECT_EQ(json.find('\n'), std::string::npos);
    // The match is on text, so the number format counts too: -500 without its one decimal would
    // fail.
    EXPECT_NE(json.find("\"min\":[-500.0,-500.0]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"max\":[500.0,500.0]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"MOfficersDealer\":["), std::string::npos) << json;
    EXPECT_NE(json.find("\"startPoints\":[["), std::string::npos) << json;
}

TEST_F(DefaultCity, BuildingsKerbsAndSpawnPointsAreInThePhysicsWorld) {
    // Brings the colliders in line with their nodes before the queries below are made.
    Physics::SyncTransforms();
    // A ray down onto a building's roof, onto a sidewalk, onto the road.
    const CityBox& b = city->layout.buildings[0];
    RaycastHit hit;
    // The ray starts 100 above the box centre and reaches 100 below it, so the building must be
    // less than 200 high for the ray to start outside. With a centre at 15 and a half height of 15
    // it starts at 115 and hits the roof at 30.
    ASSERT_TRUE(Physics::Raycast(b.center + Vec3(0, 100, 0), {0, -1, 0}, hit, 200.f));
    EXPECT_NEAR(hit.point.y, b.center.y + b.halfExtents.y, 1e-3f);
    const CityBox& s = city->layout.sidewalks[0];
    ASSERT_TRUE(Physics::Raycast(s.center + Vec3(0, 10, 0), {0, -1, 0}, hit, 20.f));
    EXPECT_NEAR(hit.point.y, CityLayout::kSidewalkHeight, 1e-3f);
    // Spawn points: found by a sphere query on their layer, at the point itself.
    Entity* p = city->carSpawnPoints[0].get();
    // The layer mask keeps road, kerbs and buildings out of the result. The first hit must be this
    // very point, so no other car spawn point may come before it within 3 units.
    auto found = Physics::OverlapSphere(p->node().position(), 3.f, Physics::LayerBit(CityLayers::kCarSpawnPoint));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(&found[0]->entity(), p);
    EXPECT_TRUE(found[0]->isTrigger());
}

TEST_F(DefaultCity, TheNavigationMeshWalksTheSidewalksAndAvoidsBuildings) {
    // Without a mesh the check inside the building would pass for the wrong reason, so the test
    // stops here.
    ASSERT_TRUE(city->stats.navMesh);
    NavMeshHit hit;
    const Vec3 start = city->startPoints[0]->node().position();
    EXPECT_TRUE(NavMesh::SamplePosition(start, hit, 2.f, NavMesh::AllAreas));
    // Needs more than 100 buildings in the map, and one whose centre is over 2 units from walkable
    // ground, since the search radius is 2.
    const CityBox& b = city->layout.buildings[100];
    EXPECT_FALSE(NavMesh::SamplePosition({b.center.x, 0, b.center.z}, hit, 2.f, NavMesh::AllAreas))
        << "the inside of a building is not walkable";
}

TEST(CityBuild, TheNavigationMeshComesFromItsCacheTheSecondTime) {
    const std::string cache = TempCache("second.navmesh");
    // A file left by an earlier run would make the first build a load as well. Removing a file
    // that does not exist is not an error.
    fs::remove(cache);
    double first = 0, second = 0;
    // The world lives inside the loop body, so the first city is gone before the second is built
    // and only the file on disk is carried over.
    for (double* ms : {&first, &second}) {
        World world;
        CityOptions options;
        options.navCachePath = cache;
        City* city = BuildCity(world, DataDir() + "/city.map", options);
        ASSERT_NE(city, nullptr);
        EXPECT_TRUE(city->stats.navMesh);
        *ms = city->stats.navMs;
    }
    EXPECT_TRUE(fs::exists(cache));
    EXPECT_LT(second, first) << "loaded, not built again";
}

TEST(CityBuild, ABadMapBuildsNothingAndSaysWhy) {
    const std::string path = TempCache("bad.map");
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        // The x is the third character of the third line, which gives the :3:3: expected below.
        std::fputs("tile 20\ngrid\n==x==\nend\n", f);
        std::fclose(f);
    }
    World world;
    LogCapture log;
    EXPECT_EQ(BuildCity(world, path), nullptr);
    // A refused map must leave the world empty, with no half-built city in it.
    EXPECT_EQ(world.EntityCount(), 0u);
    EXPECT_TRUE(log.Contains(path + ":3:3: unknown tile 'x'"));
}

}  // namespace
}  // namespace cr
