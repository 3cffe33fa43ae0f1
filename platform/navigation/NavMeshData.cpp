/*
 * Turns a NavMeshBuildInput into a Detour mesh with its tile cache, and bakes it to a file so that
 * later runs can skip the build. LoadOrBuild hashes input and settings into a key, tries Load with
 * it, and falls back to Build and then Save when the file cannot be used. Load checks and reads
 * the file, and FromBytes turns its bytes into a mesh. Impl owns the Detour objects and is wrapped
 * in a NavMeshData only once it is completely filled, so a failure on the way returns null and
 * frees what was made so far.
 */
#include "platform/navigation/NavMeshData.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/Debug.h"
#include "platform/navigation/internal/CacheFile.h"
#include "platform/navigation/internal/Hash.h"
#include "platform/navigation/internal/MeshImpl.h"
#include "platform/navigation/internal/TileBuilder.h"

namespace cr {
namespace {

// A city of a few square kilometres bakes to a few megabytes.
constexpr unsigned long long kMaxBakedBytes = 256ull << 20;

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Text for the log lines, such as "12 tiles, 340 polygons in 0.05 s on 1 thread". snprintf cuts
// off anything that would not fit in the buffer.
std::string Figures(const NavMeshStats& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d tiles, %d polygons in %.2f s on %d thread%s", s.tileCount,
                  s.polygonCount, s.seconds, s.threads, s.threads == 1 ? "" : "s");
    return buf;
}

}  // namespace

// Either pointer can be null here, because Init may have stopped before allocating it.
NavMeshData::Impl::~Impl() {
    if (tileCache) dtFreeTileCache(tileCache);
    if (mesh) dtFreeNavMesh(mesh);
}

// Creates the empty mesh and tile cache; tiles are added afterwards. On false the objects already
// allocated stay in the members, and the destructor frees them.
bool NavMeshData::Impl::Init(const nav::MeshLayout& l, int maxObstacles) {
    layout = l;
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&layout.nav))) return false;
    tileCache = dtAllocTileCache();
    // dtTileCache keeps the addresses of alloc, compressor and process, so these must stay in
    // place for as long as the cache lives. Moving an Impl would break that; hand over the
    // unique_ptr instead.
    process.cache = tileCache;
    process.compressor = &compressor;
    // Changes a copy, so layout.cache keeps the values it came with.
    dtTileCacheParams params = layout.cache;
    params.maxObstacles = maxObstacles;
    return tileCache && !dtStatusFailed(tileCache->init(&params, &alloc, &compressor, &process));
}

