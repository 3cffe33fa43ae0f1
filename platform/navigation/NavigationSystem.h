#pragma once
// The world's navigation: the current mesh, its queries, the crowd that moves the agents and
// the obstacles they walk around. world.System<NavigationSystem>() creates it; the crowd is
// stepped after Update with the frame's game time (nothing moves while the game is paused).
//
// Obstacles work two ways at once. Every enabled NavMeshObstacle is a set of circles in the
// crowd's local avoidance, so agents steer around moving traffic the same frame. A carving
// obstacle that has stood still for a moment also cuts its footprint out of the mesh (tile
// layers rebuilt within a per-frame time budget, usually the next frame), so paths plan
// around a parked car instead of pushing into it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/scene/World.h"

namespace cr {

class NavMeshAgent;
class NavMeshObstacle;

struct NavigationStats {
    int agents = 0;            // enabled agents
    int agentsOnMesh = 0;      // of those, placed on the mesh
    int obstacles = 0;         // enabled obstacles
    int carvedObstacles = 0;   // obstacles currently cut into the mesh
    int pendingPaths = 0;      // path requests not yet answered
    uint64_t tileRebuilds = 0; // tiles rebuilt by carving since the mesh was set
    uint64_t pathSearches = 0; // long path searches run since the mesh was set
};

class NavigationSystem final : public EngineSystem {
public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    // --- The mesh ---
    /// NavMeshData::LoadOrBuild, then SetNavMesh. False (scene runs without navigation) when
    /// the build failed.
    bool LoadOrBuild(const NavMeshBuildInput& input, const NavMeshSettings& settings,
                     const std::string& cachePath);
    /// Replaces the mesh (null: no navigation). Enabled agents and obstacles move over to it.
    void SetNavMesh(std::unique_ptr<NavMeshData> mesh);
    bool hasNavMesh() const;
    const NavMeshData* navMesh() const;

    // --- Queries (see NavMesh.h) ---
    bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) const;
    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) const;
    bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask) const;
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;

    // --- Tuning ---
    /// Search nodes spent on agents' path requests per frame (a 1 km walk takes a few
    /// thousand); requests left over wait for the next frame with pathPending set.
    int pathIterationsPerFrame = 4096;
    /// Time spent rebuilding carved tiles per frame, milliseconds (at least one tile a frame).
    float carveBudgetMilliseconds = 1.f;
    /// An agent whose node was moved by someone else farther than this (horizontally) from
    /// where the crowd has it is warped there; smaller nudges (physics) are ignored.
    float agentWarpThreshold = 0.5f;

    NavigationStats stats() const;

    // --- Frame ---
    void AfterUpdate() override;
    void SceneUnloaded() override;

    // --- Used by NavMeshAgent and NavMeshObstacle ---
    int AddAgent(NavMeshAgent& agent);
    void RemoveAgent(int id);
    int AddObstacle(NavMeshObstacle& obstacle);
    void RemoveObstacle(int id);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace cr
