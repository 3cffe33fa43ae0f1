/*
 * Turns a built mesh into one block of bytes and back: a fixed header, then padded records, first
 * the tiles of the carving cache, then those of the mesh. Serialize fills the header last, since
 * it holds the counts, size and checksums of what follows. Deserialize checks version, key,
 * checksums and layout before Detour allocates anything, then checks and adds tile after tile. The
 * added tiles point into the file's own buffer, which therefore moves into the mesh object and
 * must live as long as they do. Records and Reseal work on the raw bytes without building a mesh.
 */
#include "platform/navigation/internal/CacheFile.h"

#include <DetourCommon.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/navigation/internal/Hash.h"
#include "platform/navigation/internal/SettingsFields.h"
#include "platform/navigation/internal/TileCheck.h"

namespace cr::nav {
namespace {

constexpr char kMagic[8] = {'C', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kLayerRecord = 1;
constexpr uint32_t kMeshRecord = 2;
// Far beyond any city we bake (a few hundred tiles), well inside what Detour can address.
constexpr int32_t kMaxTilesAcross = 1024;
constexpr int32_t kMaxTiles = 1 << 16;
// A city sits within a few kilometres of the origin; Detour's float arithmetic fails far out.
constexpr float kFarthest = 1e6f;
constexpr float kSmallestTile = 1.f;   // units across (the city's are tens of units)
constexpr float kSmallestCell = 0.01f; // units (the city's are 0.3 and 0.2)

// Copied to and from the file as it lies in memory, so the order, types and padding of the fields
// are the file format. A change to any of them needs a new kCacheFormatVersion.
struct alignas(16) FileHeader {
    char magic[8];
    uint32_t formatVersion;
    uint32_t headerBytes;
    uint64_t key;
    uint32_t detourVersion, tileCacheVersion, polyRefBytes, vertsPerPoly;
    float cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope;
    float maxSimplificationError;
    int32_t tileSize;
    int32_t tilesX, tilesZ;
    float navOrig[3], tileWidth, tileHeight;
    int32_t navMaxTiles, navMaxPolys;
    float cacheOrig[3], cs, ch;
    int32_t cacheWidth, cacheHeight;
    float walkableHeight, walkableRadius, walkableClimb, cacheMaxError;
    int32_t cacheMaxTiles;
    float boundsMin[3], boundsMax[3];
    int32_t polygonCount;
    uint32_t layerCount, meshTileCount;
    uint64_t payloadBytes;
    uint64_t payloadChecksum;
    uint64_t headerChecksum;  // of every byte before it
};
// Together with the 16-byte record header and the padding, this puts each tile's data at an offset
// divisible by 16, so it can be used in place.
static_assert(sizeof(FileHeader) % 16 == 0);

struct RecordHeader {
    uint32_t kind;
    uint32_t bytes;
    uint64_t reserved;
};
static_assert(sizeof(RecordHeader) == 16);

// Rounds up to a multiple of 16: 33 becomes 48, while 32 first becomes 47 and is then cut back to
// 32.
constexpr size_t Align16(size_t n) { return (n + 15) & ~size_t(15); }

// Stops just before the checksum field, so the value does not depend on itself. A field added
// after headerChecksum would not be covered.
uint64_t HeaderChecksum(const FileHeader& h) {
    return Hash64(&h, offsetof(FileHeader, headerChecksum), 0x4E41564845414452ull);
}

// Works out from the header's counts how long a mesh tile must be, with each section rounded up to
// 4 bytes as Detour lays them out. A count out of range gives 0, which matches no record, because
// a record shorter than the header has been refused before.
size_t MeshTileBytes(const dtMeshHeader* h) {
    // Detour adds these sizes up in int: counts past a million would overflow it (and no tile of
    // ours comes near: a tile holds at most 65536 polygons).
    constexpr int kMaxCount = 1 << 20;
    const int counts[] = {h->vertCount, h->polyCount, h->maxLinkCount, h->detailMeshCount,
                          h->detailVertCount, h->detailTriCount, h->bvNodeCount, h->offMeshConCount};
    for (int n : counts)
        if (n < 0 || n > kMaxCount) return 0;
    return dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * h->vertCount) +
           dtAlign4(sizeof(dtPoly) * h->polyCount) + dtAlign4(sizeof(dtLink) * h->maxLinkCount) +
           dtAlign4(sizeof(dtPolyDetail) * h->detailMeshCount) +
           dtAlign4(sizeof(float) * 3 * h->detailVertCount) +
           dtAlign4(sizeof(unsigned char) * 4 * h->detailTriCount) +
           dtAlign4(sizeof(dtBVNode) * h->bvNodeCount) +
           dtAlign4(sizeof(dtOffMeshConnection) * h->offMeshConCount);
}

// The record stores the size without padding: 100 bytes of data are noted as 100 but take up 16 +
// 112 = 128 bytes in the file.
void AppendRecord(std::vector<uint8_t>& out, uint32_t kind, const unsigned char* data, int size) {
    RecordHeader r{kind, static_cast<uint32_t>(size), 0};
    size_t at = out.size();
    // Fills the padding with zeros, so it adds no stray bytes to the checksum. The position is
    // kept as an offset because growing the vector may move its buffer.
    out.resize(at + sizeof r + Align16(static_cast<size_t>(size)), 0);
    std::memcpy(out.data() + at, &r, sizeof r);
    std::memcpy(out.data() + at + sizeof r, data, static_cast<size_t>(size));
}

}  // namespace

// Has to follow the same arithmetic as AppendRecord, or the predicted size and the written one
// drift apart.
size_t SerializedSize(const std::vector<int>& layerSizes, const std::vector<int>& meshSizes) {
    size_t n = sizeof(FileHeader);
    for (int s : layerSizes) n += sizeof(RecordHeader) + Align16(static_cast<size_t>(s));
    for (int s : meshSizes) n += sizeof(RecordHeader) + Align16(static_cast<size_t>(s));
    return n;
}

std::vector<uint8_t> Serialize(const NavMeshData::Impl& m) {
    // Leaves room for the header, which is copied in at the end once the records are known.
    std::vector<uint8_t> out(sizeof(FileHeader), 0);
    uint32_t layers = 0, meshes = 0;
    for (int i = 0; i < m.tileCache->getTileCount(); ++i) {
        const dtCompressedTile* t = m.tileCache->getTile(i);
        // Detour's tile tables have a fixed number of slots, and the unused ones carry no header
        // or data.
        if (!t->header || !t->data) continue;
        AppendRecord(out, kLayerRecord, t->data, t->dataSize);
        ++layers;
    }
    const dtNavMesh* mesh = m.mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh->getTile(i);
        if (!t->header || !t->data || t->dataSize <= 0) continue;
        AppendRecord(out, kMeshRecord, t->data, t->dataSize);
        ++meshes;
    }

