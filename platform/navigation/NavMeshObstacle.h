#pragma once
// Something agents walk around: a vehicle, a barrier. While enabled it is part of the crowd's
// local avoidance (moving or not). With `carving`, once it has stood still for
// carvingTimeToStationary seconds it is also cut out of the mesh so that paths go around it;
// moving it farther than carvingMoveThreshold lifts the hole until it stands still again.
// The hole is the shape grown by the agent radius (the clearance walls get) and reaching a
// step below it, so a car body riding above the road still cuts the road.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

class NavigationSystem;

enum class NavMeshObstacleShape : uint8_t { Capsule, Box };  // a capsule carves as a cylinder

class NavMeshObstacle : public Component {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vec3 center;                   // local offset of the shape's centre
    Vec3 size{1, 1, 1};            // box: full size in local axes (scaled with the node)
    float radius = 0.5f;           // capsule
    float height = 2.f;            // capsule
    bool carving = false;
    bool carveOnlyStationary = true;
    float carvingMoveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;

    /// Cut into the mesh right now.
    bool isCarved() const;
    /// World velocity measured from the node's motion.
    Vec3 velocity() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    int slot_ = -1;  // the obstacle's record in the navigation system
    NavigationSystem* system_ = nullptr;
};

}  // namespace cr