NavMeshData::NavMeshData(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here and not in the header because unique_ptr needs the complete Impl type to delete it.
NavMeshData::~NavMeshData() = default;

uint64_t NavMeshData::key() const { return impl_->key; }
const NavMeshSettings& NavMeshData::settings() const { return impl_->settings; }
const NavMeshStats& NavMeshData::stats() const { return impl_->stats; }

// Adding, dropping or reordering a hashed value changes the key of unchanged input, so files baked
// earlier count as stale and are rebuilt. A new setting that affects the mesh must be added here,
// or an old file would be accepted for it.
uint64_t NavMeshData::Key(const NavMeshBuildInput& input, const NavMeshSettings& s) {
    nav::KeyHasher h;
    h.Value(nav::kCacheFormatVersion);
    // The baked tiles are in Detour's own binary formats, so a library with other format versions
    // must not match an old file.
    h.Value(DT_NAVMESH_VERSION);
    h.Value(DT_TILECACHE_VERSION);
    h.Array(input.vertices);
    h.Array(input.indices);
    h.Array(input.areas);
    h.Value(input.boxes.size());
    for (const NavMeshBox& b : input.boxes) {
        h.Value(b.center);
        h.Value(b.halfExtents);
        h.Value(b.yawDegrees);
    }
    // Field by field: padding and maxThreads stay out of the key.
    h.Value(s.cellSize);
    h.Value(s.cellHeight);
    h.Value(s.agentRadius);
    h.Value(s.agentHeight);
    h.Value(s.agentMaxClimb);
    h.Value(s.agentMaxSlope);
    h.Value(s.tileSize);
    h.Value(s.maxSimplificationError);
    return h.value();
}

// Runs in a fixed order: build the tile data, initialise the Detour objects from the resulting
// layout, then hand over the carving layers and mesh tiles. Any refusal logs an error and returns
// null.
std::unique_ptr<NavMeshData> NavMeshData::Build(const NavMeshBuildInput& input,
                                                const NavMeshSettings& settings) {
    auto t0 = std::chrono::steady_clock::now();
    nav::BuildResult result;
    std::string error;
    if (!nav::BuildTiles(input, settings, result, error)) {
        Debug::LogError("navigation: cannot build the navigation mesh: " + error);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->key = Key(input, settings);
    if (!impl->Init(result.layout, nav::kMaxCarvingObstacles)) {
        Debug::LogError("navigation: cannot build the navigation mesh: Detour refused its layout");
        return nullptr;
    }
    // Sizes are noted as the tiles go in, so the baked size can be worked out below without
    // serialising the mesh.
    std::vector<int> layerSizes, meshSizes;
    int meshTiles = 0, layers = 0;
    for (nav::BuiltTile& tile : result.tiles) {
        for (nav::DetourBlob& layer : tile.layers) {
            layerSizes.push_back(layer.size);
            if (dtStatusFailed(impl->tileCache->addTile(layer.data, layer.size,
                                                        DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                Debug::LogError("navigation: cannot build the navigation mesh: a carving layer was refused");
                return nullptr;
            }
            // With the FREE_DATA flag the tile cache owns the buffer once addTile succeeds, so the
            // blob must let go of it or it would be freed twice. After a failed add the blob still
            // owns it, which is why this comes after the check. The mesh tiles below follow the
            // same rule.
            layer.Release();
            ++layers;
        }
        for (nav::DetourBlob& mesh : tile.meshes) {
            meshSizes.push_back(mesh.size);
            if (dtStatusFailed(impl->mesh->addTile(mesh.data, mesh.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                Debug::LogError("navigation: cannot build the navigation mesh: a tile was refused");
                return nullptr;
            }
            mesh.Release();
            ++meshTiles;
        }
    }
    NavMeshStats& st = impl->stats;
    st.tilesX = result.layout.tilesX;
    st.tilesZ = result.layout.tilesZ;
    st.tileCount = meshTiles;
    st.layerCount = layers;
    st.polygonCount = result.polygons;
    st.boundsMin = result.boundsMin;
    st.boundsMax = result.boundsMax;
    st.threads = result.threads;
    st.bytes = nav::SerializedSize(layerSizes, meshSizes);
    st.seconds = SecondsSince(t0);
    return std::unique_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
}

std::unique_ptr<NavMeshData> NavMeshData::FromBytes(std::vector<uint8_t> bytes, uint64_t expectedKey,
                                                    NavMeshLoadError* error, std::string* detail) {
    auto t0 = std::chrono::steady_clock::now();
    auto impl = std::make_unique<Impl>();
    NavMeshLoadError e = NavMeshLoadError::None;
    std::string d;
    // Takes over the byte vector. Local e and d collect the outcome, so callers may pass null for
    // either output.
    bool ok = nav::Deserialize(std::move(bytes), expectedKey, *impl, e, d);
    if (error) *error = e;
    if (detail) *detail = d;
    if (!ok) return nullptr;
    // Covers only the deserialising; Load and LoadOrBuild overwrite it with times that include
    // reading the file.
    impl->stats.seconds = SecondsSince(t0);
    return std::unique_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
}

std::unique_ptr<NavMeshData> NavMeshData::Load(const std::string& path, uint64_t expectedKey,
                                               NavMeshLoadError* error, std::string* detail) {
    auto t0 = std::chrono::steady_clock::now();
    // Returns nullptr, which converts to the empty unique_ptr, so each failure below can report
    // and return in one statement.
    auto fail = [&](NavMeshLoadError e, std::string d) {
        if (error) *error = e;
        if (detail) *detail = std::move(d);
        return nullptr;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        // Only an absent file or directory counts as Missing. Other open errors, such as denied
        // permission, count as Damaged, which LoadOrBuild logs as a warning instead of a plain
        // message.
        if (errno == ENOENT || errno == ENOTDIR) return fail(NavMeshLoadError::Missing, "no such file");
        return fail(NavMeshLoadError::Damaged, std::strerror(errno));
    }
    // Judged by what the file is before a byte is read: a directory or a device reports a size
    // that means nothing, and a giant file would be read whole into memory.
    struct stat st{};
    // fstat looks at the file already open, so the file checked is the one read even if the path
    // is replaced meanwhile.
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return fail(NavMeshLoadError::Damaged, "not a regular file");
    }
    // The limit is 256 * 1,048,576 = 268,435,456 bytes; a file of exactly that size still passes.
    if (static_cast<unsigned long long>(st.st_size) > kMaxBakedBytes) {
        std::fclose(f);
        return fail(NavMeshLoadError::Damaged, std::to_string(st.st_size) + " bytes, more than a baked mesh can be");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    // An empty file skips fread, as the vector may have no storage to read into, and is left for
    // FromBytes to judge.
    bool readOk = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    if (!readOk) return fail(NavMeshLoadError::Damaged, "unreadable");
    auto mesh = FromBytes(std::move(bytes), expectedKey, error, detail);
    if (mesh) mesh->impl_->stats.seconds = SecondsSince(t0);
    return mesh;
}

std::vector<uint8_t> NavMeshData::ToBytes() const { return nav::Serialize(*impl_); }

// Writes a temporary file and renames it over the target only when complete, so a reader sees
// either the old file or the new one.
bool NavMeshData::Save(const std::string& path) const {
    std::vector<uint8_t> bytes = ToBytes();
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Kept in the target's directory because rename cannot cross file systems; the process id
    // keeps two processes from writing the same temporary file.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    // Captures f by reference, so it closes the file only while f is still set. The reason text is
    // built before the call, so the clean-up cannot change the errno it came from.
    auto fail = [&](const std::string& why) {
        Debug::LogWarning("navigation: cannot write the baked mesh to " + path + ": " + why);
        if (f) std::fclose(f);
        std::remove(temp.c_str());
        return false;
    };
    if (!f) return fail(std::strerror(errno));
    // The data is forced to disk before the rename; otherwise a crash could leave the final name
    // on incomplete contents.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0 ||
        ::fsync(fileno(f)) != 0)
        return fail(std::strerror(errno));
    if (std::fclose(f) != 0) {
        // fclose ends the stream even when it fails, so f is cleared to keep fail from closing it
        // again.
        f = nullptr;
        return fail(std::strerror(errno));
    }
    f = nullptr;
    if (std::rename(temp.c_str(), path.c_str()) != 0) return fail(std::strerror(errno));
    return true;
}

std::unique_ptr<NavMeshData> NavMeshData::LoadOrBuild(const NavMeshBuildInput& input,
                                                      const NavMeshSettings& settings,
                                                      const std::string& cachePath,
                                                      NavMeshSource* source) {
    auto report = [&](NavMeshSource s) {
        if (source) *source = s;
    };
    const uint64_t key = Key(input, settings);
    // Load overwrites this with the actual reason on failure, and the switch below picks its
    // message from it.
    NavMeshLoadError error = NavMeshLoadError::Missing;
    std::string detail;
    if (!cachePath.empty()) {
        auto t0 = std::chrono::steady_clock::now();
        if (auto mesh = Load(cachePath, key, &error, &detail)) {
            mesh->impl_->stats.seconds = SecondsSince(t0);
            report(NavMeshSource::CacheHit);
            return mesh;
        }
    }
    auto mesh = Build(input, settings);  // logs its own error line
    if (!mesh) {
        report(NavMeshSource::Failed);
        return nullptr;
    }
    const std::string figures = Figures(mesh->stats());
    if (cachePath.empty()) {
        Debug::Log("navigation: built " + figures);
        report(NavMeshSource::BuiltNoCache);
        return mesh;
    }
    switch (error) {
        case NavMeshLoadError::Stale:
            Debug::Log("navigation: the baked mesh " + cachePath + " is out of date (" + detail +
                       "); rebuilt " + figures);
            report(NavMeshSource::BuiltStale);
            break;
        case NavMeshLoadError::Damaged:
            Debug::LogWarning("navigation: the baked mesh " + cachePath + " is damaged (" + detail +
                              "); rebuilt " + figures);
            report(NavMeshSource::BuiltDamaged);
            break;
        default:
            Debug::Log("navigation: no baked mesh at " + cachePath + "; built " + figures);
            report(NavMeshSource::BuiltMissing);
            break;
    }
    // The result is ignored on purpose: a mesh that could not be cached is still usable, and Save
    // logs its own warning.
    mesh->Save(cachePath);
    return mesh;
}

}  // namespace cr
