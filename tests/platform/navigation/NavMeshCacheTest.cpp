// The baked mesh: a matching file is loaded as it is, a stale or damaged one is rebuilt with
// one log line and written back, and the geometry file the bake tool reads.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <functional>

#include "NavTestWorld.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshInputFile.h"
#include "platform/navigation/internal/CacheFile.h"

#include <DetourCommon.h>

using namespace cr;
using namespace cr::test;

namespace {

// A file that can't be opened gives an empty vector, not an error, so callers notice it when they
// compare the bytes or check the size.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter replacement leaves no tail of the old file behind.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Used both for the fixture's input and for the probe grid in ExpectSameAnswers; the two must stay
// the same, or the probes would run over a city of another size.
CityPlan SmallPlan() {
    CityPlan p = TestPlan();
    p.blocks = 2;
    return p;
}

/// The same answers from two meshes, for a handful of probes over the city.
void ExpectSameAnswers(NavMeshData& a, NavMeshData& b) {
    World wa, wb;
    // The meshes come in by reference, so each world gets its own copy by way of the bytes. This
    // also puts the serialized form of both under test.
    wa.System<NavigationSystem>().SetNavMesh(NavMeshData::FromBytes(a.ToBytes(), 0));
    wb.System<NavigationSystem>().SetNavMesh(NavMeshData::FromBytes(b.ToBytes(), 0));
    CityPlan plan = SmallPlan();
    for (float x = 0; x < plan.size(); x += 7)
        for (float z = 0; z < plan.size(); z += 13) {
            NavMeshHit ha, hb;
            bool fa = wa.System<NavigationSystem>().SamplePosition({x, 0, z}, ha, 3, NavMesh::AllAreas);
            bool fb = wb.System<NavigationSystem>().SamplePosition({x, 0, z}, hb, 3, NavMesh::AllAreas);
            // Missing the mesh in both worlds counts as agreement. A failed ASSERT leaves only
            // this helper; the calling test goes on.
            ASSERT_EQ(fa, fb) << x << ", " << z;
            if (fa) {
                // Compared exactly, with no tolerance: the same mesh must give the same floats.
                EXPECT_EQ(ha.position, hb.position);
            }
        }
}

class NavCache : public ::testing::Test {
protected:
    // Must stay above path, which is made from it: members are initialized in the order they are
    // declared.
    TempDir dir;
    std::string path = dir.File("city.navmesh");
    // gtest makes a new fixture for each test, so a test may start from this input without seeing
    // changes made by another.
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
    // The file holds exactly the bytes of ToBytes, with nothing added when it is written.
    EXPECT_EQ(baked, built->ToBytes());

    // Drops the line about the build, so the emptiness check below speaks only for the second
    // call.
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
        // False where the change must not touch the key: the thread count does not alter the mesh,
        // so the baked file still fits.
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
    // Bakes the file that each case expects to find, made from the unchanged input.
    ASSERT_NE(NavMeshData::LoadOrBuild(input, settings, path), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshBuildInput in = input;
        NavMeshSettings s = settings;
        c.change(in, s);
        // Read before the call under test, because a stale file is overwritten by it.
        const auto before = ReadFile(path);
        LogCapture log;
        NavMeshSource source;
        auto mesh = NavMeshData::LoadOrBuild(in, s, path, &source);
        ASSERT_NE(mesh, nullptr);
        // A hit leaves the file alone, so this case can skip the restoring step at the end of the
        // loop.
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
    // The cases index byte 100 and cut the file to half or to 10 bytes; a tiny file would turn
    // them into different faults or read out of range.
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* says;
    };
    // The expected words also fix which check speaks first. A file cut in half would fail its
    // payload checksum as well, yet it must be reported by size; the one filled with 'x' keeps its
    // length, so only its content can give it away.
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
        // Damage is done to a copy, so the faults don't add up and the good bytes remain for the
        // final comparison.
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
        // Works only because the same input builds to the same bytes each time.
        EXPECT_EQ(ReadFile(path), good) << "the rebuilt mesh is baked again, the same as before";
    }
}

TEST_F(NavCache, UnwritableCacheStillGivesAMesh) {
    // A plain file where a directory is needed makes the path impossible to create. Unlike
    // permission bits, this also stops a process running as root.
    WriteFile(dir.File("plain-file"), {1, 2, 3});
    const std::string blocked = dir.File("plain-file") + "/city.navmesh";
    LogCapture log;
    NavMeshSource source;
    auto mesh = NavMeshData::LoadOrBuild(input, settings, blocked, &source);
    ASSERT_NE(mesh, nullptr);
    // Nothing can be opened below a plain file, so the cache counts as missing and not as damaged.
    EXPECT_EQ(source, NavMeshSource::BuiltMissing);
    // One line tells of the missing cache and the build, the other of the failed write.
    EXPECT_EQ(log.Count("navigation: "), 2u);
    EXPECT_TRUE(log.Contains("navigation: cannot write the baked mesh to " + blocked));
}

