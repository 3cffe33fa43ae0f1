// The baked navigation mesh reader. Its checksums are no secret, so the input is resealed first
// (its checksums made to pass) and every check behind them is reached: a file of any bytes either
// is refused or gives a mesh that queries, path finding and carving use without a fault.
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/log/Debug.h"
#include "platform/navigation/internal/CacheFile.h"
#include "platform/navigation/internal/MeshImpl.h"

namespace {

void UseMesh(cr::NavMeshData::Impl& m) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (query && dtStatusSucceed(query->init(m.mesh, 512))) {
        dtQueryFilter filter;
        const float* lo = m.layout.nav.orig;
        const float span = m.layout.nav.tileWidth * float(m.layout.tilesX);
        const float extents[3] = {4, 8, 4};
        dtPolyRef refs[2] = {0, 0};
        float points[2][3];
        for (int i = 0; i < 2; ++i) {
            const float at[3] = {lo[0] + span * (0.25f + 0.5f * float(i)), 0, lo[2] + span * 0.5f};
            query->findNearestPoly(at, extents, &filter, &refs[i], points[i]);
        }
        if (refs[0] && refs[1]) {
            dtPolyRef path[64];
            int count = 0;
            query->findPath(refs[0], refs[1], points[0], points[1], &filter, path, &count, 64);
            float hit = 0, normal[3];
            dtPolyRef hits[16];
            int hitCount = 0;
            query->raycast(refs[0], points[0], points[1], &filter, &hit, normal, hits, &hitCount, 16);
            float h = 0;
            query->getPolyHeight(refs[0], points[0], &h);
        }
    }
    dtFreeNavMeshQuery(query);
    // Carving rebuilds a tile from its stored layer: the path a parked car takes.
    if (m.tileCache->getTileCount() > 0) {
        const dtCompressedTile* tile = m.tileCache->getTile(0);
        if (tile && tile->header) {
            const float* b = tile->header->bmin;
            const float* t = tile->header->bmax;
            const float centre[3] = {(b[0] + t[0]) * 0.5f, b[1], (b[2] + t[2]) * 0.5f};
            dtObstacleRef ref = 0;
            if (dtStatusSucceed(m.tileCache->addObstacle(centre, 1.5f, 2.f, &ref))) {
                bool upToDate = false;
                for (int i = 0; i < 8 && !upToDate; ++i) m.tileCache->update(0, m.mesh, &upToDate);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        cr::Debug::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    std::vector<uint8_t> bytes(data, data + size);
    cr::nav::Reseal(bytes);
    cr::NavMeshData::Impl mesh;
    cr::NavMeshLoadError error;
    std::string detail;
    if (cr::nav::Deserialize(std::move(bytes), 0, mesh, error, detail)) UseMesh(mesh);
    return 0;
}
