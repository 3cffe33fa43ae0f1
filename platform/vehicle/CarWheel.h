#pragma once
// One wheel of a car, bike or tank as its controller sees it. The wheel entity carries the
// physics layer's WheelCollider (suspension, tyre, motor and brake torque) and this component,
// which says what the wheel does for the car (steers, drives, brakes, holds the handbrake),
// keeps the wheel's rolling angle and puts the visible wheel model where the collider says.
//
// Switching the component off (SetEnabled(false)) makes the controller leave the wheel alone;
// switching the WheelCollider off takes the wheel out of the simulation. Drive sources switch
// both when a traffic car (moved along its lane, no wheel physics) becomes a driven one.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class WheelCollider;

class CarWheel : public Component {
public:
    /// The physics wheel; found on this entity on creation when not set.
    Ref<WheelCollider> wheelCollider;
    /// The visible wheel (a child with the mesh), posed at the collider's wheel centre each
    /// frame and turned by `wheelRotation`. May be none.
    Ref<Entity> wheelModel;

    bool canSteer = false;
    bool canPower = false;
    bool canBrake = true;
    bool canHandbrake = false;
    /// Share of the car's steering angle this wheel takes (negative steers the other way).
    float steeringMultiplier = 1.f;
    /// Share of the car's motor and brake torque.
    float torqueMultiplier = 1.f;

    /// Rolling angle accumulated by the physics wheel, degrees (grows rolling forward),
    /// refreshed every frame: a tank's track texture scrolls with it.
    float wheelRotation = 0.f;

    /// Revolutions per minute of the physics wheel (0 without one).
    float rpm() const;
    /// The physics wheel collider, or null.
    WheelCollider* collider() const;
    /// Whether the tyre touches the ground now.
    bool isGrounded() const;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace cr
