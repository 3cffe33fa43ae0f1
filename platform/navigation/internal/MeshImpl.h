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

/// The last step of every tile, built or rebuilt by carving: turns layer areas into game areas,
/// gives every polygon the flag 1 << area (what area masks filter on: a polygon with no flags
/// is never found), and adds a detail surface sampled from the layer's heights so that a
/// polygon spanning a ramp follows the ground instead of a plane through its corners.
struct TileProcess final : dtTileCacheMeshProcess {
    TileProcess() = default;
    TileProcess(const TileProcess&) = delete;
    TileProcess& operator=(const TileProcess&) = delete;
    ~TileProcess() override;

    dtTileCache* cache = nullptr;                // where rebuilt tiles' layers are read from
    dtTileCacheCompressor* compressor = nullptr;
    const dtTileCacheLayer* layer = nullptr;     // set by a caller that has the layer in hand

    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;

private:
    struct rcPolyMeshDetail* detail_ = nullptr;  // Detour copies it right after process()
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
    nav::TileProcess process;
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
