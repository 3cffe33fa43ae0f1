#pragma once
// The chase camera of cars and tanks. It sits on a camera entity (with a Camera component) that
// the game switches on while the player drives; the drive source sets its target car when the
// player gets in and clears it when he gets out.
//
// Each frame after the car has moved (LateUpdate) the camera eases to a point behind and above
// the car, behind the direction the car is heading (pitch and roll of the body do not swing it),
// and looks at a point `lookHeight` above the car. Dragging "Mouse X" orbits it around the car
// (a tank's turret follows the camera's heading); the orbit eases back behind the car
// `orbitReturnDelay` seconds after the drag ends, unless that delay is negative.
//
// Distance and height come from, in order: the car's CarCameraConfig when that component is
// enabled; the car's size when `autoFocus` is set (fitted to the body's box colliders when the
// target is set: a tank gets a longer, higher view than a hatchback); the camera's own
// `distance` and `height` otherwise.
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class CarController;

/// Per-vehicle camera settings, on the car's root entity. The drive source enables it while
/// the car is driven; while enabled, a car camera following this car uses these values.
class CarCameraConfig : public Component {
public:
    float distance = 6.5f;
    float height = 2.2f;
};

class CarCamera : public Component {
public:
    float distance = 6.5f;
    float height = 2.2f;
    float lookHeight = 1.f;
    /// Where the car sits on the screen, as a share of the screen's height from the bottom: the
    /// view is raised above the car so that the road ahead gets the upper two thirds.
    float carScreenHeight = 1.f / 3.f;
    /// Third-person auto-focus: fit distance and height to the target car's size.
    bool autoFocus = true;
    float positionSmoothTime = 0.12f;
    /// Share of the heading gap closed per 1/60 s.
    float headingDamping = 0.12f;

    std::string orbitAxis = "Mouse X";
    /// Degrees of orbit per unit of axis per frame.
    float orbitSensitivity = 4.f;
    float orbitReturnDelay = 1.5f;

    void SetTarget(CarController* car);
    /// The car followed, or null.
    CarController* target() const;

    /// Distance and height in use for the current target (after the config / auto-focus rule).
    float currentDistance() const;
    float currentHeight() const;
    /// The camera's heading (yaw, degrees): the car's heading plus the orbit.
    float heading() const { return heading_ + orbit_; }

    /// Puts the camera at its goal at once.
    void SnapToTarget();
    /// The view from `pos` that shows the point `look` at `carScreenHeight` of the screen.
    Quat ViewFrom(const Vec3& pos, const Vec3& look) const;

    void LateUpdate() override;

private:
    Ref<CarController> target_;
    Vec3 velocity_{};
    float heading_ = 0;
    float orbit_ = 0;
    float sinceOrbit_ = 1e9f;
    float autoDistance_ = 6.5f;  // fitted to the target's body when it is set
    float autoHeight_ = 2.2f;
    bool placed_ = false;
};

}  // namespace cr