TEST_F(NavCache, GeometryFileBakesTheMeshTheSceneWillLoad) {
    const std::string geo = dir.File("city.navgeo");
    ASSERT_TRUE(SaveNavMeshInput(geo, input, settings));
    auto file = LoadNavMeshInput(geo);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(NavMeshData::Key(file->input, file->settings), NavMeshData::Key(input, settings));
    // Checked on its own because the key leaves the thread count out: equal keys would not show
    // that it was lost.
    EXPECT_EQ(file->settings.maxThreads, settings.maxThreads);

    NavMeshStats stats;
    ASSERT_TRUE(BakeNavMesh(geo, path, &stats));
    EXPECT_GT(stats.polygonCount, 0);
    LogCapture log;
    NavMeshSource source;
    // Uses the input in memory, not the one read back, so a hit proves that the trip through the
    // geometry file changed nothing the key depends on.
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
    // Offsets count from the end for the payload faults and from the start for the header ones.
    // Byte 16 + 7 = 23 is part of a count, which becomes far larger than the file could hold.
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
        // The reason must follow the file name directly, so this is stricter than finding the
        // words somewhere in the line.
        EXPECT_NE(lines[0].find("navigation: cannot read the geometry file " + geo + ": " + c.says),
                  std::string::npos) << lines[0];
    }
    LogCapture log;
    // A geometry file that doesn't exist must fail the bake with one line too, not with one from
    // the reader and another from the baker.
    EXPECT_FALSE(BakeNavMesh(dir.File("missing.navgeo"), path));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(NavCache, SomethingElseInPlaceOfTheFileIsRebuiltWithoutReadingIt) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> place;
        const char* says;
    };
    const Case cases[] = {
        {"a directory", [](const std::string& p) { std::filesystem::create_directories(p); }, "not a regular file"},
        // Sparse: it takes no disk, yet reading it whole would take 100 GB of memory.
        {"a 100 GB file", [](const std::string& p) {
             // resize_file needs an existing file, so one byte is written before it is stretched.
             WriteFile(p, {1});
             // The ull suffix matters: 100 << 30 is about 107 billion and would overflow a 32-bit
             // int.
             std::filesystem::resize_file(p, 100ull << 30);
         }, "more than a baked mesh can be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own path, since a directory left by one would be in the way of the
        // next.
        const std::string at = dir.File(std::string("cache-") + c.what);
        c.place(at);
        NavMeshLoadError error;
        std::string detail;
        // Load is called directly first because it hands back the error and its detail;
        // LoadOrBuild reports only the source.
        EXPECT_EQ(NavMeshData::Load(at, 0, &error, &detail), nullptr);
        EXPECT_EQ(error, NavMeshLoadError::Damaged);
        EXPECT_NE(detail.find(c.says), std::string::npos) << detail;
        LogCapture log;
        NavMeshSource source;
        // Only the mesh and its source are checked. Whether the result can be written back over
        // such an obstacle is left open.
        EXPECT_NE(NavMeshData::LoadOrBuild(input, settings, at, &source), nullptr);
        EXPECT_EQ(source, NavMeshSource::BuiltDamaged);
    }
}

