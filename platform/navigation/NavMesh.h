#pragma once
// Queries on the current world's navigation mesh, for game code:
//   NavMeshHit hit;
//   if (NavMesh::SamplePosition(p, hit, 50, 1)) dest = hit.position;   // nearest sidewalk point
// With no mesh loaded (or a failed build) every query answers "none".
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/navigation/NavMeshBuildInput.h"

namespace cr {

struct NavMeshHit {
    Vec3 position;      // the point found (nearest point, or where a ray stopped)
    Vec3 normal;        // Raycast: the normal of the edge it hit
    float distance = 0; // from the query point
    int mask = 0;       // 1 << area of the polygon at `position`
    bool hit = false;
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    std::vector<Vec3> corners;   // start point, turning points, end point
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    int polygonCount = 0;        // polygons crossed (a long walk across the city crosses many)
    float Length() const;
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::Invalid;
        polygonCount = 0;
    }
};

namespace NavMesh {
/// Every area allowed.
constexpr int AllAreas = -1;

/// Loads or builds the mesh (see NavMeshData::LoadOrBuild) and makes it the current world's
/// navigation mesh. False when the build failed: the scene runs on without navigation.
bool LoadOrBuild(const NavMeshBuildInput& input, const NavMeshSettings& settings,
                 const std::string& cachePath);

/// Nearest point of the mesh within `maxDistance` (3D) of `point` on the areas of `areaMask`.
bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask);
/// Shortest path over the areas of `areaMask`. Partial (to the nearest reachable point) when
/// `to` cannot be reached; false and Invalid when either end is off the mesh.
bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
/// Walks a straight line along the mesh surface from `from` towards `to`. True when an edge
/// of the mesh (a wall, a footprint, an excluded area) stops it; `hit` says where.
bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask);

/// Traversal cost of an area per metre (default 1); paths prefer cheap areas.
void SetAreaCost(int area, float cost);
float GetAreaCost(int area);
/// "Walkable" 0, "Road" 1, "Park" 2; -1 for an unknown name.
int GetAreaFromName(std::string_view name);
}  // namespace NavMesh

}  // namespace cr
