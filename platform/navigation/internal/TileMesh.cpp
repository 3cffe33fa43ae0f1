// From a walkable layer to a Detour tile: its polygons, game areas and flags, and the detail
// surface sampled from the layer's heights with Recast's own detail builder. A layer has at
// most one walkable span per cell, so it reads as a compact heightfield of one region and
// every cell's height belongs to the polygons above it.
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/navigation/internal/TileBuilder.h"

namespace cr::nav {
namespace {

constexpr float kSampleDistanceCells = 3.f;  // interior height samples every 3 cells
constexpr float kSampleMaxErrorCells = 1.f;  // keep a sample once the surface strays a cell

class QuietContext final : public rcContext {
public:
    QuietContext() : rcContext(false) {}
};

void MapAreas(const dtNavMeshCreateParams& params, unsigned char* areas, unsigned short* flags) {
    for (int i = 0; i < params.polyCount; ++i) {
        int area = areas[i] - 1;
        if (area < 0 || area >= NavArea::kMaxAreas) area = NavArea::Walkable;
        areas[i] = static_cast<unsigned char>(area);
        flags[i] = static_cast<unsigned short>(1u << area);
    }
}

// Recast's detail builder starts each polygon's height search from a span near one of its
// corners (within the polygon's box, one cell round) and asserts there is one. A layer from a
// damaged or crafted cache may hold a polygon with no floor under any corner: such a tile is
// refused here instead of stopping the game.
bool EveryPolygonHasFloorNearACorner(const dtNavMeshCreateParams& params, const rcCompactHeightfield& chf) {
    const int nvp = params.nvp;
    for (int i = 0; i < params.polyCount; ++i) {
        const unsigned short* poly = &params.polys[size_t(i) * 2 * nvp];
        int xmin = chf.width, xmax = 0, zmin = chf.height, zmax = 0, n = 0;
        for (; n < nvp && poly[n] != RC_MESH_NULL_IDX; ++n) {
            const unsigned short* v = &params.verts[size_t(poly[n]) * 3];
            xmin = std::min<int>(xmin, v[0]);
            xmax = std::max<int>(xmax, v[0]);
            zmin = std::min<int>(zmin, v[2]);
            zmax = std::max<int>(zmax, v[2]);
        }
        xmin = std::max(0, xmin - 1);
        xmax = std::min(chf.width, xmax + 1);
        zmin = std::max(0, zmin - 1);
        zmax = std::min(chf.height, zmax + 1);
        bool found = false;
        for (int j = 0; j < n && !found; ++j) {
            const unsigned short* v = &params.verts[size_t(poly[j]) * 3];
            for (int dz = -1; dz <= 1 && !found; ++dz)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int x = int(v[0]) + dx, z = int(v[2]) + dz;
                    if (x < xmin || x >= xmax || z < zmin || z >= zmax) continue;
                    found = chf.cells[size_t(x) + size_t(z) * size_t(chf.width)].count > 0;
                }
        }
        if (!found) return false;
    }
    return true;
}

/// Builds the detail mesh of `params` from `layer`; null when Recast cannot.
rcPolyMeshDetail* BuildDetail(const dtNavMeshCreateParams& params, const dtTileCacheLayer& layer) {
    const dtTileCacheLayerHeader& h = *layer.header;
    const int w = h.width, d = h.height;
    std::vector<rcCompactCell> cells(static_cast<size_t>(w) * d);
    std::vector<rcCompactSpan> spans;
    std::vector<unsigned char> areas;
    spans.reserve(cells.size());
    for (int z = 0; z < d; ++z)
        for (int x = 0; x < w; ++x) {
            const int i = x + z * w;
            cells[i].index = static_cast<unsigned>(spans.size());
            cells[i].count = 0;
            if (layer.heights[i] == 0xff) continue;  // no floor of this layer here
            rcCompactSpan s{};
            s.y = layer.heights[i];
            s.reg = 1;
            s.h = 0xff;
            for (int dir = 0; dir < 4; ++dir)
                rcSetCon(s, dir, (layer.cons[i] & (1 << dir)) ? 0 : RC_NOT_CONNECTED);
            spans.push_back(s);
            areas.push_back(layer.areas[i]);
            cells[i].count = 1;
        }
    if (spans.empty()) return nullptr;

    rcCompactHeightfield chf;
    chf.width = w;
    chf.height = d;
    chf.spanCount = static_cast<int>(spans.size());
    chf.borderSize = 0;
    chf.maxRegions = 1;
    rcVcopy(chf.bmin, h.bmin);
    rcVcopy(chf.bmax, h.bmax);
    chf.cs = params.cs;
    chf.ch = params.ch;
    chf.cells = cells.data();
    chf.spans = spans.data();
    chf.areas = areas.data();

    std::vector<unsigned short> regs(static_cast<size_t>(params.polyCount), 1);
    rcPolyMesh pm;
    pm.verts = const_cast<unsigned short*>(params.verts);
    pm.polys = const_cast<unsigned short*>(params.polys);
    pm.regs = regs.data();
    pm.flags = const_cast<unsigned short*>(params.polyFlags);
    pm.areas = const_cast<unsigned char*>(params.polyAreas);
    pm.nverts = params.vertCount;
    pm.npolys = params.polyCount;
    pm.maxpolys = params.polyCount;
    pm.nvp = params.nvp;
    rcVcopy(pm.bmin, params.bmin);
    rcVcopy(pm.bmax, params.bmax);
    pm.cs = params.cs;
    pm.ch = params.ch;
    pm.borderSize = 0;
    pm.maxEdgeError = 1.3f;

    QuietContext ctx;
    if (!EveryPolygonHasFloorNearACorner(params, chf)) {
        chf.cells = nullptr;
        chf.spans = nullptr;
        chf.areas = nullptr;
        pm.verts = pm.polys = pm.regs = pm.flags = nullptr;
        pm.areas = nullptr;
        return nullptr;
    }
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    bool ok = detail && rcBuildPolyMeshDetail(&ctx, pm, chf, kSampleDistanceCells * params.cs,
                                              kSampleMaxErrorCells * params.ch, *detail);
    // The arrays belong to others: keep the destructors off them.
    chf.cells = nullptr;
    chf.spans = nullptr;
    chf.areas = nullptr;
    pm.verts = pm.polys = pm.regs = pm.flags = nullptr;
    pm.areas = nullptr;
    if (!ok) {
        rcFreePolyMeshDetail(detail);
        return nullptr;
    }
    // Recast lifts its detail points a cell above the floor; the polygons' own corners sit on
    // it. Put them back level, or the surface would rise and fall a cell inside every polygon.
    for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= params.ch;
    return detail;
}

}  // namespace

