/*
 * Turns triangles and building boxes into packed tile cache layers and Detour polygon meshes, one
 * grid cell at a time. BuildTiles checks the input, sorts triangles and boxes into the cells they
 * touch, and lets worker threads run BuildTile on cells taken from a shared counter. The geometry,
 * grid and cache parameters are read-only while workers run, and each worker writes to its own
 * cell's result, so only the error text needs a lock. The Detour mesh limits are worked out last,
 * because they depend on how many layers and polygons came out.
 */
#include "platform/navigation/internal/TileBuilder.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/threading/MainThread.h"

namespace cr::nav {

DetourBlob& DetourBlob::operator=(DetourBlob&& o) noexcept {
    // Without this test, assigning a blob to itself would free the data it is about to keep. The
    // source is emptied, so one blob frees the buffer, through Detour's own allocator.
    if (this != &o) {
        if (data) dtFree(data);
        data = o.data;
        size = o.size;
        o.data = nullptr;
        o.size = 0;
    }
    return *this;
}

DetourBlob::~DetourBlob() {
    if (data) dtFree(data);
}

namespace {

/// Keeps the last error Recast reports; everything else it says is dropped.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A later error replaces an earlier one. The length is clamped because a negative one
        // would turn into a huge size_t.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(len, 0)));
    }
};

struct Box {
    float verts[8 * 3];      // corners: bottom 0..3, top 4..7, around the footprint
    float footprint[4 * 3];  // the bottom corners, for marking
    float ymin, ymax;        // marked height range
    float minX, maxX, minZ, maxZ;
};

// World data shared by the workers. The indices are borrowed from the build input, which must
// outlive this struct; tileTris and tileBoxes hold triangle and box numbers per cell, at tz *
// tilesX + tx.
struct Geometry {
    std::vector<float> verts;
    int vertCount = 0;
    const std::vector<int>* indices = nullptr;
    std::vector<unsigned char> areas;  // layer areas: 0 = solid, never walkable
    std::vector<Box> boxes;
    std::vector<std::vector<int>> tileTris;
    std::vector<std::vector<int>> tileBoxes;
};

// The tile layout plus a Recast configuration without bounds; BuildTile copies rc and fills in the
// bounds of its own tile.
struct Grid {
    rcConfig rc{};
    float tileWorld = 0;
    float bmin[3]{}, bmax[3]{};
    int tilesX = 0, tilesZ = 0;
};

// Corner numbers into Box::verts, two triangles a face: bottom, top, then the four sides.
constexpr int kBoxTris[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                 {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};

Box MakeBox(const NavMeshBox& b, const NavMeshSettings& s) {
    Box box{};
    float yaw = b.yawDegrees * kDeg2Rad;
    float c = std::cos(yaw), sn = std::sin(yaw);
    // The box's right axis in the world is (cos, 0, -sin) and its forward axis (sin, 0, cos).
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    box.minX = box.minZ = 1e30f;
    box.maxX = box.maxZ = -1e30f;
    float y0 = b.center.y - b.halfExtents.y, y1 = b.center.y + b.halfExtents.y;
    for (int i = 0; i < 4; ++i) {
        // Local corner offsets, turned by the yaw below. At 90 degrees, half extents of 2 along x
        // and 1 along z put the (1, 1) corner at +1 in x and -2 in z from the centre.
        float lx = signs[i][0] * b.halfExtents.x, lz = signs[i][1] * b.halfExtents.z;
        float x = b.center.x + lx * c + lz * sn;
        float z = b.center.z - lx * sn + lz * c;
        float* lo = &box.verts[i * 3];
        float* hi = &box.verts[(i + 4) * 3];
        lo[0] = hi[0] = box.footprint[i * 3] = x;
        lo[2] = hi[2] = box.footprint[i * 3 + 2] = z;
        lo[1] = box.footprint[i * 3 + 1] = y0;
        hi[1] = y1;
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minZ = std::min(box.minZ, z);
        box.maxZ = std::max(box.maxZ, z);
    }
    // Everything from just under the box to a standing agent's height over its roof.
    box.ymin = y0 - s.agentMaxClimb - s.cellHeight;
    // The range must include the roof itself: marking tests the floor height of each voxel span,
    // so a roof at y1 loses its walkable area too.
    box.ymax = y1 + s.agentHeight;
    return box;
}

Grid MakeGrid(const NavMeshSettings& s, const float* bmin, const float* bmax) {
    Grid g;
    rcConfig& cfg = g.rc;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius go up, climb goes down. With 0.2 high
    // cells, an agent 1.7 tall needs 9 cells of headroom, and a climb of 0.5 allows 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // The margin lets a tile see its neighbours' geometry, so erosion at the edge comes out as it
    // does next door. A radius of 2 cells gives a border of 5, and a 64-cell tile is voxelised as
    // 74 x 74.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    g.tileWorld = s.tileSize * s.cellSize;
    rcVcopy(g.bmin, bmin);
    rcVcopy(g.bmax, bmax);
    // Rounded up so the last, partly filled tile is kept, and at least 1 for geometry with no
    // extent along this axis.
    g.tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / g.tileWorld)));
    g.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / g.tileWorld)));
    return g;
}

