#pragma once
// The simple vehicle mover: puts a traffic vehicle's body where its traffic car AI says, one
// physics step at a time, and turns its wheels by the distance covered. Drive sources switch it
// off while the player drives the vehicle; while it is off the AI does not move the vehicle.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

struct TrafficPose;

class SimpleVehicle final : public Component {
public:
    /// Wheel entities, turned about their local x axis.
    std::vector<Ref<Entity>> wheels;
    float wheelRadius = 0.35f;

    /// Moves the vehicle to `pose` (main thread).
    void Move(const TrafficPose& pose);
    /// Speed of the last move, units per second, and the velocity in world axes.
    float speed() const { return speed_; }
    Vec3 velocity() const { return velocity_; }

    void OnEnable() override;

private:
    bool hasLast_ = false;
    Vec3 last_{};
    Vec3 velocity_{};
    float speed_ = 0;
    float wheelAngle_ = 0;
    std::vector<Vec2> wheelBase_;  // each wheel's turn and tilt (euler y, z), degrees
};

}  // namespace cr
