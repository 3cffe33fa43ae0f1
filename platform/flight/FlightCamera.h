#pragma once
// The follow camera of helicopters and jetpacks. It sits on a camera entity (next to a Camera
// component) that the game switches on while the player flies and off when he lands.
//
// Each frame after the craft has moved (LateUpdate) the camera eases towards a point
// `distance` behind and `height` above its target, behind the craft's heading only (pitch and
// roll of the craft do not swing the camera), and looks along that heading pitched down by
// `angle` degrees, aimed at the craft. `movement` is the camera's current easing velocity: the
// game zeroes it when it puts the camera somewhere by hand (a cut-away, a reset) so the camera
// starts from rest instead of flying on with its old speed.
//
// The camera never sits inside the city: a sphere of `collisionRadius` cast from just above the
// craft back to where the camera would go stops it in front of a wall or a tree in between (the
// craft's own colliders and triggers do not count). A new target puts the camera straight at
// its goal, so it never starts where it was left, inside whatever stands there now.
//
// With no target (or a destroyed one) the camera stays where it is.
#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class FlightCamera : public Component {
public:
    /// Units behind and above the craft; degrees of downward pitch.
    float distance = 8.f;
    float height = 3.f;
    float angle = 12.f;
    /// Seconds the camera takes to catch up with its goal (critically damped).
    float positionSmoothTime = 0.25f;
    /// Turning rate towards the goal rotation, 0..1 of the gap closed per 1/60 s.
    float rotationDamping = 0.15f;
    /// Current easing velocity of the camera position, units per second.
    Vec3 movement{};
    float collisionRadius = 0.3f;
    uint32_t collisionMask = ~0u;
    /// Height above the craft's origin that the collision cast starts from.
    float pivotHeight = 1.f;

    /// The flight controller followed, or null. Any component of the craft serves: the camera
    /// follows that component's node.
    void SetTarget(Component* flightController);
    Component* target() const { return target_.get(); }

    /// Puts the camera at its goal at once (no easing) and zeroes `movement`.
    void SnapToTarget();
    /// Where the camera wants to be and how it wants to look for the target's current pose
    /// (already clear of the geometry between the craft and that place).
    bool GoalPose(Vec3& position, Quat& rotation) const;
    /// `wanted` pulled in toward the craft until nothing solid stands between them.
    Vec3 ClearOfGeometry(const Vec3& wanted) const;

    void LateUpdate() override;

private:
    Ref<Component> target_;
    bool snapPending_ = false;
};

}  // namespace cr
