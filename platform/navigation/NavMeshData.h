#pragma once
// A built navigation mesh: tiles of walkable polygons over the city, with the compact tile
// layers that let obstacles carve holes at run time. Built from a NavMeshBuildInput on worker
// threads, or loaded from a baked cache file keyed by a hash of the input and the settings.
// Build, Load and LoadOrBuild may run on any thread (each mesh on one at a time); once handed
// to a world's NavigationSystem the mesh belongs to the main thread.
//
// Figures for a 1 km x 1 km city (400 blocks, 128-cell tiles, Release, two cores): built in
// about 2 s, baked to about 3 MB, loaded in about 3 ms.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/navigation/NavMeshBuildInput.h"

namespace cr {

/// What a build or a load produced, for logs, the console and benchmarks.
struct NavMeshStats {
    int tilesX = 0, tilesZ = 0;   // tile grid
    int tileCount = 0;            // mesh tiles (one per layer of a grid cell that has polygons)
    int layerCount = 0;           // carving layers kept for obstacles
    int polygonCount = 0;
    Vec3 boundsMin, boundsMax;
    double seconds = 0;           // build or load wall time
    int threads = 0;              // threads used by the build (0 for a load)
    size_t bytes = 0;             // size of the serialised mesh
};

/// How LoadOrBuild got its mesh.
enum class NavMeshSource { Failed, CacheHit, BuiltNoCache, BuiltMissing, BuiltStale, BuiltDamaged };

/// Why a baked file could not be used.
enum class NavMeshLoadError { None, Missing, Stale, Damaged };

class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Cache key of an input and its settings (everything that changes the mesh).
    static uint64_t Key(const NavMeshBuildInput& input, const NavMeshSettings& settings);

    /// Builds from scratch. Null, with one "navigation: ..." error line, when the input is
    /// malformed or nothing walkable comes out of it.
    static std::unique_ptr<NavMeshData> Build(const NavMeshBuildInput& input,
                                              const NavMeshSettings& settings);

    /// Reads a baked mesh. Null when the file is missing, was baked for another key
    /// (`expectedKey` != 0) or by another format version (stale), or is damaged; `error` says
    /// which and `detail` says why in a few words. Logs nothing: the caller decides.
    static std::unique_ptr<NavMeshData> Load(const std::string& path, uint64_t expectedKey,
                                             NavMeshLoadError* error = nullptr,
                                             std::string* detail = nullptr);
    /// The same from the bytes of a baked file (kept as the tiles' storage, not copied).
    static std::unique_ptr<NavMeshData> FromBytes(std::vector<uint8_t> bytes, uint64_t expectedKey,
                                                  NavMeshLoadError* error = nullptr,
                                                  std::string* detail = nullptr);

    /// Loads `cachePath` when it holds this input's mesh; otherwise builds, logs one line saying
    /// why ("navigation: ..."), and writes the cache back (atomically: a crash never leaves a
    /// half-written file). An empty path builds without a cache. Null when the build fails.
    static std::unique_ptr<NavMeshData> LoadOrBuild(const NavMeshBuildInput& input,
                                                    const NavMeshSettings& settings,
                                                    const std::string& cachePath,
                                                    NavMeshSource* source = nullptr);

    /// The baked form (header with magic, version, key, sizes and checksums, then the tiles).
    /// Save it right after a build: carved holes of the moment would be baked in too.
    std::vector<uint8_t> ToBytes() const;
    bool Save(const std::string& path) const;  // false with a log line when it cannot write

    uint64_t key() const;
    const NavMeshSettings& settings() const;
    const NavMeshStats& stats() const;

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    explicit NavMeshData(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace cr
