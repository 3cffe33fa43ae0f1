#pragma once
// A character that walks the navigation mesh: give it a destination and the world's crowd
// moves its node there along the shortest path, steering around other agents and obstacles.
// Fields are read every frame, so game code just sets them (`agent->speed = 5;`).
// Enabling it snaps the node onto the mesh (within a few metres); disabling the component (or
// its entity) takes the agent out of the crowd and drops its path. A node moved by someone else
// farther than NavigationSystem::agentWarpThreshold is followed there (the walk goes on);
// smaller nudges, such as a rigid body settling, are overruled.
#include "platform/math/Math.h"
#include "platform/navigation/NavMesh.h"
#include "platform/scene/Component.h"

namespace cr {

class NavigationSystem;

/// Quality of local avoidance: more samples steer better and cost more per agent.
enum class ObstacleAvoidance : uint8_t { None, Low, Medium, Good, High };

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;          // top speed, metres per second
    float angularSpeed = 120.f;  // turn rate of the node, degrees per second
    float acceleration = 8.f;    // metres per second squared (also the braking)
    float stoppingDistance = 0;  // the agent stops this far short of its destination
    float radius = 0.5f;
    float height = 2.f;
    float baseOffset = 0;        // the node sits this high above the mesh surface
    int areaMask = NavMesh::AllAreas;
    /// Stopped agents brake to a halt but keep their path; clearing it walks on.
    bool isStopped = false;
    bool updatePosition = true;  // the agent moves its node
    bool updateRotation = true;  // the agent turns its node to face where it walks
    ObstacleAvoidance obstacleAvoidance = ObstacleAvoidance::Medium;

    /// Plans a path to the nearest mesh point of `target`. The path is found during the
    /// frame (pathPending until then). False when the agent is not on a mesh or no mesh point
    /// lies near the target.
    bool SetDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    void ResetPath();
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }

    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    /// Distance left along the path; after arriving, the distance to the point it stopped for;
    /// infinity while a path is pending; 0 when it was never sent anywhere.
    float remainingDistance() const;
    Vec3 velocity() const;
    bool isOnNavMesh() const;
    /// Puts the agent (and its node) at the nearest mesh point of `position`, path cleared.
    bool Warp(const Vec3& position);
    /// Path from the agent to `target` with the agent's area mask, without moving.
    bool CalculatePath(const Vec3& target, NavMeshPath& path) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 destination_;
    int slot_ = -1;  // the agent's record in the navigation system
    NavigationSystem* system_ = nullptr;
};

}  // namespace cr
