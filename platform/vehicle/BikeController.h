#pragma once
// Two-wheeled vehicles: the bike physics controller and its heavier, faster variant, the
// motorcycle. Like a car it drives the physics layer's wheel colliders (wheel 0 the front,
// wheel 1 the rear; each a child entity with a WheelCollider and a CarWheel). Unlike a car it
// cannot stand by itself: the controller keeps the frame upright at all times, leaning it into
// turns while it is ridden (a bike's drive source also freezes its rotation about z).
//
// The rider takes the controls while `activeControl` is set: "Vertical" throttle and brake
// (reverse from a stop), "Horizontal" steering, "boost" nitro when `useNOS`. Setting
// `activeControl` starts the engine; StopEngine() stops it and releases the controls (clears
// `activeControl`), as the rider getting off does. `player` is the rider model shown while the
// bike is ridden (the drive source switches it); it may be unset.
//
// The frame itself stays upright (roll held at zero, so the raycast wheels keep pushing straight
// down); the lean into turns is shown by tilting `leanModel`, the visible body, about the
// bike's forward axis.
//
// Speeds as for cars: speed() in km/h, velocityMagnitude() in units per second.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarWheel.h"

namespace cr {

class Rigidbody;

struct BikeTuning {
    float engineTorque = 700.f;   // N·m on the rear wheel at full throttle
    float maxSpeed = 110.f;       // km/h
    float maxReverseSpeed = 12.f;
    float brakeTorque = 1400.f;   // per wheel
    float parkingBrakeTorque = 500.f;
    float maxSteerAngle = 30.f;
    float highSpeedSteerAngle = 6.f;
    float steerSpeed = 160.f;     // degrees per second
    /// Shown lean into a full-lock turn at speed, degrees.
    float maxLeanAngle = 30.f;
    /// How hard the frame is held upright: share of the roll error closed per second.
    float uprightStiffness = 12.f;
    float reverseEngageSpeed = 3.f;
    float nosTorqueMultiplier = 1.6f;
    float nosSpeedMultiplier = 1.25f;
    float nosDuration = 3.f;
    float nosRefillTime = 8.f;

    static BikeTuning Bike();
    static BikeTuning Motorcycle();
};

class BikeController : public Component {
public:
    BikeTuning tuning = BikeTuning::Bike();
    /// Wheel 0 steers (front), wheel 1 drives (rear). Gathered from the CarWheel components
    /// below the bike on creation when empty.
    std::vector<Ref<CarWheel>> wheels;

    bool activeControl = false;
    bool useNOS = false;
    float nosAmount = 1.f;
    /// The rider model (may be unset).
    Ref<Entity> player;
    /// The visible frame, leaned into turns (may be unset).
    Ref<Entity> leanModel;

    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";
    std::string boostButton = "boost";

    void StartEngine();
    void StopEngine();
    bool engineRunning() const { return engineRunning_; }

    float speed() const;
    float forwardSpeed() const;
    float velocityMagnitude() const;
    float steerAngle() const { return steerAngle_; }
    /// Lean shown by `leanModel`, degrees (+ right).
    float leanAngle() const { return lean_; }
    /// Roll of the physical frame, degrees (+ right); held near zero.
    float rollAngle() const;
    const DriveInputs& appliedInputs() const { return applied_; }
    Rigidbody* rigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    DriveInputs ReadInputs() const;
    void KeepUpright(float dt);

    Ref<Rigidbody> body_;
    DriveInputs applied_{};
    float steerAngle_ = 0;
    float lean_ = 0;
    bool engineRunning_ = false;
    bool reversing_ = false;
    bool nosLocked_ = false;
};

/// The motorcycle: a BikeController with its own tuning (heavier, faster).
class MotorcycleController : public BikeController {
public:
    MotorcycleController() { tuning = BikeTuning::Motorcycle(); }
};

}  // namespace cr