// Finds the tiles whose area, margin included, overlaps a rectangle. With 20 m tiles and a 1 m
// border, a triangle from x = 20.5 to 21 lies in tile 1 but is also listed for tile 0, which needs
// it in its margin.
void TileRange(const Grid& g, float minX, float maxX, float minZ, float maxZ, int& tx0, int& tx1,
               int& tz0, int& tz1) {
    float border = g.rc.borderSize * g.rc.cs;
    tx0 = static_cast<int>(std::floor((minX - border - g.bmin[0]) / g.tileWorld));
    tx1 = static_cast<int>(std::floor((maxX + border - g.bmin[0]) / g.tileWorld));
    tz0 = static_cast<int>(std::floor((minZ - border - g.bmin[2]) / g.tileWorld));
    tz1 = static_cast<int>(std::floor((maxZ + border - g.bmin[2]) / g.tileWorld));
    // Geometry on the far edge would otherwise index one tile past the end. A rectangle wholly
    // outside the grid would collapse onto an edge tile, so callers must drop those first.
    tx0 = std::clamp(tx0, 0, g.tilesX - 1);
    tx1 = std::clamp(tx1, 0, g.tilesX - 1);
    tz0 = std::clamp(tz0, 0, g.tilesZ - 1);
    tz1 = std::clamp(tz1, 0, g.tilesZ - 1);
}