// A file written by someone else passes its checksums (they are no secret); what it holds is
// checked before Detour trusts a single index of it.
TEST_F(NavCache, CraftedTilesBehindGoodChecksumsAreRefused) {
    auto built = NavMeshData::Build(input, settings);
    ASSERT_NE(built, nullptr);
    const std::vector<uint8_t> good = built->ToBytes();
    const auto records = nav::Records(good);
    // Zero means "not found yet". It can't be a real offset, as the file header and the record's
    // own head come before the data.
    size_t mesh = 0, layer = 0;
    for (const auto& r : records) {
        // Kind 2 holds a Detour mesh tile and kind 1 a tile cache layer; the first of each is the
        // one the cases damage.
        if (r.kind == 2 && !mesh) mesh = r.offset;
        if (r.kind == 1 && !layer) layer = r.offset;
    }
    ASSERT_TRUE(mesh && layer);
    // Points into the untouched bytes, not into a case's copy, so the counts used for the offsets
    // stay true whatever a case writes.
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(good.data() + mesh);
    ASSERT_GT(h.polyCount, 0);
    // The cases write to polygon 0 and tree node 0, so both must exist.
    ASSERT_GT(h.bvNodeCount, 0);
    // Follows Detour's order inside a tile: header, vertices, polygons, links, detail meshes,
    // detail vertices, detail triangles, tree. Each block is rounded up to 4 bytes, and a vertex
    // takes 12, three floats. An offset is valid only if all the blocks before it are counted.
    const size_t verts = mesh + dtAlign4(sizeof(dtMeshHeader));
    const size_t polys = verts + dtAlign4(12 * h.vertCount);
    const size_t details = polys + dtAlign4(sizeof(dtPoly) * h.polyCount) + dtAlign4(sizeof(dtLink) * h.maxLinkCount);
    const size_t detailTris = details + dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount) +
                              dtAlign4(12 * h.detailVertCount);
    const size_t tree = detailTris + dtAlign4(4 * h.detailTriCount);
    // Takes the buffer as a parameter because each case edits its own copy; a pointer into the
    // good bytes would miss it.
    auto poly = [&](std::vector<uint8_t>& b) { return reinterpret_cast<dtPoly*>(b.data() + polys); };
    const int polyCount = h.polyCount;

    // A carving layer whose every cell says its neighbours are walkable, the border's too.
    auto connectedPastBorder = [&](std::vector<uint8_t>& b) {
        const auto& lh = *reinterpret_cast<const dtTileCacheLayerHeader*>(b.data() + layer);
        const int cells = lh.width * lh.height;
        // Three planes of one byte per cell: heights, areas and connections. For a 4 x 4 layer
        // that is 48 bytes, with the connections in bytes 32 to 47.
        std::vector<uint8_t> grid(static_cast<size_t>(cells) * 3, 0);
        // The low four bits are one per side, so 0x0f links each cell to four neighbours, even
        // those on the rim where no neighbour exists.
        std::fill(grid.begin() + 2 * cells, grid.end(), 0x0f);
        nav::PackBitsCompressor pack;
        std::vector<uint8_t> packed(static_cast<size_t>(pack.maxCompressedSize(static_cast<int>(grid.size()))));
        int n = 0;
        ASSERT_FALSE(dtStatusFailed(pack.compress(grid.data(), static_cast<int>(grid.size()), packed.data(),
                                                  static_cast<int>(packed.size()), &n)));
        // The file again with this record replaced: the header, then every record as it was.
        std::vector<uint8_t> out(b.begin(), b.begin() + static_cast<long>(records.front().offset - 16));
        for (const auto& r : nav::Records(b)) {
            std::vector<uint8_t> data(b.begin() + static_cast<long>(r.offset), b.begin() + static_cast<long>(r.offset + r.bytes));
            // The offset was found in the good bytes and fits here because this buffer is still an
            // equal copy of them.
            if (r.offset == layer) {
                // Keeps the layer's header and drops the old packed grid. Width and height stay,
                // so the new grid must unpack to the same number of cells.
                data.resize(static_cast<size_t>(dtAlign4(sizeof(dtTileCacheLayerHeader))));
                data.insert(data.end(), packed.begin(), packed.begin() + n);
            }
            // Records the true data size, before padding; the new grid rarely packs to the old
            // length, so the size can't be carried over.
            const uint32_t head[4] = {r.kind, static_cast<uint32_t>(data.size()), 0, 0};
            out.insert(out.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head + 4));
            out.insert(out.end(), data.begin(), data.end());
            // Pads with zeros to the next multiple of 16, where the next record's head starts: a
            // length of 37 becomes (37 + 15) & ~15 = 48.
            out.resize((out.size() + 15) & ~size_t(15), 0);
        }
        // Replaced only after the loop, which still reads the old bytes.
        b = std::move(out);
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> craft;
        const char* says;
    };
    const Case cases[] = {
        {"a corner past the vertices", [&](auto& b) { poly(b)[0].verts[0] = 0xfff0; }, "corner past the vertices"},
        {"a neighbour past the polygons", [&](auto& b) { poly(b)[0].neis[0] = static_cast<unsigned short>(polyCount + 9); }, "neighbour past"},
        {"too many corners", [&](auto& b) { poly(b)[0].vertCount = 200; }, "corners"},
        {"a vertex that is no number", [&](auto& b) {
             float nan = std::numeric_limits<float>::quiet_NaN();
             std::memcpy(b.data() + verts, &nan, sizeof nan);
         }, "not a number"},
        {"a detail triangle past its vertices", [&](auto& b) { b[detailTris] = 250; }, "detail triangle"},
        {"a detail mesh whose base wraps round", [&](auto& b) {
             // In 32 bits 0xffffffff + 2 wraps to 1, so a check that simply adds base and count
             // would let this pass.
             reinterpret_cast<dtPolyDetail*>(b.data() + details)[0].vertBase = 0xffffffffu;
             reinterpret_cast<dtPolyDetail*>(b.data() + details)[0].vertCount = 2;
         }, "detail mesh past"},
        {"a polygon with no boundary edge", [&](auto& b) {
             const auto& d = reinterpret_cast<const dtPolyDetail*>(b.data() + details)[0];
             // A detail triangle takes 4 bytes, three corners and then the edge flags. Clearing
             // the fourth byte in each triangle of polygon 0 leaves it without an edge marked as
             // boundary.
             for (unsigned k = 0; k < d.triCount; ++k) b[detailTris + 4 * (d.triBase + k) + 3] = 0;
         }, "no boundary edge"},
        {"a vertex a world away", [&](auto& b) {
             // Finite, so a test for NaN alone would accept it; the loader must also limit the
             // range.
             const float far = 1e30f;
             std::memcpy(b.data() + verts, &far, sizeof far);
         }, "not a number"},
        {"counts that overflow Detour's sums", [&](auto& b) {
             auto& head = *reinterpret_cast<dtMeshHeader*>(b.data() + mesh);
             // At 4 bytes each these triangles would need about 7.5 billion bytes, which does not
             // fit in 32 bits, so a size summed in an int can come out small and look plausible.
             head.detailTriCount = 0x70000000;
             head.bvNodeCount = 0x58000000;
         }, "bad mesh tile header"},
        {"a tree leaf past the polygons", [&](auto& b) {
             // A node whose index isn't negative is a leaf, and the index names its polygon; this
             // one names a polygon the tile doesn't have.
             reinterpret_cast<dtBVNode*>(b.data() + tree)[0].i = polyCount + 100;
         }, "tree leaf"},
        {"a carving layer connected past its border", connectedPastBorder, "past its border"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.craft(bytes);
        // Makes the checksums match the damaged content. Without this step the file would be
        // refused for its checksum and the check under test would never run.
        nav::Reseal(bytes);
        NavMeshLoadError error = NavMeshLoadError::None;
        std::string detail;
        EXPECT_EQ(NavMeshData::FromBytes(bytes, 0, &error, &detail), nullptr);
        EXPECT_EQ(error, NavMeshLoadError::Damaged);
        EXPECT_NE(detail.find(c.says), std::string::npos) << detail;
    }
    // The control for the cases above: Reseal on its own must not be what gets a file refused.
    auto resealed = good;
    nav::Reseal(resealed);
    EXPECT_NE(NavMeshData::FromBytes(resealed, 0), nullptr) << "an untouched file still loads";
}