    FileHeader h;
    // Also clears the gaps between fields, which the checksum covers; otherwise leftover memory
    // would make equal meshes give different files.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.formatVersion = kCacheFormatVersion;
    h.headerBytes = sizeof(FileHeader);
    h.key = m.key;
    h.detourVersion = DT_NAVMESH_VERSION;
    h.tileCacheVersion = DT_TILECACHE_VERSION;
    h.polyRefBytes = sizeof(dtPolyRef);
    h.vertsPerPoly = DT_VERTS_PER_POLYGON;
    const NavMeshSettings& s = m.settings;
    nav::WriteSettings(h, s);
    const MeshLayout& L = m.layout;
    h.tilesX = L.tilesX;
    h.tilesZ = L.tilesZ;
    dtVcopy(h.navOrig, L.nav.orig);
    h.tileWidth = L.nav.tileWidth;
    h.tileHeight = L.nav.tileHeight;
    h.navMaxTiles = L.nav.maxTiles;
    h.navMaxPolys = L.nav.maxPolys;
    dtVcopy(h.cacheOrig, L.cache.orig);
    h.cs = L.cache.cs;
    h.ch = L.cache.ch;
    h.cacheWidth = L.cache.width;
    h.cacheHeight = L.cache.height;
    h.walkableHeight = L.cache.walkableHeight;
    h.walkableRadius = L.cache.walkableRadius;
    h.walkableClimb = L.cache.walkableClimb;
    h.cacheMaxError = L.cache.maxSimplificationError;
    h.cacheMaxTiles = L.cache.maxTiles;
    const NavMeshStats& st = m.stats;
    h.boundsMin[0] = st.boundsMin.x, h.boundsMin[1] = st.boundsMin.y, h.boundsMin[2] = st.boundsMin.z;
    h.boundsMax[0] = st.boundsMax.x, h.boundsMax[1] = st.boundsMax.y, h.boundsMax[2] = st.boundsMax.z;
    h.polygonCount = st.polygonCount;
    h.layerCount = layers;
    h.meshTileCount = meshes;
    h.payloadBytes = out.size() - sizeof(FileHeader);
    h.payloadChecksum = Hash64(out.data() + sizeof(FileHeader), h.payloadBytes);
    // Has to come after all other fields are set, since it covers each of them.
    h.headerChecksum = HeaderChecksum(h);
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

// Lists where each record's data lies, relying on the record headers alone. A record that overruns
// the file ends the list quietly, with the records before it kept.
std::vector<RecordSpan> Records(const std::vector<uint8_t>& file) {
    std::vector<RecordSpan> out;
    size_t at = sizeof(FileHeader);
    while (at + sizeof(RecordHeader) <= file.size()) {
        RecordHeader r;
        std::memcpy(&r, file.data() + at, sizeof r);
        at += sizeof r;
        // `at` cannot be past the end here, so the subtraction does not wrap; adding the size to
        // `at` is avoided for the same reason.
        if (r.bytes > file.size() - at) break;
        out.push_back({r.kind, at, r.bytes});
        at += Align16(r.bytes);
    }
    return out;
}

// Makes the header agree with a payload that was edited. The key, layout and tile counts stay as
// they were, and a file shorter than a header is left untouched.
void Reseal(std::vector<uint8_t>& file) {
    if (file.size() < sizeof(FileHeader)) return;
    FileHeader h;
    std::memcpy(&h, file.data(), sizeof h);
    h.payloadBytes = file.size() - sizeof(FileHeader);
    h.payloadChecksum = Hash64(file.data() + sizeof(FileHeader), h.payloadBytes);
    h.headerChecksum = HeaderChecksum(h);
    std::memcpy(file.data(), &h, sizeof h);
}

// Takes the bytes by value so that they can move into `m`. After a false return `m` may be partly
// filled and is not to be used; `error` tells a damaged file from a merely outdated one.
bool Deserialize(std::vector<uint8_t> bytes, uint64_t expectedKey, NavMeshData::Impl& m,
                 NavMeshLoadError& error, std::string& detail) {
    auto damaged = [&](std::string why) {
        error = NavMeshLoadError::Damaged;
        detail = std::move(why);
        return false;
    };
    auto stale = [&](std::string why) {
        error = NavMeshLoadError::Stale;
        detail = std::move(why);
        return false;
    };
    if (bytes.size() < sizeof(FileHeader)) return damaged("shorter than its header");
    FileHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return damaged("not a baked mesh file");
    // Comes before the checksum because another format version may keep its checksum elsewhere;
    // such a file is then reported as outdated and not as damaged.
    if (h.formatVersion != kCacheFormatVersion || h.headerBytes != sizeof(FileHeader))
        return stale("baked by format version " + std::to_string(h.formatVersion));
    if (h.headerChecksum != HeaderChecksum(h)) return damaged("header checksum mismatch");
    if (h.detourVersion != DT_NAVMESH_VERSION || h.tileCacheVersion != DT_TILECACHE_VERSION ||
        h.polyRefBytes != sizeof(dtPolyRef) || h.vertsPerPoly != DT_VERTS_PER_POLYGON)
        return stale("baked for another Detour build");
    // An expected key of 0 skips this test, so the file loads whatever geometry it was baked from.
    if (expectedKey != 0 && h.key != expectedKey) return stale("geometry or settings changed");
    // Must precede the payload hash, which reads as many bytes as the header claims.
    if (h.payloadBytes != bytes.size() - sizeof(FileHeader))
        return damaged("size " + std::to_string(bytes.size()) + " bytes, expected " +
                       std::to_string(sizeof(FileHeader) + h.payloadBytes));
    if (Hash64(bytes.data() + sizeof(FileHeader), h.payloadBytes) != h.payloadChecksum)
        return damaged("payload checksum mismatch");
    // The layout sizes what Detour allocates and divides by: bounded and finite, or refused.
    const float layoutFloats[] = {h.navOrig[0], h.navOrig[1], h.navOrig[2], h.cacheOrig[0],
                                  h.cacheOrig[1], h.cacheOrig[2]};
    // The negated comparison also catches NaN, which fails every ordered comparison.
    for (float f : layoutFloats)
        if (!(std::fabs(f) <= kFarthest)) return damaged("a layout that is not numbers");
    const float positive[] = {h.tileWidth, h.tileHeight, h.cs, h.ch};
    for (float f : positive)
        if (!(f > 0) || !(f <= kFarthest)) return damaged("a layout that is not numbers");
    // Tiles and cells of a sensible size: a query walks every tile its box touches, and a tile a
    // hair wide makes a parked car's box touch millions of them.
    if (h.tileWidth < kSmallestTile || h.tileHeight < kSmallestTile || h.cs < kSmallestCell ||
        h.ch < kSmallestCell || h.cacheWidth < 1 || h.cacheHeight < 1 || h.cacheWidth > 4096 ||
        h.cacheHeight > 4096 || float(h.cacheWidth) * h.cs < kSmallestTile ||
        float(h.cacheHeight) * h.cs < kSmallestTile)
        return damaged("a layout of impossibly small tiles");
    if (h.tilesX > kMaxTilesAcross || h.tilesZ > kMaxTilesAcross || h.navMaxTiles > kMaxTiles ||
        h.cacheMaxTiles > kMaxTiles || h.navMaxPolys <= 0 || h.navMaxPolys > (1 << 16))
        return damaged("a layout too large");
    // The signs are tested before the casts: a negative limit turned into unsigned would be huge
    // and let any count through.
    if (h.tilesX <= 0 || h.tilesZ <= 0 || h.navMaxTiles <= 0 || h.cacheMaxTiles <= 0 ||
        h.layerCount > static_cast<uint32_t>(h.cacheMaxTiles) ||
        h.meshTileCount > static_cast<uint32_t>(h.navMaxTiles))
        return damaged("inconsistent tile counts");

    m.key = h.key;
    NavMeshSettings& s = m.settings;
    nav::ReadSettings(h, s);
    MeshLayout L;
    L.tilesX = h.tilesX;
    L.tilesZ = h.tilesZ;
    dtVcopy(L.nav.orig, h.navOrig);
    L.nav.tileWidth = h.tileWidth;
    L.nav.tileHeight = h.tileHeight;
    L.nav.maxTiles = h.navMaxTiles;
    L.nav.maxPolys = h.navMaxPolys;
    dtVcopy(L.cache.orig, h.cacheOrig);
    L.cache.cs = h.cs;
    L.cache.ch = h.ch;
    L.cache.width = h.cacheWidth;
    L.cache.height = h.cacheHeight;
    L.cache.walkableHeight = h.walkableHeight;
    L.cache.walkableRadius = h.walkableRadius;
    L.cache.walkableClimb = h.walkableClimb;
    L.cache.maxSimplificationError = h.cacheMaxError;
    L.cache.maxTiles = h.cacheMaxTiles;
    // The first step that allocates from the file's numbers, hence after all the layout tests.
    if (!m.Init(L, kMaxCarvingObstacles)) return damaged("Detour refused its layout");

    // The base pointer is taken after the move, as the tiles will refer to this buffer from now on
    // and it must not be resized.
    m.storage = std::move(bytes);
    unsigned char* base = m.storage.data();
    size_t at = sizeof(FileHeader), end = m.storage.size();
    uint32_t layers = 0, meshes = 0;
    while (at < end) {
        if (end - at < sizeof(RecordHeader)) return damaged("a cut-off record");
        RecordHeader r;
        std::memcpy(&r, base + at, sizeof r);
        at += sizeof r;
        // The padding has to fit as well: with 20 bytes left, a record of 20 needs 32 and is
        // refused. This also keeps `at` from passing the end.
        if (r.bytes > end - at || Align16(r.bytes) > end - at) return damaged("a record overruns the file");
        unsigned char* data = base + at;
        at += Align16(r.bytes);
        const int size = static_cast<int>(r.bytes);
        if (r.kind == kLayerRecord) {
            if (r.bytes < sizeof(dtTileCacheLayerHeader)) return damaged("a short carving layer");
            auto* lh = reinterpret_cast<const dtTileCacheLayerHeader*>(data);
            if (lh->magic != DT_TILECACHE_MAGIC || lh->version != DT_TILECACHE_VERSION ||
                lh->tx < 0 || lh->tx >= h.tilesX || lh->ty < 0 || lh->ty >= h.tilesZ ||
                lh->width == 0 || lh->height == 0)
                return damaged("a bad carving layer header");
            // Detour's addTile looks at little more than the layer's header, so the compressed
            // contents are checked here, before a later carve would unpack them.
            if (std::string why = CheckCarvingLayer(data, size, m.compressor); !why.empty())
                return damaged(why);
            // Flag 0 leaves the memory with the storage vector; with the free-data flag Detour
            // would try to free a pointer into the middle of that buffer.
            if (dtStatusFailed(m.tileCache->addTile(data, size, 0, nullptr)))
                return damaged("a carving layer was refused");
            ++layers;
        } else if (r.kind == kMeshRecord) {
            if (r.bytes < sizeof(dtMeshHeader)) return damaged("a short mesh tile");
            auto* mh = reinterpret_cast<const dtMeshHeader*>(data);
            // The size must match the counts exactly, since Detour derives the address of each
            // array in the tile from them.
            if (mh->magic != DT_NAVMESH_MAGIC || mh->version != DT_NAVMESH_VERSION ||
                mh->x < 0 || mh->x >= h.tilesX || mh->y < 0 || mh->y >= h.tilesZ ||
                mh->polyCount > h.navMaxPolys || MeshTileBytes(mh) != r.bytes)
                return damaged("a bad mesh tile header");
            // Adding a tile follows its internal indices to link polygons, without testing them
            // against the array sizes, so the check has to come first.
            if (std::string why = CheckMeshTile(data, r.bytes, h.navMaxPolys); !why.empty())
                return damaged(why);
            if (dtStatusFailed(m.mesh->addTile(data, size, 0, 0, nullptr)))
                return damaged("a mesh tile was refused");
            ++meshes;
        } else {
            return damaged("an unknown record");
        }
    }
    // Catches records that are each well formed but do not add up to what the header promises.
    if (layers != h.layerCount || meshes != h.meshTileCount) return damaged("tile counts mismatch");

    NavMeshStats& st = m.stats;
    st.tilesX = h.tilesX;
    st.tilesZ = h.tilesZ;
    st.tileCount = static_cast<int>(meshes);
    st.layerCount = static_cast<int>(layers);
    st.polygonCount = h.polygonCount;
    st.boundsMin = {h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]};
    st.boundsMax = {h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]};
    st.bytes = m.storage.size();
    // Nothing was built in this run, so no worker threads are reported.
    st.threads = 0;
    error = NavMeshLoadError::None;
    return true;
}

}  // namespace cr::nav