TileProcess::~TileProcess() { rcFreePolyMeshDetail(detail_); }

void TileProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                          unsigned short* polyFlags) {
    MapAreas(*params, polyAreas, polyFlags);
    rcFreePolyMeshDetail(detail_);
    detail_ = nullptr;

    dtTileCacheAlloc alloc;
    dtTileCacheLayer* owned = nullptr;
    const dtTileCacheLayer* source = layer;
    if (!source && cache && compressor) {
        dtCompressedTile* tile = cache->getTileAt(params->tileX, params->tileY, params->tileLayer);
        if (tile && dtStatusSucceed(dtDecompressTileCacheLayer(&alloc, compressor, tile->data,
                                                               tile->dataSize, &owned)))
            source = owned;
    }
    if (source) detail_ = BuildDetail(*params, *source);
    dtFreeTileCacheLayer(&alloc, owned);
    if (!detail_) return;  // Detour falls back to the polygons' own triangles
    params->detailMeshes = detail_->meshes;
    params->detailVerts = detail_->verts;
    params->detailVertsCount = detail_->nverts;
    params->detailTris = detail_->tris;
    params->detailTriCount = detail_->ntris;
}

bool MeshFromLayer(const dtTileCacheParams& params, dtTileCacheCompressor& compressor,
                   const DetourBlob& layerBlob, DetourBlob& mesh, int& polygons, bool bvTree) {
    // The same steps, in the same order, as dtTileCache::buildNavMeshTile without obstacles.
    dtTileCacheAlloc alloc;
    const int walkableClimbVx = static_cast<int>(params.walkableClimb / params.ch);
    dtTileCacheLayer* layer = nullptr;
    dtTileCacheContourSet* lcset = nullptr;
    dtTileCachePolyMesh* lmesh = nullptr;
    struct Cleanup {
        dtTileCacheAlloc& a;
        dtTileCacheLayer*& l;
        dtTileCacheContourSet*& c;
        dtTileCachePolyMesh*& m;
        ~Cleanup() {
            dtFreeTileCacheLayer(&a, l);
            dtFreeTileCacheContourSet(&a, c);
            dtFreeTileCachePolyMesh(&a, m);
        }
    } cleanup{alloc, layer, lcset, lmesh};

    polygons = 0;
    if (dtStatusFailed(dtDecompressTileCacheLayer(&alloc, &compressor, layerBlob.data,
                                                  layerBlob.size, &layer)))
        return false;
    if (dtStatusFailed(dtBuildTileCacheRegions(&alloc, *layer, walkableClimbVx))) return false;
    lcset = dtAllocTileCacheContourSet(&alloc);
    if (!lcset || dtStatusFailed(dtBuildTileCacheContours(&alloc, *layer, walkableClimbVx,
                                                          params.maxSimplificationError, *lcset)))
        return false;
    lmesh = dtAllocTileCachePolyMesh(&alloc);
    if (!lmesh || dtStatusFailed(dtBuildTileCachePolyMesh(&alloc, *lcset, *lmesh))) return false;
    if (!lmesh->npolys) return true;

    const dtTileCacheLayerHeader* header = layer->header;
    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof p);
    p.verts = lmesh->verts;
    p.vertCount = lmesh->nverts;
    p.polys = lmesh->polys;
    p.polyAreas = lmesh->areas;
    p.polyFlags = lmesh->flags;
    p.polyCount = lmesh->npolys;
    p.nvp = DT_VERTS_PER_POLYGON;
    p.walkableHeight = params.walkableHeight;
    p.walkableRadius = params.walkableRadius;
    p.walkableClimb = params.walkableClimb;
    p.tileX = header->tx;
    p.tileY = header->ty;
    p.tileLayer = header->tlayer;
    p.cs = params.cs;
    p.ch = params.ch;
    p.buildBvTree = bvTree;
    dtVcopy(p.bmin, header->bmin);
    dtVcopy(p.bmax, header->bmax);
    TileProcess process;
    process.layer = layer;
    process.process(&p, lmesh->areas, lmesh->flags);
    if (!dtCreateNavMeshData(&p, &mesh.data, &mesh.size)) return false;
    polygons = lmesh->npolys;
    return true;
}

}  // namespace cr::nav
