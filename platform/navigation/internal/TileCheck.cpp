#include "platform/navigation/internal/TileCheck.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace cr::nav {
namespace {

// Past a thousand kilometres float steps exceed a metre, and Detour's nearest-point search finds
// no edge at all (its squared distances overflow) and follows a null pointer.
constexpr float kFarthest = 1e6f;

bool Finite(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kFarthest)) return false;
    return true;
}

// The tile's arrays, in the order Detour lays them out after the header.
struct TileArrays {
    const float* verts;
    const dtPoly* polys;
    const dtPolyDetail* detailMeshes;
    const float* detailVerts;
    const unsigned char* detailTris;
    const dtBVNode* bvTree;
    const dtOffMeshConnection* offMeshCons;
};

TileArrays Layout(const unsigned char* data, const dtMeshHeader& h) {
    const unsigned char* at = data + dtAlign4(sizeof(dtMeshHeader));
    TileArrays t{};
    auto take = [&at](size_t bytes) {
        const unsigned char* p = at;
        at += dtAlign4(static_cast<int>(bytes));
        return p;
    };
    t.verts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * h.vertCount));
    t.polys = reinterpret_cast<const dtPoly*>(take(sizeof(dtPoly) * h.polyCount));
    take(sizeof(dtLink) * h.maxLinkCount);
    t.detailMeshes = reinterpret_cast<const dtPolyDetail*>(take(sizeof(dtPolyDetail) * h.detailMeshCount));
    t.detailVerts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * h.detailVertCount));
    t.detailTris = take(4 * h.detailTriCount);
    t.bvTree = reinterpret_cast<const dtBVNode*>(take(sizeof(dtBVNode) * h.bvNodeCount));
    t.offMeshCons = reinterpret_cast<const dtOffMeshConnection*>(take(sizeof(dtOffMeshConnection) * h.offMeshConCount));
    return t;
}

std::string CheckPolygons(const dtMeshHeader& h, const TileArrays& t) {
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = t.polys[i];
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (p.getType() > DT_POLYTYPE_OFFMESH_CONNECTION || offMesh != (i >= h.offMeshBase))
            return "a polygon of an unknown kind";
        if (p.vertCount > DT_VERTS_PER_POLYGON || p.vertCount < (offMesh ? 2 : 3))
            return "a polygon with " + std::to_string(p.vertCount) + " corners";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "a polygon corner past the vertices";
            const unsigned short n = p.neis[j];
            if (n & DT_EXT_LINK) {
                if ((n & 0xff) > 7 && (n & 0xff) != 0xff) return "a border edge facing no side";
            } else if (n > h.polyCount) {
                return "a polygon neighbour past the polygons";
            }
        }
        if (offMesh) continue;
        if (i >= h.detailMeshCount) return "a polygon without its detail mesh";
        const dtPolyDetail& d = t.detailMeshes[i];
        // In 64 bits: a base near 2^32 would wrap round to a small sum in 32.
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
            return "a detail mesh past its arrays";
        // Detour's nearest point on a polygon walks the boundary edges of its detail triangles and
        // follows a null pointer when it finds none: Recast flags at least one on every polygon.
        bool boundary = false;
        for (unsigned k = 0; k < d.triCount; ++k) {
            const unsigned char* tri = t.detailTris + 4 * (d.triBase + k);
            for (int c = 0; c < 3; ++c) {
                if (tri[c] >= p.vertCount + d.vertCount) return "a detail triangle corner past its vertices";
                boundary |= (dtGetDetailTriEdgeFlags(tri[3], c) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!boundary) return "a polygon whose detail mesh has no boundary edge";
    }
    return "";
}

}  // namespace

std::string CheckMeshTile(const unsigned char* data, size_t size, int maxPolys) {
    if (size < sizeof(dtMeshHeader)) return "a short mesh tile";
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
    // Counts first: every array below is reached through them. Vertex indices are 16 bits.
    if (h.polyCount < 0 || h.polyCount > maxPolys || h.vertCount < 0 || h.vertCount > 0xffff ||
        h.maxLinkCount < 1 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 ||
        h.offMeshBase < 0 || h.offMeshBase + h.offMeshConCount != h.polyCount ||
        h.maxLinkCount > (1 << 24) || h.detailVertCount > (1 << 24) || h.detailTriCount > (1 << 24) ||
        h.bvNodeCount > 2 * h.polyCount + 1)
        return "impossible counts in a mesh tile";
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return "a mesh tile with bounds that are not numbers";
    const TileArrays t = Layout(data, h);
    if (!Finite(t.verts, 3 * static_cast<size_t>(h.vertCount)) ||
        !Finite(t.detailVerts, 3 * static_cast<size_t>(h.detailVertCount)))
        return "a vertex that is not a number";
    if (std::string why = CheckPolygons(h, t); !why.empty()) return why;
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int n = t.bvTree[i].i;
        if (n >= h.polyCount) return "a search tree leaf past the polygons";
        // An inner node skips -n nodes ahead: never backwards, never past the end (the most
        // negative int would wrap to itself and send the query back before the tree).
        if (n < 0 && (n == std::numeric_limits<int>::min() || -n > h.bvNodeCount - i))
            return "a search tree jump out of the tree";
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const dtOffMeshConnection& c = t.offMeshCons[i];
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount || !Finite(c.pos, 6) || !std::isfinite(c.rad))
            return "a bad off-mesh link";
    }
    return "";
}

std::string CheckCarvingLayer(const unsigned char* data, int size, dtTileCacheCompressor& compressor) {
    const int headerBytes = dtAlign4(sizeof(dtTileCacheLayerHeader));
    if (size < headerBytes) return "a short carving layer";
    const auto& h = *reinterpret_cast<const dtTileCacheLayerHeader*>(data);
    if (h.minx > h.maxx || h.maxx >= h.width || h.miny > h.maxy || h.maxy >= h.height ||
        h.hmin > h.hmax || !Finite(h.bmin, 3) || !Finite(h.bmax, 3))
        return "a bad carving layer header";
    // The grid is heights, areas and connections, one byte each per cell. Detour unpacks what
    // there is and builds on the rest of its buffer as it happens to be, so it must be whole.
    const int w = h.width, hgt = h.height, cells = w * hgt;
    std::vector<unsigned char> grid(static_cast<size_t>(cells) * 3);
    int unpacked = 0;
    if (dtStatusFailed(compressor.decompress(data + headerBytes, size - headerBytes, grid.data(),
                                             static_cast<int>(grid.size()), &unpacked)) ||
        unpacked != static_cast<int>(grid.size()))
        return "a carving layer that does not unpack to its grid";
    const unsigned char* cons = grid.data() + 2 * cells;
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            // Bits 0-3: a walkable neighbour at x-1, y+1, x+1, y-1 (Detour's direction order).
            const unsigned char c = cons[x + y * w] & 0xf;
            if (((c & 1) && x == 0) || ((c & 2) && y == hgt - 1) || ((c & 4) && x == w - 1) ||
                ((c & 8) && y == 0))
                return "a carving layer connected past its border";
        }
    return "";
}

}  // namespace cr::nav
