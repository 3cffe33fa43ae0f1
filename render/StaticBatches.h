#pragma once
// The shapes that never move (MeshRenderer::SetStatic: the city's buildings, roads,
// sidewalks, trees and lamps) merged into one triangle list per cell of a grid on the ground,
// in world space, so that the renderer draws a whole district in one call and still skips
// the cells the camera does not see. A cell is built again only when one of its shapes came,
// went, moved or was marked changed. Pure CPU work; the renderer uploads the lists.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"

namespace cr {
class MeshRenderer;
}

namespace cr::render {

/// One corner of a merged triangle. `local` and `half` are the shape's own frame in metres
/// (the painted patterns need them); `uv` runs in repeats of the atlas tile `tile` (255: none).
struct BatchVertex {
    Vec3 position;
    Vec3 local;
    Vec3 half;
    float u = 0, v = 0;
    uint8_t color[4] = {255, 255, 255, 255};
    uint8_t pattern = 0, tile = 255, pad[2] = {0, 0};
};
static_assert(sizeof(BatchVertex) == 52);

struct BatchCell {
    uint32_t layer = 0;
    int cx = 0, cz = 0;
    Vec3 center;  // bounding sphere of every shape in it
    float radius = 0;
    Vec3 min, max;  // and box
    /// How far `eye` is from the nearest point of the box.
    float Distance(const Vec3& eye) const;
    std::vector<BatchVertex> vertices;
    /// Four runs of triangles: round shapes in full detail, flat ground (planes, which throw
    /// no shadow worth drawing), boxes, round shapes with fewer facets (for far away). The
    /// near view draws [0, farStart), the far view [flatStart, end).
    std::vector<uint32_t> indices;
    uint32_t flatStart = 0, boxStart = 0, farStart = 0;
    int shapes = 0;
    /// Grows each time the triangles are built again; the renderer uploads on a change.
    uint64_t version = 0;
    uint64_t hash = 0;  // of its shapes and their poses, to see whether it changed
};

class StaticBatches {
public:
    static constexpr float kCellSize = 64.f;

    /// Looks again at the static shapes if any came, went, moved or changed since the last
    /// call (or `layerVersion`, the world's, moved on: a layer may have changed), and
    /// builds the cells whose shapes differ. True when a cell changed, came or went.
    bool Sync(uint64_t layerVersion);
    const std::vector<BatchCell>& cells() const { return cells_; }
    /// Frees a cell's triangles once they are on the GPU (the counts stay); the next change
    /// of the cell builds them again.
    void DropGeometry(size_t cell);
    /// Every cell is built again at the next Sync (a new GL context lost the uploaded ones).
    void Invalidate();
    /// Cells built since the start (the first build included).
    uint64_t builds() const { return builds_; }
    int shapes() const { return shapes_; }
    /// A static shape this collection draws as a merged triangle (not hidden, not see-through).
    static bool Batched(const MeshRenderer& mr);

private:
    void Build(BatchCell& cell, const std::vector<const MeshRenderer*>& shapes);
    std::vector<BatchCell> cells_;
    uint64_t staticVersion_ = 0, watchedMoves_ = ~0ull, layerVersion_ = ~0ull;
    uint64_t builds_ = 0;
    int shapes_ = 0;
};

/// The atlas tile a pattern's surface takes on a face whose normal (in the shape's frame) is
/// `normal`, with the metres one repeat of it covers; 255 where the pattern paints itself.
uint8_t AtlasTileFor(uint8_t pattern, const Vec3& normal, float* metres);

}  // namespace cr::render
