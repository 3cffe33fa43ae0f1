#pragma once
// Inside of NavMeshData: the Detour mesh, the tile cache that rebuilds carved tiles, and the
// storage behind tiles that came from a baked file. Private to the navigation library.
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <vector>

#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/internal/PackBits.h"

namespace cr::nav {

/// Obstacles that can be carved into one mesh at the same time.
constexpr int kMaxCarvingObstacles = 1024;

/// Game areas 0..15 are stored in the voxel layers as area + 1 (0 is Recast's "nothing").
inline unsigned char LayerArea(uint8_t gameArea) { return static_cast<unsigned char>(gameArea + 1); }

/// Turns a freshly built tile's layer areas into game areas and gives every polygon the flag
/// 1 << area, which is what area masks filter on (a polygon with no flags is never found).
struct AreaFlagsProcess final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

/// Fixed Detour parameters of one mesh, shared by the build, the baked file and the tile cache.
struct MeshLayout {
    dtNavMeshParams nav{};
    dtTileCacheParams cache{};
    int tilesX = 0, tilesZ = 0;
};

}  // namespace cr::nav

namespace cr {

struct NavMeshData::Impl {
    NavMeshSettings settings;
    uint64_t key = 0;
    NavMeshStats stats;
    nav::MeshLayout layout;

    dtNavMesh* mesh = nullptr;
    dtTileCache* tileCache = nullptr;
    nav::PackBitsCompressor compressor;
    dtTileCacheAlloc alloc;
    nav::AreaFlagsProcess process;
    /// Bytes of the baked file when loaded: tiles point into it (Detour does not own them).
    std::vector<uint8_t> storage;
    /// Grows whenever tiles are replaced (carving), so paths know to check their polygons.
    uint64_t revision = 0;

    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    /// Creates an empty Detour mesh and tile cache for `layout`. False on bad parameters.
    bool Init(const nav::MeshLayout& layout, int maxObstacles);
};

}  // namespace cr
