#pragma once
// What the navigation mesh is built from: the city's static walkable surfaces as a triangle
// soup with an area per triangle, the footprints of buildings as boxes, and the build settings.
// The city builder fills one of these at scene start and hands it to NavMesh::LoadOrBuild.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace cr {

/// Area ids of the navigation mesh. An area mask has bit `area` set for each area it allows,
/// so mask 1 is the sidewalks only and NavMesh::AllAreas allows everything.
namespace NavArea {
constexpr uint8_t Walkable = 0;  // sidewalks, plazas, crossings: where pedestrians belong
constexpr uint8_t Road = 1;
constexpr uint8_t Park = 2;
/// Areas 0..kMaxAreas-1 are walkable areas (their ids are also the mesh's polygon flags).
constexpr int kMaxAreas = 16;
/// Solid geometry that blocks and is never walked on (walls, roofs given as triangles).
constexpr uint8_t NotWalkable = 0xff;
}  // namespace NavArea

/// A box whose inside and top are never walkable: a building footprint. It is also solid, so
/// the ground around it keeps the agent radius away from its walls. Rotated about y by
/// `yawDegrees` (same sense as a node's yaw).
struct NavMeshBox {
    Vec3 center;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    float yawDegrees = 0;
};

/// Triangle soup (world space, y up) with one area per triangle, plus building boxes.
/// Where two surfaces overlap within the agent's step height (a sidewalk laid over a road),
/// Recast keeps the higher area id, so lay areas side by side rather than stacked.
struct NavMeshBuildInput {
    std::vector<Vec3> vertices;
    std::vector<int> indices;     // 3 per triangle, into `vertices`
    std::vector<uint8_t> areas;   // 1 per triangle: a NavArea id (< kMaxAreas) or NotWalkable
    std::vector<NavMeshBox> boxes;

    size_t triangleCount() const { return indices.size() / 3; }
    /// Appends a quad (corners in order around it) as two triangles of `area`.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, uint8_t area);
    /// Appends a flat axis-aligned rectangle at height y from (x0, z0) to (x1, z1).
    void AddRect(float x0, float z0, float x1, float z1, float y, uint8_t area);
};

/// Build settings. Every field except maxThreads is part of the cache key.
struct NavMeshSettings {
    float cellSize = 0.3f;        // horizontal voxel size, metres (smaller: finer, slower)
    float cellHeight = 0.2f;      // vertical voxel size, metres
    float agentRadius = 0.5f;     // clearance kept from walls and drops
    float agentHeight = 2.0f;     // headroom needed
    float agentMaxClimb = 0.4f;   // highest step an agent walks up (curbs)
    float agentMaxSlope = 45.f;   // degrees
    int tileSize = 128;           // tile width in cells (at most 255 minus the borders)
    float maxSimplificationError = 1.3f;  // how far polygon edges may stray from walls, cells
    /// Threads for the tile build; 0 = one per processor. Never more than the processor count.
    int maxThreads = 0;
};

}  // namespace cr