#ifdef CITYRUSH_NAVBAKE
// Runs the bake tool and returns its exit code, or -1 if it could not be started or did not exit
// normally. Exit codes run from 0 to 255, so -1 can't be mistaken for one.
int RunNavbake(std::vector<std::string> args) {
    args.insert(args.begin(), CITYRUSH_NAVBAKE);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // process is started.
    for (auto& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null.
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Blocks until the tool is done, so its output file is complete when the caller looks at it,
    // and leaves no zombie behind.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(NavCache, BakeToolWritesWhatTheSceneLoads) {
    const std::string geo = dir.File("city.navgeo");
    ASSERT_TRUE(SaveNavMeshInput(geo, input, settings));
    // With --check the tool answers 3 when the cache is missing or doesn't match the geometry, and
    // 0 when it does.
    EXPECT_EQ(RunNavbake({"--check", geo, path}), 3) << "nothing baked yet";
    ASSERT_EQ(RunNavbake({geo, path, "--threads", "2"}), 0);
    EXPECT_EQ(RunNavbake({"--check", geo, path}), 0);
    NavMeshSource source;
    ASSERT_NE(NavMeshData::LoadOrBuild(input, settings, path, &source), nullptr);
    // Baked with 2 threads but asked for with the fixture's settings; the thread count isn't in
    // the key, so this is still a hit.
    EXPECT_EQ(source, NavMeshSource::CacheHit);
    // New geometry: the old cache no longer passes.
    NavMeshBuildInput moved = input;
    // Moving one building by a metre changes the key, while the file at path stays the one baked
    // before.
    moved.boxes[0].center.x += 1;
    ASSERT_TRUE(SaveNavMeshInput(geo, moved, settings));
    EXPECT_EQ(RunNavbake({"--check", geo, path}), 3);
    WriteFile(geo, {1, 2, 3});
    EXPECT_EQ(RunNavbake({geo, path}), 1);
    EXPECT_EQ(RunNavbake({"--threads", "-1", geo, path}), 105) << "CLI11's code for a bad option";
}
#endif

}  // namespace
