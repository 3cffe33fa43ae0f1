/*
 * Gives game code free functions that forward to the NavigationSystem of the world returned by
 * World::Current(). The world is looked up on each call, so nothing here goes stale when the
 * current world changes. Without a world the functions still answer: queries fail with a cleared
 * result, setters do nothing and an area costs 1. GetAreaFromName needs no world at all.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/navigation/NavigationSystem.h"

namespace cr {

// Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7; with fewer than two corners the loop never
// runs and the length is 0.
float NavMeshPath::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += Distance(corners[i - 1], corners[i]);
    return total;
}

namespace NavMesh {
namespace {
NavigationSystem* Current() {
    World* w = World::Current();
    return w ? &w->System<NavigationSystem>() : nullptr;
}
}  // namespace

bool LoadOrBuild(const NavMeshBuildInput& input, const NavMeshSettings& settings,
                 const std::string& cachePath) {
    NavigationSystem* nav = Current();
    return nav && nav->LoadOrBuild(input, settings, cachePath);
}

bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
    NavigationSystem* nav = Current();
    if (!nav) {
        // Cleared so that a caller reusing `hit` cannot read the result of an earlier query.
        hit = NavMeshHit{};
        return false;
    }
    return nav->SamplePosition(point, hit, maxDistance, areaMask);
}

bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    NavigationSystem* nav = Current();
    if (!nav) {
        path.Clear();
        return false;
    }
    return nav->CalculatePath(from, to, areaMask, path);
}

bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask) {
    NavigationSystem* nav = Current();
    if (!nav) {
        hit = NavMeshHit{};
        return false;
    }
    return nav->Raycast(from, to, hit, areaMask);
}

void SetAreaCost(int area, float cost) {
    if (NavigationSystem* nav = Current()) nav->SetAreaCost(area, cost);
}

float GetAreaCost(int area) {
    NavigationSystem* nav = Current();
    return nav ? nav->GetAreaCost(area) : 1.f;
}

// The match is case-sensitive, so "road" gives -1. Check for -1 before shifting: "Park" gives 2
// and so mask 1 << 2 = 4.
int GetAreaFromName(std::string_view name) {
    if (name == "Walkable") return NavArea::Walkable;
    if (name == "Road") return NavArea::Road;
    if (name == "Park") return NavArea::Park;
    return -1;
}

}  // namespace NavMesh
}  // namespace cr