// Owns one Recast object and frees it with the matching function, so the many early returns in
// BuildTile leak nothing. Copying is off because two owners would free it twice.
template <class T, void (*Free)(T*)>
struct RecastPtr {
    T* p;
    explicit RecastPtr(T* ptr) : p(ptr) {}
    ~RecastPtr() { if (p) Free(p); }
    RecastPtr(const RecastPtr&) = delete;
    RecastPtr& operator=(const RecastPtr&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
};
using SolidPtr = RecastPtr<rcHeightfield, rcFreeHeightField>;
using CompactPtr = RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield>;
using LayerSetPtr = RecastPtr<rcHeightfieldLayerSet, rcFreeHeightfieldLayerSet>;

// Takes one tile from triangles to packed layers and polygons. It runs on several threads at once:
// geo, grid and cacheParams are only read, while ctx, out and error must belong to the calling
// worker. A failure names the step and the tile, and may leave layers finished so far in out.
bool BuildTile(const Geometry& geo, const Grid& grid, const dtTileCacheParams& cacheParams,
               int tx, int tz, BuildContext& ctx, dtTileCacheCompressor& comp, BuiltTile& out,
               std::string& error) {
    const int index = tz * grid.tilesX + tx;
    const std::vector<int>& tris = geo.tileTris[index];
    // Boxes only take walkable ground away, so a tile that has boxes but no triangles is empty as
    // well, and that counts as success.
    if (tris.empty()) return true;  // nothing to stand on here

    rcConfig cfg = grid.rc;
    const float border = cfg.borderSize * cfg.cs;
    // The bounds reach out by the border on both sides, to match the width and height in cells
    // that MakeGrid set.
    cfg.bmin[0] = grid.bmin[0] + tx * grid.tileWorld - border;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + tz * grid.tileWorld - border;
    cfg.bmax[0] = grid.bmin[0] + (tx + 1) * grid.tileWorld + border;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + (tz + 1) * grid.tileWorld + border;

    auto fail = [&](const char* step) {
        error = std::string(step) + " failed in tile (" + std::to_string(tx) + ", " +
                std::to_string(tz) + ")" + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
        return false;
    };

    SolidPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("the voxel grid");

    const int nt = static_cast<int>(tris.size());
    std::vector<int> localTris(static_cast<size_t>(nt) * 3);
    // A private copy, because the slope test below overwrites areas, and the same triangle may be
    // in use by another tile's worker.
    std::vector<unsigned char> localAreas(static_cast<size_t>(nt));
    const std::vector<int>& indices = *geo.indices;
    for (int i = 0; i < nt; ++i) {
        int t = tris[i];
        localTris[i * 3] = indices[t * 3];
        localTris[i * 3 + 1] = indices[t * 3 + 1];
        localTris[i * 3 + 2] = indices[t * 3 + 2];
        localAreas[i] = geo.areas[t];
    }
    // Triangles steeper than the slope limit get the null area but are still rasterised, so they
    // block the agent like walls.
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.verts.data(), geo.vertCount,
                               localTris.data(), nt, localAreas.data());
    if (!rcRasterizeTriangles(&ctx, geo.verts.data(), geo.vertCount, localTris.data(),
                              localAreas.data(), nt, *solid, cfg.walkableClimb))
        return fail("rasterising the geometry");
    // Boxes go in as solid, unwalkable surfaces, so they take headroom from the ground beneath
    // them.
    for (int b : geo.tileBoxes[index]) {
        const Box& box = geo.boxes[b];
        for (const auto& t : kBoxTris)
            if (!rcRasterizeTriangle(&ctx, &box.verts[t[0] * 3], &box.verts[t[1] * 3],
                                     &box.verts[t[2] * 3], RC_NULL_AREA, *solid, cfg.walkableClimb))
                return fail("rasterising a building box");
    }

    // The order matters. The first filter makes low obstacles within a step of walkable ground,
    // such as kerbs, walkable; the other two then remove ledges and places without headroom,
    // including spans just made walkable. A low roof can become walkable here, which is another
    // reason to clear the footprints afterwards.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("the compact voxel grid");
    // Footprints are cleared before the erosion so that it keeps the agent radius off them.
    for (int b : geo.tileBoxes[index]) {
        const Box& box = geo.boxes[b];
        rcMarkConvexPolyArea(&ctx, box.footprint, 4, box.ymin, box.ymax, RC_NULL_AREA, *chf);
    }
    // Pulls the walkable area back by the agent radius, so the agent's centre can use the mesh
    // right up to its edge.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("the agent clearance");

    LayerSetPtr lset(rcAllocHeightfieldLayerSet());
    // Splits floors that lie above one another, such as a bridge and the road under it, into
    // separate layers, since a tile cache layer holds one height per cell.
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset))
        return fail("the walkable layers");

    for (int i = 0; i < lset->nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour's tile y is the world's z axis; miny and maxy below follow the same rule.
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The narrowing casts rely on ValidateInput, which keeps a tile with its borders within
        // 255 cells.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        DetourBlob blob;
        if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas,
                                                 layer.cons, &blob.data, &blob.size)))
            return fail("packing a walkable layer");
        DetourBlob mesh;
        int polys = 0;
        if (!MeshFromLayer(cacheParams, comp, blob, mesh, polys, true))
            return fail("the polygons of a layer");
        out.layers.push_back(std::move(blob));
        // A layer can yield no polygons. Its packed form is kept all the same and counts towards
        // the tile limit.
        if (mesh.data) {
            out.meshes.push_back(std::move(mesh));
            out.polygons += polys;
        }
    }
    return true;
}

void AddBounds(float* bmin, float* bmax, const float* p) {
    rcVmin(bmin, p);
    rcVmax(bmax, p);
}

}  // namespace

