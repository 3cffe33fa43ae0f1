// Building the mesh: what ends up walkable, clear errors for bad input, a scene that runs on
// when the build fails, threads that do not change the result, and the layer packing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "NavTestWorld.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/internal/PackBits.h"
#include "platform/threading/MainThread.h"

using namespace cr;
using namespace cr::test;

namespace {

// A square of one quad from the origin along +x and +z, at height 0.
// MalformedInputGetsOneClearLineAndNoMesh relies on its exact shape: 4 vertices, 6 indices, 2
// triangles and 2 areas.
NavMeshBuildInput Ground(float size) {
    NavMeshBuildInput in;
    in.AddRect(0, 0, size, size, 0, NavArea::Walkable);
    return in;
}

size_t NavigationLines(const LogCapture& log) { return log.Count("navigation: "); }

TEST(NavBuild, FailedBuildLeavesASceneThatRunsWithoutNavigation) {
    World world;
    LogCapture log;
    // The only call here that may log. The capture made before it lives to the end of the test, so
    // the last count also catches a line written by an agent, an obstacle or a query.
    EXPECT_FALSE(NavMesh::LoadOrBuild(NavMeshBuildInput{}, NavMeshSettings{}, ""));
    EXPECT_EQ(NavigationLines(log), 1u);
    EXPECT_TRUE(log.Contains("navigation: cannot build the navigation mesh: the geometry has no triangles"));

    Entity* e = world.CreateEntity("Driver");
    e->node().SetPosition({5, 0, 5});
    auto* agent = e->AddComponent<NavMeshAgent>();
    Entity* car = world.CreateEntity("Car");
    car->AddComponent<NavMeshObstacle>()->carving = true;
    EXPECT_FALSE(agent->SetDestination({20, 0, 20}));
    // 30 steps of 1/30 s make one second, longer than the half second an obstacle must stand
    // still, so the carving obstacle also gets its turn without a mesh.
    for (int i = 0; i < 30; ++i) world.Step(1.f / 30);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->remainingDistance(), 0);
    EXPECT_EQ(e->node().position(), (Vec3{5, 0, 5}));
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 100, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath({5, 0, 5}, {20, 0, 20}, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::Raycast({5, 0, 5}, {20, 0, 20}, hit, NavMesh::AllAreas));
    EXPECT_EQ(NavigationLines(log), 1u) << "agents and queries without a mesh stay quiet";
}

