// The baked mesh: a matching file is loaded as it is, a stale or damaged one is rebuilt with
// one log line and written back, and the geometry file the bake tool reads.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>

#include "NavTestWorld.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshInputFile.h"

using namespace cr;
using namespace cr::test;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

CityPlan SmallPlan() {
    CityPlan p = TestPlan();
    p.blocks = 2;
    return p;
}

/// The same answers from two meshes, for a handful of probes over the city.
void ExpectSameAnswers(NavMeshData& a, NavMeshData& b) {
    World wa, wb;
    wa.System<NavigationSystem>().SetNavMesh(NavMeshData::FromBytes(a.ToBytes(), 0));
    wb.System<NavigationSystem>().SetNavMesh(NavMeshData::FromBytes(b.ToBytes(), 0));
    CityPlan plan = SmallPlan();
    for (float x = 0; x < plan.size(); x += 7)
        for (float z = 0; z < plan.size(); z += 13) {
            NavMeshHit ha, hb;
            bool fa = wa.System<NavigationSystem>().SamplePosition({x, 0, z}, ha, 3, NavMesh::AllAreas);
            bool fb = wb.System<NavigationSystem>().SamplePosition({x, 0, z}, hb, 3, NavMesh::AllAreas);
            ASSERT_EQ(fa, fb) << x << ", " << z;
            if (fa) {
                EXPECT_EQ(ha.position, hb.position);
            }
        }
}

class NavCache : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("city.navmesh");
    NavMeshBuildInput input = MakeCity(SmallPlan());
    NavMeshSettings settings = TestSettings();
};

TEST_F(NavCache, MissingFileIsBuiltAndBakedThenLoadedAsItIs) {
    LogCapture log;
    NavMeshSource source;
    auto built = NavMeshData::LoadOrBuild(input, settings, path, &source);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(source, NavMeshSource::BuiltMissing);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("navigation: no baked mesh at " + path + "; built "));
    const auto baked = ReadFile(path);
    EXPECT_EQ(baked, built->ToBytes());

    log.Clear();
    auto loaded = NavMeshData::LoadOrBuild(input, settings, path, &source);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(source, NavMeshSource::CacheHit);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ReadFile(path), baked) << "a hit must not rewrite the file";
    EXPECT_EQ(loaded->key(), built->key());
    EXPECT_EQ(loaded->stats().polygonCount, built->stats().polygonCount);
    EXPECT_EQ(loaded->stats().tileCount, built->stats().tileCount);
    ExpectSameAnswers(*built, *loaded);
}

TEST_F(NavCache, ChangedGeometryOrSettingsRebuildOnceWithOneLine) {
    struct Case {
        const char* what;
        std::function<void(NavMeshBuildInput&, NavMeshSettings&)> change;
        bool stale;
    };
    const Case cases[] = {
        {"a vertex moved", [](auto& in, auto&) { in.vertices[5].x += 0.5f; }, true},
        {"an area changed", [](auto& in, auto&) { in.areas[3] = NavArea::Park; }, true},
        {"a building removed", [](auto& in, auto&) { in.boxes.pop_back(); }, true},
        {"a building turned", [](auto& in, auto&) { in.boxes[0].yawDegrees = 10; }, true},
        {"a wider agent", [](auto&, auto& s) { s.agentRadius = 0.6f; }, true},
        {"a finer grid", [](auto&, auto& s) { s.cellSize = 0.25f; }, true},
        {"more threads", [](auto&, auto& s) { s.maxThreads = 3; }, false},
    };
    ASSERT_NE(NavMeshData::LoadOrBuild(input, settings, path), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshBuildInput in = input;
        NavMeshSettings s = settings;
        c.change(in, s);
        const auto before = ReadFile(path);
        LogCapture log;
        NavMeshSource source;
        auto mesh = NavMeshData::LoadOrBuild(in, s, path, &source);
        ASSERT_NE(mesh, nullptr);
        if (!c.stale) {
            EXPECT_EQ(source, NavMeshSource::CacheHit);
            EXPECT_TRUE(log.Lines().empty());
            continue;
        }
        EXPECT_EQ(source, NavMeshSource::BuiltStale);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("navigation: the baked mesh " + path + " is out of date"));
        EXPECT_EQ(mesh->key(), NavMeshData::Key(in, s));
        EXPECT_NE(ReadFile(path), before);
        // Written back: the next scene start with the same input loads it.
        EXPECT_NE(NavMeshData::Load(path, NavMeshData::Key(in, s)), nullptr);
        // Put the original back for the next case.
        ASSERT_NE(NavMeshData::LoadOrBuild(input, settings, path), nullptr);
    }
}