// Returns the first problem found, or an empty string. BuildTiles depends on these checks: it
// divides by the cell size and uses the indices without testing them again.
std::string ValidateInput(const NavMeshBuildInput& in, const NavMeshSettings& s) {
    // Tested ahead of the range checks because NaN fails every comparison and would slip through a
    // test such as v <= 0.
    auto bad = [](float v) { return !std::isfinite(v); };
    if (bad(s.cellSize) || s.cellSize <= 0.01f) return "the cell size must be above 0.01";
    if (bad(s.cellHeight) || s.cellHeight <= 0.01f) return "the cell height must be above 0.01";
    if (bad(s.agentHeight) || s.agentHeight <= 0) return "the agent height must be positive";
    if (bad(s.agentRadius) || s.agentRadius < 0) return "the agent radius cannot be negative";
    if (bad(s.agentMaxClimb) || s.agentMaxClimb < 0) return "the agent climb cannot be negative";
    if (bad(s.agentMaxSlope) || s.agentMaxSlope <= 0 || s.agentMaxSlope >= 90)
        return "the agent slope must lie between 0 and 90 degrees";
    if (bad(s.maxSimplificationError) || s.maxSimplificationError < 0)
        return "the simplification error cannot be negative";
    // Must match borderSize in MakeGrid. A radius of 0.5 with 0.25 cells gives 2 + 3 = 5, so the
    // largest tile allowed is 245 cells.
    int border = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
    if (s.tileSize < 8 || s.tileSize + 2 * border > 255)
        return "the tile size must lie between 8 and " + std::to_string(255 - 2 * border) +
               " cells for this agent radius";
    if (in.indices.empty()) return "the geometry has no triangles";
    if (in.indices.size() % 3 != 0)
        return "the index count " + std::to_string(in.indices.size()) + " is not a multiple of 3";
    if (in.areas.size() != in.triangleCount())
        return std::to_string(in.areas.size()) + " areas given for " +
               std::to_string(in.triangleCount()) + " triangles";
    const int nv = static_cast<int>(in.vertices.size());
    for (size_t i = 0; i < in.indices.size(); ++i)
        if (in.indices[i] < 0 || in.indices[i] >= nv)
            return "triangle " + std::to_string(i / 3) + " uses vertex " +
                   std::to_string(in.indices[i]) + " of " + std::to_string(nv);
    for (size_t i = 0; i < in.vertices.size(); ++i) {
        const Vec3& v = in.vertices[i];
        if (bad(v.x) || bad(v.y) || bad(v.z) || std::fabs(v.x) > 1e6f || std::fabs(v.y) > 1e6f ||
            std::fabs(v.z) > 1e6f)
            return "vertex " + std::to_string(i) + " is not a usable position";
    }
    // Not walkable is a marker outside the numbered areas, so it is let through by name.
    for (size_t i = 0; i < in.areas.size(); ++i)
        if (in.areas[i] >= NavArea::kMaxAreas && in.areas[i] != NavArea::NotWalkable)
            return "triangle " + std::to_string(i) + " has area " + std::to_string(in.areas[i]) +
                   " (areas are 0.." + std::to_string(NavArea::kMaxAreas - 1) + " or not walkable)";
    for (size_t i = 0; i < in.boxes.size(); ++i) {
        const NavMeshBox& b = in.boxes[i];
        if (bad(b.center.x) || bad(b.center.y) || bad(b.center.z) || bad(b.yawDegrees) ||
            bad(b.halfExtents.x) || bad(b.halfExtents.y) || bad(b.halfExtents.z) ||
            b.halfExtents.x < 0 || b.halfExtents.y < 0 || b.halfExtents.z < 0 ||
            std::fabs(b.center.x) > 1e6f || std::fabs(b.center.z) > 1e6f ||
            b.halfExtents.x > 1e5f || b.halfExtents.z > 1e5f || b.halfExtents.y > 1e5f)
            return "box " + std::to_string(i) + " is not a usable box";
    }
    return {};
}