TEST(NavBuild, MalformedInputGetsOneClearLineAndNoMesh) {
    auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        // Takes both the input and the settings, so a case can break either one and leave the
        // other valid.
        std::function<void(NavMeshBuildInput&, NavMeshSettings&)> spoil;
        const char* says;
    };
    // The numbers follow from the single quad: indices[4] belongs to triangle 4 / 3 = 1, and
    // dropping one index leaves 5, no multiple of 3. The building has half extents of 12 around
    // (10, 10), so it spans -2 to 22 and covers the whole 0 to 20 ground.
    const Case cases[] = {
        {"index past the vertices", [](auto& in, auto&) { in.indices[4] = 99; }, "triangle 1 uses vertex 99 of 4"},
        {"negative index", [](auto& in, auto&) { in.indices[0] = -1; }, "triangle 0 uses vertex -1"},
        {"indices not in threes", [](auto& in, auto&) { in.indices.pop_back(); }, "not a multiple of 3"},
        {"an area missing", [](auto& in, auto&) { in.areas.pop_back(); }, "1 areas given for 2 triangles"},
        {"unknown area", [](auto& in, auto&) { in.areas[1] = 40; }, "triangle 1 has area 40"},
        {"NaN vertex", [nan](auto& in, auto&) { in.vertices[2].y = nan; }, "vertex 2 is not a usable position"},
        {"NaN box", [nan](auto& in, auto&) { in.boxes.push_back({{nan, 0, 0}, {1, 1, 1}, 0}); }, "box 0"},
        {"zero cell size", [](auto&, auto& s) { s.cellSize = 0; }, "cell size"},
        {"tile too large", [](auto&, auto& s) { s.tileSize = 250; }, "tile size"},
        {"vertical slope limit", [](auto&, auto& s) { s.agentMaxSlope = 90; }, "slope"},
        {"only a wall", [](auto& in, auto&) {
             in = NavMeshBuildInput{};
             // Sound triangles standing upright in the plane z = 0: the input itself is well
             // formed, and the build fails only because no surface is flat enough to stand on.
             in.AddQuad({0, 0, 0}, {0, 5, 0}, {10, 5, 0}, {10, 0, 0}, NavArea::Walkable);
         }, "nothing in the geometry is walkable"},
        {"covered by a building", [](auto& in, auto&) { in.boxes.push_back({{10, 5, 10}, {12, 5, 12}, 0}); },
         "nothing in the geometry is walkable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from new input and default settings, so one fault can't hide behind the
        // fault of the case before.
        NavMeshBuildInput in = Ground(20);
        NavMeshSettings s;
        c.spoil(in, s);
        LogCapture log;
        EXPECT_EQ(NavMeshData::Build(in, s), nullptr);
        auto lines = log.Lines();
        // Must stop the test on a mismatch, since lines[0] is read next and would not exist in an
        // empty list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("navigation: cannot build the navigation mesh: "), std::string::npos);
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}

TEST(NavBuild, SlopesStepsAndHeadroomDecideWhatIsWalkable) {
    // A ramp rising from flat ground. Its surface must follow the ground through the bend
    // (within a cell or two), and a ramp steeper than the agent can step up cell by cell
    // (climb 0.4 per 0.3 cell: about 34 degrees) is not walkable at all.
    struct Case {
        float degrees;
        bool walkable;
    };
    for (Case c : {Case{15, true}, Case{30, true}, Case{40, false}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        NavMeshBuildInput in = Ground(10);
        // Rise per metre along x. At 30 degrees it is 0.577, so the ramp, 6 m long on the ground,
        // ends 3.46 high.
        const float slope = std::tan(c.degrees * kDeg2Rad);
        // The low edge lies exactly on the ground's edge at x = 10, height 0, so a walkable ramp
        // joins the flat part without a gap or a step.
        in.AddQuad({10, 0, 0}, {10, 0, 10}, {16, 6 * slope, 10}, {16, 6 * slope, 0}, NavArea::Walkable);
        World world;
        auto& nav = world.System<NavigationSystem>();
        nav.SetNavMesh(NavMeshData::Build(in, NavMeshSettings{}));
        ASSERT_TRUE(nav.hasNavMesh());
        NavMeshHit hit;
        // Both probes are at least 2 m from the flat ground, so a range of 0.5 can't find that
        // instead and make a steep ramp look walkable.
        for (float x : {12.f, 14.f}) {
            const Vec3 onRamp{x, (x - 10) * slope, 5};
            EXPECT_EQ(nav.SamplePosition(onRamp, hit, 0.5f, NavMesh::AllAreas), c.walkable) << x;
        }
        // A ramp that is too steep has no surface whose height could be compared.
        if (!c.walkable) continue;
        for (float x : {7.f, 9.f, 10.f, 11.f, 13.f, 15.f}) {
            // Left of the bend the formula goes negative, so it is clamped to the flat ground: x =
            // 7 gives 0, and x = 13 on the 15 degree ramp gives 0.80.
            const float ground = std::max(0.f, (x - 10) * slope);
            // Starts 2 m above the surface with a range of 3, so the height found comes from the
            // mesh and not from the probe itself.
            ASSERT_TRUE(nav.SamplePosition({x, ground + 2, 5}, hit, 3, NavMesh::AllAreas)) << x;
            EXPECT_GE(hit.position.y, ground - 0.05f) << x;
            // The mesh may float more than it may sink. For the 15 degree ramp at x = 11 the
            // ground is 0.27, and heights from 0.22 to 0.72 pass.
            EXPECT_LE(hit.position.y, ground + 0.45f) << x;
        }
    }
    // A kerb of 0.3 is climbed, a step of 0.6 is not; a ledge 1.5 over the ground is too low
    // to walk under.
    NavMeshBuildInput in = Ground(30);
    in.AddRect(0, 10, 30, 20, 0.3f, NavArea::Walkable);
    // Rises 0.9 - 0.3 = 0.6 from the kerb strip before it; what counts is the step between
    // neighbours, not the height over the ground.
    in.AddRect(0, 20, 30, 30, 0.9f, NavArea::Walkable);
    in.AddRect(12, 2, 18, 8, 1.5f, NavArea::NotWalkable);
    World world;
    auto& nav = world.System<NavigationSystem>();
    nav.SetNavMesh(NavMeshData::Build(in, NavMeshSettings{}));
    NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath({5, 0, 5}, {5, 0.3f, 15}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // An unreachable goal still returns true with a path that stops short, so the status has to be
    // checked as well as the result.
    ASSERT_TRUE(nav.CalculatePath({5, 0, 5}, {5, 0.9f, 25}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    NavMeshHit hit;
    // This point is under the middle of the ledge, 3 m from each edge, so the 0.5 range can't
    // reach the open ground around it.
    EXPECT_FALSE(nav.SamplePosition({15, 0, 5}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_TRUE(nav.SamplePosition({5, 0, 5}, hit, 0.5f, NavMesh::AllAreas));
}

TEST(NavBuild, RotatedFootprintCoversItsOwnCornersOnly) {
    NavMeshBuildInput in = Ground(40);
    // The sizes are half extents: the box is 16 long, 6 high and 4 wide, and stands on the ground
    // from y = 0 to 6.
    in.boxes.push_back({{20, 3, 20}, {8, 3, 2}, 45});  // long side along (1, 0, -1)
    World world;
    auto& nav = world.System<NavigationSystem>();
    nav.SetNavMesh(NavMeshData::Build(in, NavMeshSettings{}));
    ASSERT_TRUE(nav.hasNavMesh());
    NavMeshHit hit;
    // About 4.95 along each axis. The box reaches 8 from its centre, so these points lie 1 m
    // inside its ends.
    const float d = 7 / std::sqrt(2.f);  // 7 m along the box's long axis
    EXPECT_FALSE(nav.SamplePosition({20 + d, 0, 20 - d}, hit, 0.3f, NavMesh::AllAreas));
    EXPECT_FALSE(nav.SamplePosition({20 - d, 0, 20 + d}, hit, 0.3f, NavMesh::AllAreas));
    // The other diagonal is open ground, though it lies inside the box's world bounds.
    EXPECT_TRUE(nav.SamplePosition({20 + d, 0, 20 + d}, hit, 0.3f, NavMesh::AllAreas));
    // 7 m across the box, where it is only 2 m deep to each side. The world bounds reach (8 + 2) /
    // sqrt(2) = 7.07 along each axis, so carving by bounds would wrongly cover this point.
    EXPECT_TRUE(nav.SamplePosition({20 - d, 0, 20 - d}, hit, 0.3f, NavMesh::AllAreas));
}

TEST(NavBuild, ThreadCountDoesNotChangeTheMesh) {
    NavMeshBuildInput in = MakeCity(TestPlan());
    NavMeshSettings one = TestSettings(), many = TestSettings();
    one.maxThreads = 1;
    many.maxThreads = 4;
    auto a = NavMeshData::Build(in, one);
    auto b = NavMeshData::Build(in, many);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->stats().threads, 1);
    // The request is capped at the number of processors. With a single processor both builds run
    // on one thread, and the comparison below shows less.
    EXPECT_EQ(b->stats().threads, std::min(4, ProcessorCount()));
    EXPECT_EQ(a->key(), b->key());
    // Keeps the equalities from passing on two meshes that are alike only because they are nearly
    // empty.
    EXPECT_GT(a->stats().polygonCount, 100);
    EXPECT_EQ(a->stats().polygonCount, b->stats().polygonCount);
    // The serialized bytes must match in full, so tiles finished in another order may not be
    // stored in another order.
    EXPECT_EQ(a->ToBytes(), b->ToBytes());
    EXPECT_EQ(a->ToBytes().size(), a->stats().bytes);
}

TEST(NavBuild, PackedLayersRoundTrip) {
    nav::PackBitsCompressor comp;
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Expands (value, count) pairs into bytes: {{7, 1000}, {8, 1}} becomes a thousand sevens and
    // one eight.
    auto runs = [](std::initializer_list<std::pair<int, int>> parts) {
        std::vector<unsigned char> v;
        for (auto [value, count] : parts) v.insert(v.end(), count, static_cast<unsigned char>(value));
        return v;
    };
    std::vector<unsigned char> noise(5000);
    for (auto& b : noise) b = static_cast<unsigned char>(rng());
    // Covers empty input, a single byte, repeats of neighbouring lengths (2 and 3, 130 and 131),
    // long runs broken by short ones, and noise with little to squeeze, which needs the room that
    // maxCompressedSize promises.
    const std::vector<std::vector<unsigned char>> inputs = {
        {},
        {42},
        runs({{1, 2}}),
        runs({{1, 3}}),
        runs({{7, 130}}),
        runs({{7, 131}}),
        runs({{7, 1000}, {8, 1}, {9, 2}, {7, 260}}),
        noise,
    };
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& in = inputs[i];
        const int n = static_cast<int>(in.size());
        std::vector<unsigned char> packed(comp.maxCompressedSize(n));
        int packedSize = -1;
        ASSERT_TRUE(dtStatusSucceed(comp.compress(in.data(), n, packed.data(),
                                                  static_cast<int>(packed.size()), &packedSize)));
        // The 16 spare bytes make the size check mean something: the length must come from the
        // packed data, not from the room offered.
        std::vector<unsigned char> out(in.size() + 16);
        int outSize = -1;
        ASSERT_TRUE(dtStatusSucceed(comp.decompress(packed.data(), packedSize, out.data(),
                                                    static_cast<int>(out.size()), &outSize)));
        ASSERT_EQ(outSize, n);
        EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
        // Picks the inputs that open with a long run; the length test comes first to keep in[129]
        // in range. The 1263 byte input must pack into fewer than 126 bytes.
        if (n >= 130 && in[0] == in[129]) {
            EXPECT_LT(packedSize, n / 10);
        }
        // Never writes past the room it is given.
        if (n > 1) {
            // One byte short of what is needed, so decompress must report failure and not a
            // shortened success.
            std::vector<unsigned char> small(n - 1);
            EXPECT_TRUE(dtStatusFailed(comp.decompress(packed.data(), packedSize, small.data(),
                                                       n - 1, &outSize)));
        }
    }
    // A cut-off packet is refused rather than read past.
    const unsigned char cut[] = {5, 1, 2};
    unsigned char out[16];
    int outSize = 0;
    EXPECT_TRUE(dtStatusFailed(comp.decompress(cut, 3, out, 16, &outSize)));
}

}  // namespace