TEST_F(NavCache, DamagedFileIsRebuiltWithOneLineAndNothingLost) {
    ASSERT_NE(NavMeshData::LoadOrBuild(input, settings, path), nullptr);
    const auto good = ReadFile(path);
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"a flipped payload byte", [](auto& b) { b[b.size() / 2] ^= 0x10; }, "payload checksum"},
        {"a flipped header byte", [](auto& b) { b[100] ^= 0x01; }, "header checksum"},
        {"cut in half", [](auto& b) { b.resize(b.size() / 2); }, "size"},
        {"cut to a stub", [](auto& b) { b.resize(10); }, "shorter than its header"},
        {"empty", [](auto& b) { b.clear(); }, "shorter than its header"},
        {"extra bytes", [](auto& b) { b.insert(b.end(), 64, 0); }, "size"},
        {"something else", [](auto& b) { std::fill(b.begin(), b.end(), 'x'); }, "not a baked mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.spoil(bytes);
        WriteFile(path, bytes);
        LogCapture log;
        NavMeshSource source;
        auto mesh = NavMeshData::LoadOrBuild(input, settings, path, &source);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(source, NavMeshSource::BuiltDamaged);
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("navigation: the baked mesh " + path + " is damaged ("), std::string::npos);
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_EQ(ReadFile(path), good) << "the rebuilt mesh is baked again, the same as before";
    }
}

TEST_F(NavCache, UnwritableCacheStillGivesAMesh) {
    WriteFile(dir.File("plain-file"), {1, 2, 3});
    const std::string blocked = dir.File("plain-file") + "/city.navmesh";
    LogCapture log;
    NavMeshSource source;
    auto mesh = NavMeshData::LoadOrBuild(input, settings, blocked, &source);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(source, NavMeshSource::BuiltMissing);
    EXPECT_EQ(log.Count("navigation: "), 2u);
    EXPECT_TRUE(log.Contains("navigation: cannot write the baked mesh to " + blocked));
}

TEST_F(NavCache, GeometryFileBakesTheMeshTheSceneWillLoad) {
    const std::string geo = dir.File("city.navgeo");
    ASSERT_TRUE(SaveNavMeshInput(geo, input, settings));
    auto file = LoadNavMeshInput(geo);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(NavMeshData::Key(file->input, file->settings), NavMeshData::Key(input, settings));
    EXPECT_EQ(file->settings.maxThreads, settings.maxThreads);

    NavMeshStats stats;
    ASSERT_TRUE(BakeNavMesh(geo, path, &stats));
    EXPECT_GT(stats.polygonCount, 0);
    LogCapture log;
    NavMeshSource source;
    ASSERT_NE(NavMeshData::LoadOrBuild(input, settings, path, &source), nullptr);
    EXPECT_EQ(source, NavMeshSource::CacheHit);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NavCache, DamagedGeometryFileGetsOneLine) {
    const std::string geo = dir.File("city.navgeo");
    ASSERT_TRUE(SaveNavMeshInput(geo, input, settings));
    const auto good = ReadFile(geo);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"flipped byte", [](auto& b) { b[b.size() - 20] ^= 4; }, "checksum mismatch"},
        {"cut short", [](auto& b) { b.resize(b.size() - 7); }, "size"},
        {"huge count", [](auto& b) { b[16 + 7] = 0x7f; }, "damaged counts"},
        {"not ours", [](auto& b) { b[0] = 'X'; }, "not a geometry file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.spoil(bytes);
        WriteFile(geo, bytes);
        LogCapture log;
        EXPECT_FALSE(LoadNavMeshInput(geo).has_value());
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("navigation: cannot read the geometry file " + geo + ": " + c.says),
                  std::string::npos) << lines[0];
    }
    LogCapture log;
    EXPECT_FALSE(BakeNavMesh(dir.File("missing.navgeo"), path));
    EXPECT_EQ(log.Lines().size(), 1u);
}

#ifdef CITYRUSH_NAVBAKE
int RunNavbake(std::vector<std::string> args) {
    args.insert(args.begin(), CITYRUSH_NAVBAKE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(NavCache, BakeToolWritesWhatTheSceneLoads) {
    const std::string geo = dir.File("city.navgeo");
    ASSERT_TRUE(SaveNavMeshInput(geo, input, settings));
    EXPECT_EQ(RunNavbake({"--check", geo, path}), 3) << "nothing baked yet";
    ASSERT_EQ(RunNavbake({geo, path, "--threads", "2"}), 0);
    EXPECT_EQ(RunNavbake({"--check", geo, path}), 0);
    NavMeshSource source;
    ASSERT_NE(NavMeshData::LoadOrBuild(input, settings, path, &source), nullptr);
    EXPECT_EQ(source, NavMeshSource::CacheHit);
    // New geometry: the old cache no longer passes.
    NavMeshBuildInput moved = input;
    moved.boxes[0].center.x += 1;
    ASSERT_TRUE(SaveNavMeshInput(geo, moved, settings));
    EXPECT_EQ(RunNavbake({"--check", geo, path}), 3);
    WriteFile(geo, {1, 2, 3});
    EXPECT_EQ(RunNavbake({geo, path}), 1);
    EXPECT_EQ(RunNavbake({"--threads", "-1", geo, path}), 105) << "CLI11's code for a bad option";
}
#endif

}  // namespace
