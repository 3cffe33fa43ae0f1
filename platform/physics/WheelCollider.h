#pragma once
// A wheel for the vehicle package: a suspension ray from the wheel's node straight down the
// node's up axis, a spring and damper, and a tyre that drives, brakes and grips. It pushes the
// Rigidbody it belongs to (on its entity or the nearest ancestor). The ray sees only layers the
// wheel's layer collides with, never triggers and never its own car.
//
// The node is the top of the suspension: the wheel centre hangs `suspensionDistance` below it
// when the suspension is fully extended. Steering turns the wheel about the node's up axis.
// Fields are read every physics step, so a controller may change them at any time.
// Disable the component to take the wheel out (it then neither pushes nor reports ground).
//
// The spring pushes with the wheel's share of the body's weight at the target position, plus
// spring × (compression - target) and damper × compression speed. The tyre cancels the slide
// of its contact point sideways (reaching full grip at peakSlipAngle), passes on motor and
// brake torque along, and all of it stays inside frictionSlip × load; past that it slides.
//
// Tuning that drives well: lower the body's centre of mass below the axles' height,
// frictionSlip 1-3, rollInfluence about 0.1, spring ~ 20-40 × body mass per wheel (N/m) and a
// damper of about a tenth of that. At large steering angles give the inner front wheel more
// angle than the outer one (Ackermann); wheels steered in parallel scrub and slow the car.
#include "platform/physics/Collider.h"

namespace cr {

struct JointSpring {
    float spring = 35000.f;       // N/m
    float damper = 4500.f;        // N·s/m
    /// Rest point along the travel: 1 = fully extended, 0 = fully compressed. The wheel carries
    /// its share of the body's weight at this point whatever the spring rate.
    float targetPosition = 0.5f;
};

struct WheelFrictionCurve {
    /// Grip multiplier on frictionSlip along this direction (1 = as is, 0 = ice).
    float stiffness = 1.f;
};

struct WheelHit {
    Vec3 point;        // where the tyre touches the ground
    Vec3 normal;       // ground normal there
    Vec3 forwardDir;   // rolling direction on the ground
    Vec3 sidewaysDir;  // to the wheel's right on the ground
    float force = 0;   // suspension force, N
    /// Slip: 0 while the tyre grips, growing toward 1 as it slides (per direction).
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Collider* collider = nullptr;  // the ground collider
};

class WheelCollider final : public Collider {
public:
    WheelCollider() : Collider(Kind::Wheel) {}

    float radius = 0.4f;              // m
    float suspensionDistance = 0.3f;  // travel, m
    float mass = 20.f;                // kg, for spinning the wheel while in the air
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;
    /// Tyre grip: the friction force can reach frictionSlip × the load on the wheel.
    float frictionSlip = 2.f;
    /// Sideways slip angle (degrees) at which the tyre reaches full grip: smaller is stiffer.
    float peakSlipAngle = 4.f;
    /// How much of the sideways push rolls the body (0 = none, 1 = all of it).
    float rollInfluence = 0.1f;
    /// Rolling resistance as a share of the load (slows a coasting car).
    float rollingResistance = 0.015f;

    float motorTorque = 0.f;  // N·m, positive drives forward
    float brakeTorque = 0.f;  // N·m, never negative
    float steerAngle = 0.f;   // degrees, positive turns right

    float rpm() const { return rpm_; }
    /// Accumulated spin in degrees (positive rolling forward), for the wheel mesh.
    float rotationAngle() const { return float(rotationAngle_); }
    bool isGrounded() const { return grounded_; }
    /// Compression of the suspension, 0 (extended) .. suspensionDistance (compressed).
    float compression() const { return compression_; }
    bool GetGroundHit(WheelHit& hit) const;
    /// Where the wheel mesh goes: its centre and its rotation (steer and spin included).
    void GetWorldPose(Vec3& position, Quat& rotation) const;

protected:
    Bounds LocalBounds() const override;

private:
    friend struct physics_detail::Impl;
    float rpm_ = 0, compression_ = 0, angularVelocity_ = 0;  // angular velocity in rad/s
    double rotationAngle_ = 0;
    bool grounded_ = false;
    WheelHit hit_;
};

}  // namespace cr
