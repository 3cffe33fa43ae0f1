#pragma once
// The car physics controller: engine, gearbox, steering, brakes and nitro over the physics
// layer's wheel colliders. It sits on the car's root entity next to its Rigidbody; its wheels
// are child entities carrying a WheelCollider and a CarWheel each. Tanks use it too, with a
// slower, heavier tuning (CarTuning::Tank()).
//
// Who drives:
//   - nobody, while `activeControl` is false: no throttle, brake or steering is applied (the car
//     rolls freely; a stopped car with its engine off holds still on its parking brake);
//   - the player, while `activeControl` is set and `externalController` is not: throttle and
//     brake from the axis "Vertical", steering from "Horizontal", the handbrake from the button
//     "handbrake" and the nitro from the button "boost" (the HUD's nitro button);
//   - an outside driver (the AI driver), while `activeControl` and `externalController` are both
//     set: whatever it hands to SetInputs().
// Brake on a (nearly) stopped car engages reverse. Drive torque needs the engine running, and
// the player's controls count only while it runs (a stopped engine means he has got out):
// StopEngine() leaves the car coasting, KillEngine() also clears the inputs and pulls the brakes
// (a police car stopping for its officer).
//
// Speeds: speed() is km/h, as a speedometer shows it (units are metres). The game's own speed
// thresholds (the exit friction clip above 15, busting below 30, helicopter crashes above 12
// and 7) compare the body's velocity magnitude in units per second, velocityMagnitude().
//
// Disabling the component releases the throttle and steering and sets the parking brake;
// enabling it again (even moments later, as a driver who gets back in does) resumes exactly as
// before with the engine state it had.
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/vehicle/CarWheel.h"

namespace cr {

class Rigidbody;

/// Driving inputs for one physics step. Throttle, brake and handbrake 0..1, steer -1..1.
struct DriveInputs {
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    float handbrake = 0;
    bool boost = false;
};

/// How a car handles. The numbers are per car, not per wheel, unless the name says so.
struct CarTuning {
    /// Torque the engine puts on all driven wheels together at full throttle, N·m.
    float engineTorque = 2600.f;
    /// Top speed forward and in reverse, km/h. The engine's torque fades towards them.
    float maxSpeed = 140.f;
    float maxReverseSpeed = 30.f;
    /// Brake torque on each braking wheel at full brake, N·m; the handbrake's on each rear
    /// wheel. The parking brake holds a stopped, unattended car.
    float brakeTorque = 4000.f;
    float handbrakeTorque = 6000.f;
    float parkingBrakeTorque = 1500.f;
    /// Full-lock steering angle at rest, and what is left of it from 70 % of the top speed
    /// on, degrees.
    float maxSteerAngle = 35.f;
    float highSpeedSteerAngle = 8.f;
    /// How fast the front wheels turn towards the asked angle, degrees per second.
    float steerSpeed = 200.f;
    /// Downward force growing with the square of the speed, N per (m/s)^2: keeps the tyres
    /// loaded at speed.
    float downforce = 2.5f;
    /// Anti-roll bar stiffness: force per unit of suspension travel difference across an axle,
    /// as a share of the car's weight. Keeps the body flat in a hard corner.
    float antiRoll = 1.2f;
    /// Steering help that damps yaw spins when the rear lets go, 0..1.
    float stabilityAssist = 0.35f;
    /// Below this speed (km/h) the brake pedal engages reverse.
    float reverseEngageSpeed = 3.f;
    /// Nitro: torque and top speed multipliers while boosting; seconds of boost in a full tank
    /// and seconds to refill it from empty.
    float nosTorqueMultiplier = 1.8f;
    float nosSpeedMultiplier = 1.3f;
    float nosDuration = 4.f;
    float nosRefillTime = 8.f;

    /// A city car: quick, grippy, stops from 60 km/h within 15 units.
    static CarTuning Car();
    /// A tank: heavy, slow to speed up, slow to turn, low top speed.
    static CarTuning Tank();
};

class CarController : public Component {
public:
    CarTuning tuning = CarTuning::Car();
    /// The car's wheels; gathered from the CarWheel components below the car on creation
    /// when left empty.
    std::vector<Ref<CarWheel>> wheels;

    /// The controller accepts driving input (the player's, or the outside driver's).
    bool activeControl = false;
    /// Inputs come from SetInputs() (the AI driver) instead of the player's controls.
    bool externalController = false;
    /// The car has nitro (the HUD shows the boost button for it).
    bool useNOS = false;
    /// Nitro left, 0..1 (the HUD's gauge). Emptied, it refills and works again once the
    /// boost button has been released.
    float nosAmount = 1.f;

    // Input names read while the player drives.
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";
    std::string handbrakeButton = "handbrake";
    std::string boostButton = "boost";

    void StartEngine();
    void StopEngine();
    /// Engine off, inputs cleared and the brakes held.
    void KillEngine();
    bool engineRunning() const { return engineRunning_; }

    /// The outside driver's inputs, used from the next physics step while `externalController`.
    void SetInputs(const DriveInputs& inputs) { external_ = inputs; }
    /// The inputs applied in the last physics step (after the engine, reverse and nitro rules).
    const DriveInputs& appliedInputs() const { return applied_; }
    /// Driving in reverse gear.
    bool reversing() const { return reversing_; }
    /// Boost was applied in the last physics step.
    bool boosting() const { return boosting_; }

    /// km/h along the car's heading, never negative.
    float speed() const;
    /// Units per second along the heading; negative when rolling backwards.
    float forwardSpeed() const;
    /// Units per second, any direction (the game's thresholds compare this).
    float velocityMagnitude() const;
    /// The current steering angle of the front wheels, degrees (+ right).
    float steerAngle() const { return steerAngle_; }
    int groundedWheelCount() const;
    /// The body's up axis points below the horizon.
    bool isUpsideDown() const;
    /// Puts the car back on its wheels where it stands: heading kept, pitch and roll cleared,
    /// lifted by `lift` units, velocities zeroed.
    void ResetUpright(float lift = 1.f);

    Rigidbody* rigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    DriveInputs ReadInputs() const;
    void ApplyToWheels(const DriveInputs& in, float dt);
    void ApplyBodyForces(float dt);
    void ParkWheels();
    void MeasureWheels();
    /// Nitro flames and tyre dust (visual only; nothing when effects are off).
    void ShowLooks();

    Ref<Rigidbody> body_;
    // Wheel layout, measured once in the car's frame: left/right pairs across each axle and
    // the distance between the front and rear axles.
    std::vector<std::pair<int, int>> axles_;
    float wheelbase_ = 2.6f;
    float gripG_ = 1.5f;  // mean tyre grip (frictionSlip), in g
    float rearReach_ = 2.1f;  // metres from the car's origin back to its exhaust
    uint32_t lookStep_ = 0;
    size_t measuredWheels_ = ~size_t{0};
    DriveInputs external_{};
    DriveInputs applied_{};
    float steerAngle_ = 0;
    bool engineRunning_ = false;
    bool reversing_ = false;
    bool boosting_ = false;
    bool killed_ = false;
    bool nosLocked_ = false;
};

}  // namespace cr
