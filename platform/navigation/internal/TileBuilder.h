#pragma once
// The tile build: voxelise each tile's share of the geometry, keep its walkable layers
// (compressed, for carving later) and make a Detour tile from each layer. Tiles are built on
// a pool of threads; each thread has its own Recast context and buffers.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/navigation/NavMeshBuildInput.h"
#include "platform/navigation/internal/MeshImpl.h"

namespace cr::nav {

/// A buffer allocated with dtAlloc, handed over to Detour (which frees it) or freed here.
struct DetourBlob {
    unsigned char* data = nullptr;
    int size = 0;
    DetourBlob() = default;
    DetourBlob(DetourBlob&& o) noexcept : data(o.data), size(o.size) { o.data = nullptr; o.size = 0; }
    DetourBlob& operator=(DetourBlob&& o) noexcept;
    ~DetourBlob();
    unsigned char* Release() {
        unsigned char* d = data;
        data = nullptr;
        size = 0;
        return d;
    }
};

struct BuiltTile {
    std::vector<DetourBlob> layers;  // compressed carving layers
    std::vector<DetourBlob> meshes;  // Detour tiles (layers that have polygons)
    int polygons = 0;
};

struct BuildResult {
    MeshLayout layout;
    std::vector<BuiltTile> tiles;  // tilesX * tilesZ, row by row along z
    Vec3 boundsMin, boundsMax;
    int threads = 0;
    int polygons = 0;
    int maxPolygonsPerTile = 0;
};

/// Checks the input and settings; empty string when they are fine.
std::string ValidateInput(const NavMeshBuildInput& input, const NavMeshSettings& settings);

/// Builds every tile. False with `error` set when nothing could be built.
bool BuildTiles(const NavMeshBuildInput& input, const NavMeshSettings& settings,
                BuildResult& result, std::string& error);

/// Makes a Detour tile from one compressed layer, exactly as the tile cache rebuilds it
/// (so a carved-then-cleared tile comes back the same). Empty blob when it has no polygons.
bool MeshFromLayer(const dtTileCacheParams& params, dtTileCacheCompressor& compressor,
                   const DetourBlob& layer, DetourBlob& mesh, int& polygons, bool bvTree);

}  // namespace cr::nav
