/*
 * Merges static, visible, opaque shapes into world-space triangle lists, one per layer and grid
 * cell. Sync is the way in: while three version counters stand still it returns at once, otherwise
 * it bins the live shapes, compares each bin's summed hash with the one its cell holds, and has
 * Build redo the cells that differ. Build sets the bounds and calls Emit shape by shape, which
 * places the corners of a unit mesh and asks AtlasTileFor for the surface. Hash and shape count
 * alone decide whether a cell is stale, so its triangles may be dropped in between.
 */
#include "render/StaticBatches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Node.h"
#include "render/Primitives.h"
#include "render/TextureAtlas.h"

namespace cr::render {
namespace {

// The meshes of all kinds are built together on the first call and kept, so the returned reference
// stays valid.
const MeshData& Unit(MeshKind kind) {
    static const std::array<MeshData, kMeshKindCount> meshes = [] {
        std::array<MeshData, kMeshKindCount> m;
        for (int k = 0; k < kMeshKindCount; ++k) m[size_t(k)] = BuildPrimitive(MeshKind(k));
        return m;
    }();
    return meshes[size_t(kind)];
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// Works on raw bytes, so 0 and -0 count as different; that costs no more than a needless rebuild.
uint64_t Bytes(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    return h;
}

/// What decides a shape's triangles: itself, its node's pose and its fields.
uint64_t ShapeHash(const MeshRenderer& mr) {
    uint64_t h = 0xcbf29ce484222325ull;
    const MeshRenderer* self = &mr;
    h = Bytes(h, &self, sizeof self);
    const uint32_t pose = mr.node().poseVersion();
    h = Bytes(h, &pose, sizeof pose);
    h = Bytes(h, &mr.kind, sizeof mr.kind);
    h = Bytes(h, &mr.size, sizeof mr.size);
    h = Bytes(h, &mr.center, sizeof mr.center);
    h = Bytes(h, &mr.rotation, sizeof mr.rotation);
    h = Bytes(h, &mr.color, sizeof mr.color);
    h = Bytes(h, &mr.pattern, sizeof mr.pattern);
    // Order does not matter: the live list reorders itself when a shape leaves.
    return Mix(0, h);
}

// Adding 0.5 before the cut rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Values
// outside 0 to 1 are clamped, not wrapped.
uint8_t Channel(float c) { return uint8_t(std::clamp(c * 255.f + 0.5f, 0.f, 255.f)); }

// Floor, not a plain cast, keeps the cells either side of zero apart: x = -10 falls in cell -1 and
// x = 10 in cell 0.
int CellOf(float x) { return int(std::floor(x / StaticBatches::kCellSize)); }

}  // namespace

// Only the relative sizes of the normal's parts matter, so it need not have unit length; a tie
// counts as top. When 255 is returned, *metres is left as it was.
uint8_t AtlasTileFor(uint8_t pattern, const Vec3& n, float* metres) {
    const bool top = std::fabs(n.y) >= std::max(std::fabs(n.x), std::fabs(n.z));
    AtlasTile t;
    switch (MeshPattern(pattern)) {
        case MeshPattern::Road:
        case MeshPattern::Crossing:
        case MeshPattern::Asphalt: t = AtlasTile::Asphalt; break;
        case MeshPattern::Sidewalk:
            if (!top) return 255;  // the kerb is painted plain
            t = AtlasTile::Slabs;
            break;
        case MeshPattern::Grass: t = AtlasTile::Grass; break;
        case MeshPattern::Paving: t = AtlasTile::Paving; break;
        case MeshPattern::Facade: t = top ? AtlasTile::Gravel : AtlasTile::Plaster; break;
        case MeshPattern::Bark: t = AtlasTile::Bark; break;
        case MeshPattern::Leaves: t = AtlasTile::Leaves; break;
        default: return 255;
    }
    *metres = AtlasTileMetres(t);
    return uint8_t(t);
}

bool StaticBatches::Batched(const MeshRenderer& mr) {
    return mr.isStatic() && mr.visible && mr.color.a >= 0.999f;
}

bool StaticBatches::Sync(uint64_t layerVersion) {
    // All three counters must match; a layer change, for instance, may show only in layerVersion.
    if (MeshRenderer::StaticVersion() == staticVersion_ && Node::WatchedMoves() == watchedMoves_ &&
        layerVersion == layerVersion_)
        return false;
    staticVersion_ = MeshRenderer::StaticVersion();
    watchedMoves_ = Node::WatchedMoves();
    layerVersion_ = layerVersion;

    // Bin the static shapes by layer and cell of their centre.
    struct Key {
        uint32_t layer;
        int cx, cz;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return size_t(k.layer) * 0x9e3779b1u ^ size_t(uint32_t(k.cx)) * 73856093u ^ size_t(uint32_t(k.cz)) * 19349663u;
        }
    };
    struct Bin {
        std::vector<const MeshRenderer*> shapes;
        uint64_t hash = 0;
    };
    std::unordered_map<Key, Bin, KeyHash> bins;
    shapes_ = 0;
    for (const MeshRenderer* mr : MeshRenderer::AllLive()) {
        if (!Batched(*mr)) continue;
        const Vec3 c = mr->WorldCenter();
        Bin& b = bins[{uint32_t(mr->entity().layer() & 31), CellOf(c.x), CellOf(c.z)}];
        b.shapes.push_back(mr);
        // A wrapping sum gives the same total whatever order AllLive() lists the shapes in.
        b.hash += ShapeHash(*mr);
        ++shapes_;
    }
    bool changed = false;
    // Cells that stay as they were keep their triangles; the others are built again.
    std::vector<BatchCell> next;
    next.reserve(bins.size());
    // Surviving cells keep their relative order, but move down when an earlier one goes and are
    // followed by the new ones. An index into cells() therefore holds only until the next Sync.
    for (BatchCell& cell : cells_) {
        auto it = bins.find({cell.layer, cell.cx, cell.cz});
        if (it == bins.end()) {
            changed = true;
            continue;
        }
        if (it->second.hash != cell.hash || int(it->second.shapes.size()) != cell.shapes) {
            // Build refreshes the shape count but not the hash, so the caller must store the hash
            // after it.
            Build(cell, it->second.shapes);
            cell.hash = it->second.hash;
            changed = true;
        }
        next.push_back(std::move(cell));
        // Taking out each matched bin leaves only the cells that did not exist before for the loop
        // below.
        bins.erase(it);
    }
    for (auto& [key, bin] : bins) {
        BatchCell cell;
        cell.layer = key.layer;
        cell.cx = key.cx;
        cell.cz = key.cz;
        Build(cell, bin.shapes);
        cell.hash = bin.hash;
        next.push_back(std::move(cell));
        changed = true;
    }
    cells_ = std::move(next);
    return changed;
}

namespace {

enum class Run { RoundNear, Flat, Boxes, RoundFar };

// The far flag matters to round shapes only. Planes and boxes give the same run either way, so
// Build emits them once and round shapes twice.
Run RunOf(MeshKind k, bool far) {
    if (k == MeshKind::Plane) return Run::Flat;
    if (k == MeshKind::Box) return Run::Boxes;
    return far ? Run::RoundFar : Run::RoundNear;
}

const MeshData& FarUnit(MeshKind kind) {
    static const std::array<MeshData, kMeshKindCount> meshes = [] {
        std::array<MeshData, kMeshKindCount> m;
        for (int k = 0; k < kMeshKindCount; ++k) m[size_t(k)] = BuildPrimitiveFar(MeshKind(k));
        return m;
    }();
    return meshes[size_t(kind)];
}

/// Appends one shape's triangles. Corners are shared within a face; a box's faces each get
/// their own, so that each face can take the atlas its own way.
void Emit(const MeshRenderer& mr, const MeshData& unit, std::vector<BatchVertex>& vertices,
          std::vector<uint32_t>& indices, std::vector<uint32_t>& slot) {
    // Row lengths of the matrix give the size without the rotation. Local corners are thus in
    // metres along the shape's own axes, where a box's faces stay axis-aligned however it is
    // turned.
    const Mat4 model = mr.ShapeToWorld();
    const float stretch = mr.CapsuleStretch();
    const Vec3 scale{Vec3{model.m[0][0], model.m[0][1], model.m[0][2]}.Length(),
                     Vec3{model.m[1][0], model.m[1][1], model.m[1][2]}.Length(),
                     Vec3{model.m[2][0], model.m[2][1], model.m[2][2]}.Length()};
    const bool box = mr.kind == MeshKind::Box, plane = mr.kind == MeshKind::Plane;
    // The height allows 5 cm above zero, and the up axis may lean about 8 degrees. An upside-down
    // plane fails the test and keeps both sides.
    const bool groundPlane = plane && mr.WorldCenter().y <= 0.05f && model.m[1][1] > 0.99f * scale.y;
    // Six entries per unit vertex, one for each box face, with ~0u meaning not emitted yet.
    // Clearing them for every shape keeps corners from being shared between shapes.
    slot.assign(unit.vertices.size() * 6, ~0u);
    for (size_t i = 0; i + 2 < unit.indices.size(); i += 3) {
        Vec3 local[3];
        for (int c = 0; c < 3; ++c) {
            const MeshVertex& v = unit.vertices[unit.indices[i + size_t(c)]];
            const Vec3 p = v.position + Vec3{0, v.cap * stretch, 0};
            local[c] = {p.x * scale.x, p.y * scale.y, p.z * scale.z};
        }
        const Vec3 n = Cross(local[1] - local[0], local[2] - local[0]);
        // Ground (a plane lying on y = 0 or below, facing up) is seen from above only: its
        // underside is left out.
        if (groundPlane && n.y > 0) continue;
        const Vec3 an{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        const bool top = plane || (box && an.y >= std::max(an.x, an.z));
        const bool faceX = an.x >= an.z;
        // Vertical faces get 0 or 1, x faces 2 or 3, z faces 4 or 5, the sign choosing within the
        // pair: a normal along -x gives 1 * 2 + 0 = 2. Other kinds use 0 throughout, so their
        // facets share corners.
        const int face = box ? (top ? 0 : faceX ? 1 : 2) * 2 + (n.x + n.y + n.z > 0) : 0;
        float metres = 1;
        // Round shapes pass a fixed sideways normal, because a shared corner can hold only one
        // tile. A Facade cylinder is therefore Plaster all over, its caps included.
        const uint8_t tile = AtlasTileFor(uint8_t(mr.pattern), box || plane ? n : Vec3{0, 0, 1}, &metres);
        for (int c = 0; c < 3; ++c) {
            const uint32_t ui = unit.indices[i + size_t(c)];
            uint32_t& at = slot[size_t(ui) * 6 + size_t(face)];
            if (at == ~0u) {
                const MeshVertex& v = unit.vertices[ui];
                const Vec3 p = v.position + Vec3{0, v.cap * stretch, 0};
                BatchVertex out;
                out.position = model.TransformPoint(p);
                out.local = local[c];
                out.half = scale * 0.5f;
                out.color[0] = Channel(mr.color.r * v.shade);
                out.color[1] = Channel(mr.color.g * v.shade);
                out.color[2] = Channel(mr.color.b * v.shade);
                out.pattern = uint8_t(mr.pattern);
                out.tile = tile;
                const Vec3& w = out.position;
                if (tile == 255) {
                } else if (top) {
                    // Ground and roofs take the world's x and z: neighbouring shapes join.
                    out.u = w.x / metres;
                    out.v = w.z / metres;
                } else if (box) {
                    // Walls run along their face and up.
                    out.u = (faceX ? out.local.z : out.local.x) / metres;
                    out.v = w.y / metres;
                } else {
                    // Round shapes: one slanted projection, no seam anywhere round them.
                    out.u = (out.local.x - out.local.z) * 0.7071f / metres;
                    out.v = (w.y + (out.local.x + out.local.z) * 0.35f) / metres;
                }
                at = uint32_t(vertices.size());
                vertices.push_back(out);
            }
            indices.push_back(at);
        }
    }
}

}  // namespace

// Expects at least one shape, which Sync's bins guarantee; with none, the bounds would keep their
// inverted starting values. The box encloses the shapes' bounding spheres, and the cell's sphere
// encloses that box: one shape of radius 1 gives a radius of about 1.73.
void StaticBatches::Build(BatchCell& cell, const std::vector<const MeshRenderer*>& shapes) {
    ++builds_;
    ++cell.version;
    cell.vertices.clear();
    cell.indices.clear();
    cell.shapes = int(shapes.size());
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const MeshRenderer* mr : shapes) {
        const Vec3 wc = mr->WorldCenter();
        const float wr = mr->WorldRadius();
        lo = {std::min(lo.x, wc.x - wr), std::min(lo.y, wc.y - wr), std::min(lo.z, wc.z - wr)};
        hi = {std::max(hi.x, wc.x + wr), std::max(hi.y, wc.y + wr), std::max(hi.z, wc.z + wr)};
    }
    std::vector<uint32_t> slot;
    uint32_t* starts[] = {nullptr, &cell.flatStart, &cell.boxStart, &cell.farStart};
    // The order must follow the enum, whose values index starts. A sphere, a plane and a box come
    // out as sphere, plane, box, coarser sphere, which lets either view draw one unbroken range.
    for (Run run : {Run::RoundNear, Run::Flat, Run::Boxes, Run::RoundFar}) {
        if (starts[int(run)]) *starts[int(run)] = uint32_t(cell.indices.size());
        const bool far = run == Run::RoundFar;
        for (const MeshRenderer* mr : shapes)
            if (RunOf(mr->kind, far) == run)
                Emit(*mr, far ? FarUnit(mr->kind) : Unit(mr->kind), cell.vertices, cell.indices, slot);
    }
    cell.center = (lo + hi) * 0.5f;
    cell.radius = (hi - lo).Length() * 0.5f;
    cell.min = lo;
    cell.max = hi;
}

void StaticBatches::DropGeometry(size_t i) {
    if (i >= cells_.size()) return;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<BatchVertex>().swap(cells_[i].vertices);
    std::vector<uint32_t>().swap(cells_[i].indices);
}

// Builds nothing itself. The zeroed hashes make the cells differ from their bins, and the zeroed
// version lets Sync get past its early return once StaticVersion() is no longer 0.
void StaticBatches::Invalidate() {
    for (BatchCell& c : cells_) c.hash = 0;
    staticVersion_ = 0;
}

// On each axis at most one side is positive, and inside the box all are 0. With x from 0 to 64, an
// eye at 70 is 6 off; 8 more in y makes the distance 10.
float BatchCell::Distance(const Vec3& e) const {
    const Vec3 d{std::max({min.x - e.x, 0.f, e.x - max.x}), std::max({min.y - e.y, 0.f, e.y - max.y}),
                 std::max({min.z - e.z, 0.f, e.z - max.z})};
    return d.Length();
}

}  // namespace cr::render
