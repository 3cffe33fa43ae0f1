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
// With no target (or a destroyed one) the camera stays where it is.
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

    /// The flight controller followed, or null. Any component of the craft serves: the camera
    /// follows that component's node.
    void SetTarget(Component* flightController);
    Component* target() const { return target_.get(); }

    /// Puts the camera at its goal at once (no easing) and zeroes `movement`.
    void SnapToTarget();
    /// Where the camera wants to be and how it wants to look for the target's current pose.
    bool GoalPose(Vec3& position, Quat& rotation) const;

    void LateUpdate() override;

private:
    Ref<Component> target_;
};

}  // namespace cr