// On success error is left empty. On failure result may be partly filled, so it must not be used.
bool BuildTiles(const NavMeshBuildInput& input, const NavMeshSettings& settings,
                BuildResult& result, std::string& error) {
    error = ValidateInput(input, settings);
    if (!error.empty()) return false;

    Geometry geo;
    geo.vertCount = static_cast<int>(input.vertices.size());
    geo.verts.resize(input.vertices.size() * 3);
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < input.vertices.size(); ++i) {
        geo.verts[i * 3] = input.vertices[i].x;
        geo.verts[i * 3 + 1] = input.vertices[i].y;
        geo.verts[i * 3 + 2] = input.vertices[i].z;
    }
    // Bounds of the triangles in use (stray unused vertices do not widen the grid).
    for (int idx : input.indices) AddBounds(bmin, bmax, &geo.verts[idx * 3]);
    geo.indices = &input.indices;
    geo.areas.resize(input.areas.size());
    for (size_t i = 0; i < input.areas.size(); ++i)
        geo.areas[i] = input.areas[i] == NavArea::NotWalkable ? RC_NULL_AREA : LayerArea(input.areas[i]);
    for (const NavMeshBox& b : input.boxes) geo.boxes.push_back(MakeBox(b, settings));
    // Boxes stretch the bounds in height only: ground comes from triangles, so a box beyond them
    // must not add tiles. Elements 1 and 13 of verts are the heights of the bottom and the top.
    for (const Box& b : geo.boxes) {
        bmin[1] = std::min(bmin[1], b.verts[1]);
        bmax[1] = std::max(bmax[1], b.verts[4 * 3 + 1]);
    }
    bmax[1] += settings.agentHeight;  // headroom over the highest surface

    Grid grid = MakeGrid(settings, bmin, bmax);
    // The product is taken in 64 bits because two large tile counts could overflow an int; past
    // this check tileCount fits.
    if (static_cast<int64_t>(grid.tilesX) * grid.tilesZ > (1 << 20)) {
        error = "the geometry spans " + std::to_string(grid.tilesX) + " x " +
                std::to_string(grid.tilesZ) + " tiles; raise the tile or cell size";
        return false;
    }
    const int tileCount = grid.tilesX * grid.tilesZ;
    geo.tileTris.resize(tileCount);
    geo.tileBoxes.resize(tileCount);
    for (size_t t = 0; t < input.triangleCount(); ++t) {
        const float* a = &geo.verts[input.indices[t * 3] * 3];
        const float* b = &geo.verts[input.indices[t * 3 + 1] * 3];
        const float* c = &geo.verts[input.indices[t * 3 + 2] * 3];
        int tx0, tx1, tz0, tz1;
        // Tiles are chosen by the triangle's bounding rectangle, so a long diagonal one may be
        // listed where it does not reach; rasterising clips it there.
        TileRange(grid, std::min({a[0], b[0], c[0]}), std::max({a[0], b[0], c[0]}),
                  std::min({a[2], b[2], c[2]}), std::max({a[2], b[2], c[2]}), tx0, tx1, tz0, tz1);
        for (int z = tz0; z <= tz1; ++z)
            for (int x = tx0; x <= tx1; ++x) geo.tileTris[z * grid.tilesX + x].push_back(static_cast<int>(t));
    }
    for (size_t i = 0; i < geo.boxes.size(); ++i) {
        const Box& b = geo.boxes[i];
        // TileRange clamps, so a box wholly outside the grid would land in an edge tile's list if
        // it were not skipped here.
        if (b.maxX < bmin[0] || b.minX > bmax[0] || b.maxZ < bmin[2] || b.minZ > bmax[2]) continue;
        int tx0, tx1, tz0, tz1;
        TileRange(grid, b.minX, b.maxX, b.minZ, b.maxZ, tx0, tx1, tz0, tz1);
        for (int z = tz0; z <= tz1; ++z)
            for (int x = tx0; x <= tx1; ++x) geo.tileBoxes[z * grid.tilesX + x].push_back(static_cast<int>(i));
    }

    MeshLayout& layout = result.layout;
    layout.tilesX = grid.tilesX;
    layout.tilesZ = grid.tilesZ;
    // These fields must be filled before the workers start, because BuildTile passes them on to
    // MeshFromLayer. The tile limit follows once the layers are counted.
    dtTileCacheParams& cp = layout.cache;
    std::memset(&cp, 0, sizeof cp);
    rcVcopy(cp.orig, bmin);
    cp.cs = settings.cellSize;
    cp.ch = settings.cellHeight;
    cp.width = settings.tileSize;
    cp.height = settings.tileSize;
    cp.walkableHeight = settings.agentHeight;
    cp.walkableRadius = settings.agentRadius;
    cp.walkableClimb = settings.agentMaxClimb;
    cp.maxSimplificationError = settings.maxSimplificationError;

    int threads = settings.maxThreads > 0 ? std::min(settings.maxThreads, ProcessorCount())
                                          : ProcessorCount();
    // No more threads than tiles, and at least one: 8 processors and 3 tiles give 3 threads.
    threads = std::max(1, std::min(threads, tileCount));
    result.threads = threads;
    result.tiles.clear();
    // Sized up front so that the vector does not move while workers write to their own elements
    // without a lock.
    result.tiles.resize(tileCount);

    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    PackBitsCompressor compressor;
    auto work = [&] {
        BuildContext ctx;
        for (;;) {
            // The shared counter hands out each tile once, so quick tiles do not leave a worker
            // idle. Relaxed order is enough: the shared inputs were written before the threads
            // started, and joining them makes the results visible.
            int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= tileCount || failed.load(std::memory_order_relaxed)) return;
            std::string tileError;
            if (!BuildTile(geo, grid, cp, i % grid.tilesX, i / grid.tilesX, ctx, compressor,
                           result.tiles[i], tileError)) {
                std::lock_guard lock(errorMutex);
                // The exchange lets only the first failure write the message. Other workers finish
                // the tile they are on and stop when they see the flag.
                if (!failed.exchange(true)) error = tileError;
                return;
            }
        }
    };
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(threads);
        for (int t = 0; t < threads; ++t) pool.emplace_back(work);
        // All workers must end before the flag, the error text and the results are read below.
        for (auto& t : pool) t.join();
    }
    if (failed) return false;

    int layers = 0;
    result.polygons = 0;
    result.maxPolygonsPerTile = 0;
    for (const BuiltTile& t : result.tiles) {
        layers += static_cast<int>(t.layers.size());
        result.polygons += t.polygons;
        for (const DetourBlob& m : t.meshes) {
            auto* h = reinterpret_cast<const dtMeshHeader*>(m.data);
            // Each layer's mesh is a Detour tile of its own, so the limit follows the largest
            // single mesh, not the sum over a grid cell.
            result.maxPolygonsPerTile = std::max(result.maxPolygonsPerTile, h->polyCount);
        }
    }
    if (result.polygons == 0) {
        error = "nothing in the geometry is walkable (too steep, too low, or all under buildings)";
        return false;
    }
    // One slot for each layer, not each grid cell, since stacked floors take a tile apiece.
    cp.maxTiles = std::max(1, layers);

    dtNavMeshParams& np = layout.nav;
    std::memset(&np, 0, sizeof np);
    rcVcopy(np.orig, bmin);
    np.tileWidth = grid.tileWorld;
    np.tileHeight = grid.tileWorld;
    np.maxTiles = cp.maxTiles;
    // Polygon references are 32 bits: tile bits + polygon bits + at least 10 bits of salt.
    int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(np.maxTiles))));
    // The 22 is what 32 bits leave after 10 bits of salt. For 5000 layers the tile part takes 13
    // bits (8192), leaving 9 for polygons: 512 a tile, so the busiest may have 256 before the
    // check below refuses.
    int polyBits = std::min(22 - tileBits, 16);
    // Carving splits polygons, so leave room for twice as many as the busiest tile has.
    if (polyBits < 1 || (1 << polyBits) < 2 * result.maxPolygonsPerTile) {
        error = "too many tiles (" + std::to_string(np.maxTiles) + ") for tiles of up to " +
                std::to_string(result.maxPolygonsPerTile) + " polygons; raise the tile size";
        return false;
    }
    np.maxPolys = 1 << polyBits;
    // The reported bounds include the boxes' heights and the agent's headroom added above, so the
    // top lies higher than the geometry itself.
    result.boundsMin = {bmin[0], bmin[1], bmin[2]};
    result.boundsMax = {bmax[0], bmax[1], bmax[2]};
    return true;
}

}  // namespace cr::nav
