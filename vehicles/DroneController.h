#pragma once
// The flight model of helicopters and jetpacks. Switched on by the craft's drive source while the
// player flies it (EnteredVehicle) and off when he leaves (ExitVehicle).
//
// Every frame it reads the touch axes ("Vertical" forward/back, "Horizontal" right/left,
// "Mouse X" turn, "Mouse Y" up/down), blends the craft's linear velocity towards the target
// speeds, pushes the nose and the banking side down, rights the craft with a torque, sets the
// yaw rate, spins the rotors and drives the engine sound; a jetpack also probes the ground and
// swivels its two flame nozzles. The blend rates are per frame, not per second: with the
// defaults a held stick closes 15 % of the gap to its target speed each frame, a released one
// 4 %. Hard contacts throw sparks and can cut the motor; with the motor off nothing is applied
// and the rotors run down, until the player pushes "Mouse Y" up again.
#include <limits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"

namespace cr {

class AudioSource;
class JetPackDriveSource;
class Rigidbody;
namespace ui {
class Slider;
}

class DroneController : public Component {
public:
    /// Target speeds at full input, units per second.
    float forwardSpeed = 7;
    float backwardSpeed = 5;
    float leftSpeed = 5;
    float rightSpeed = 5;
    float riseSpeed = 5;
    float lowerSpeed = 5;
    /// Share of the gap to the target speed closed per frame (scaled below), with and without input.
    float acceleration = 0.5f;
    float deceleration = 0.2f;
    /// Strength of the upright torque and of the angular damping.
    float stability = 0.1f;
    /// Yaw rate (radians per second) per unit of turn input.
    float turnSensitivty = 2;
    /// Layers the jetpack's ground probe hits (the jetpack's drive source sets it).
    uint32_t ignoreMask = ~0u;
    /// While false no flight force acts.
    bool motorOn = true;
    /// The flight panel's altitude slider (the gameplay controller's sliderDrone), found on the
    /// first frame.
    Ref<ui::Slider> diveValue;
    /// Rotor entities spun while flying (helicopters).
    std::vector<Ref<Entity>> propellers;
    /// Rotor spin per frame while the motor runs, degrees. Never 0: the engine volume divides by it.
    float propSpinSpeed = 50;
    /// 0..1: how fast the rotors run down with the motor off.
    float propStopSpeed = 1;
    /// Where the dive force and the two banking forces act.
    NodeRef frontTilt, rightTilt, leftTilt;
    /// A contact harder than fallMinimumForce (relative speed, units per second) cuts the motor.
    bool fallAfterCollision = true;
    float fallMinimumForce = 6;
    /// A contact harder than this throws sparks.
    float sparkMinimumForce = 1;
    const Template* sparkTemplate = nullptr;
    /// The engine sound: the audio source of the craft's first child, found on the first frame.
    Ref<AudioSource> flyingSound;
    Ref<AudioSource> sparkSound;
    /// Relative speed of the last contact.
    float collisionMagnitude = 0;
    /// The craft's vertical, forward and sideways speed as last set, and its yaw rate.
    float liftForce = 0, driveForce = 0, strafeForce = 0;
    float turnForce = 0;
    /// Last measured height above the ground (jetpack); +infinity until the probe first hits.
    float groundDistance = std::numeric_limits<float>::infinity();
    /// 1 - (craft up).y: 0 level, 1 on its side, 2 upside down.
    float uprightAngleDistance = 0;
    float calPropSpeed = 0;
    Vec3 startPosition{};
    Quat startRotation{};
    Ref<Rigidbody> rigid;
    /// The inputs scaled by the direction speeds.
    float driveInput = 0, strafeInput = 0, liftInput = 0;
    Ref<JetPackDriveSource> jetPackDriverSource;
    bool isIMJet = false;

    // Controls for on-screen buttons (the axes overwrite the inputs every frame).
    void DriveInput(float input);
    void StrafeInput(float input);
    void LiftInput(float input);
    void TurnInput(float input);
    void ToggleMotor();
    /// Back to the pose of the first frame, at rest.
    void ResetDronePosition();
    void AdjustLift(float v);
    void AdjustSpeed(float v);
    void AdjustStrafe(float v);
    void AdjustTurn(float v);
    void AdjustAccel(float v);
    void AdjustDecel(float v);
    void AdjustStable(float v);
    void AdjustColl(bool fall);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void ProbeGround();
    void SpinPropellers();
    void ReadAxes();
    void TurnNozzles();
    void Tilt(float mass);
    void BlendHorizontal();
    void BlendVertical();
    void Stabilise(float mass);
};

/// Distance fog of every live camera (the renderer's fog): off while a craft exists, back on
/// when a flight ends.
void SetFog(bool on);

}  // namespace cr
