/*
 * Flies a drone or jetpack by setting its rigid body's velocity and spin on each Update. Input is
 * scaled into target speeds, the blend methods move the current speeds towards them, and Stabilise
 * turns the body upright. The resulting driveForce, strafeForce and liftForce also feed the sound
 * and the banking, which run earlier in Update and so use the previous pass's values. Enabling and
 * disabling the component swaps the drone controls with the player's.
 */
#include "vehicles/DroneController.h"

#include <algorithm>
#include <cmath>

#include "core/MGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/flight/ParticleBurst.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "vehicles/JetPackDriveSource.h"

namespace cr {

namespace {

// The jetpack's ground probe reaches this far down; above kTiltHeight the dive and bank forces
// act; below kNoSinkHeight it cannot descend.
constexpr float kProbeLength = 5.f;
constexpr float kTiltHeight = 6.2f;
constexpr float kNoSinkHeight = 1.5f;
// Blended speeds this small count as zero, which ends the long tail of an exponential approach.
constexpr float kSnap = 0.01f;

// Both scales are magnitudes, since the sign comes from the input: -0.5 with a negative scale of 4
// gives -2.
float Scaled(float input, float positive, float negative) {
    if (input > 0) return input * positive;
    if (input < 0) return input * negative;
    return 0;
}

void Show(const Ref<Entity>& e, bool on) {
    if (Entity* x = e.get()) x->SetActive(on);
}

}  // namespace

void SetFog(bool on) {
    for (Camera* c : Camera::AllLive()) c->fog = on;
}

void DroneController::Awake() {
    // OnEnable already reads these references and isIMJet, so they are set here and not in Start.
    rigid = entity().GetComponent<Rigidbody>();
    jetPackDriverSource = entity().GetComponent<JetPackDriveSource>();
    isIMJet = jetPackDriverSource && jetPackDriverSource->isJetPack;
    SetFog(false);
}

void DroneController::Start() {
    // The flying sound is taken from the first child, so the order of the children matters.
    if (node().childCount() > 0) flyingSound = node().GetChild(0)->entity().GetComponent<AudioSource>();
    startPosition = node().position();
    startRotation = node().rotation();
    MGameController* gc = MGameController::Instance;
    if (Entity* s = gc ? gc->sliderDrone.get() : nullptr) diveValue = s->GetComponent<ui::Slider>();
}

void DroneController::OnEnable() {
    if (Rigidbody* body = rigid.get()) {
        body->SetUseGravity(!motorOn);
        body->SetKinematic(false);
    }
    if (MGameController* gc = MGameController::Instance) {
        Show(gc->droneControls, true);
        Show(gc->playerController, false);
    }
    JetPackDriveSource* source = jetPackDriverSource.get();
    // The control swap above also applies to a craft without a JetPackDriveSource; the rest needs
    // one.
    if (!source) return;
    if (isIMJet) {
        Show(source->leftNitro, true);
        Show(source->rightNitro, true);
    }
    if (BoxCollider* body = source->bodyCollider.get()) body->SetEnabled(false);
    Show(source->heliIcon, false);
}

void DroneController::OnDisable() {
    if (Rigidbody* body = rigid.get()) body->SetUseGravity(true);
    SetFog(true);
    JetPackDriveSource* source = jetPackDriverSource.get();
    if (source)
        if (BoxCollider* body = source->bodyCollider.get()) body->SetEnabled(true);
    if (MGameController* gc = MGameController::Instance) {
        Show(gc->droneControls, false);
        Show(gc->playerController, true);
    }
    if (!source) return;
    if (isIMJet) {
        Show(source->leftNitro, false);
        Show(source->rightNitro, false);
    }
    Show(source->heliIcon, true);
}

void DroneController::Update() {
    Rigidbody* body = rigid.get();
    // Gives 0 when upright, 1 when lying on a side and 2 when upside down.
    uprightAngleDistance = 1.f - node().up().y;
    if (isIMJet) ProbeGround();
    SpinPropellers();
    if (AudioSource* sound = flyingSound.get()) {
        // Full volume while the motor runs; it then fades with the propeller speed as that decays.
        sound->SetVolume(calPropSpeed / propSpinSpeed);
        // A climb sets the pitch, otherwise the forward speed does: a liftForce of 5 gives 1.1.
        sound->SetPitch(1.f + 0.02f * (liftForce > 0 ? liftForce : driveForce));
    }
    ReadAxes();
    if (isIMJet) TurnNozzles();
    // The steps above also run with the motor off, so the propellers can wind down and ReadAxes
    // can see the lift input that starts it again.
    if (!motorOn || !body) return;
    const float mass = body->mass();
    Tilt(mass);
    BlendHorizontal();
    BlendVertical();
    Stabilise(mass);
    // Yaw is written last because Stabilise damps the whole angular velocity; only y is replaced,
    // so its damping of x and z stays.
    Vec3 w = body->angularVelocity();
    body->SetAngularVelocity({w.x, turnForce, w.z});
}

void DroneController::ProbeGround() {
    // Trigger volumes (a dealer's box, a stunt gate, a parking point) are not ground.
    RaycastHit hit;
    if (Physics::Raycast(node().position(), Vec3{0, -1, 0}, hit, kProbeLength, ignoreMask,
                         QueryTriggerInteraction::Ignore))
        groundDistance = hit.distance;
}

void DroneController::SpinPropellers() {
    // With the motor off the speed shrinks by a fixed share per call: a propStopSpeed of 1 takes
    // 100 to 50, then 25.
    calPropSpeed = motorOn ? propSpinSpeed : calPropSpeed * (1.f - 0.5f * propStopSpeed);
    // A jetpack turns no propellers, but its calPropSpeed still sets the sound volume.
    if (isIMJet) return;
    for (const Ref<Entity>& p : propellers)
        if (Entity* prop = p.get()) prop->node().Rotate({0, 0, calPropSpeed}, true);
}

void DroneController::ReadAxes() {
    driveInput = Scaled(Input::GetAxis("Vertical"), forwardSpeed, backwardSpeed);
    strafeInput = Scaled(Input::GetAxis("Horizontal"), rightSpeed, leftSpeed);
    turnForce = Input::GetAxis("Mouse X") * turnSensitivty;
    const float lift = Input::GetAxis("Mouse Y");
    if (lift > 0) motorOn = true;
    liftInput = Scaled(lift, riseSpeed, lowerSpeed);
}

void DroneController::TurnNozzles() {
    JetPackDriveSource* s = jetPackDriverSource.get();
    if (!s) return;
    auto turn = [&](const NodeRef& ball, const NodeRef& reference, float lowPitch) {
        Node* b = ball.get();
        Node* r = reference.get();
        if (!b || !r) return;
        const Vec3 e = r->eulerAngles();
        // The reference angles are multiplied by the scaled input and then limited: a pitch of 10
        // with driveInput 4 gives 40, and with driveInput 8 it stops at 60. The lower pitch limit
        // differs between left and right.
        b->SetEulerAngles({std::clamp(e.x * driveInput, lowPitch, 60.f), e.y,
                           std::clamp(-strafeInput * e.z, -35.f, 35.f)});
    };
    turn(s->leftNitorBall, s->leftNitroBallRotation, -30.f);
    turn(s->rightNitorBall, s->rightNitroBallRotation, -35.f);
}

void DroneController::Tilt(float mass) {
    if (!(groundDistance > kTiltHeight)) return;
    Rigidbody& body = *rigid;
    const float dive = diveValue ? diveValue->value() : 0.f;
    // The push acts down at an off-centre point, so it tips the body as well as loading it. A
    // slider at 0.5 and a mass of 10 give 2.5.
    if (Node* front = frontTilt.get())
        body.AddForceAtPosition({0, -std::fabs(dive * 5.f * mass * 0.1f), 0}, front->position());
    Node* side = strafeInput > 0 ? rightTilt.get() : strafeInput < 0 ? leftTilt.get() : nullptr;
    if (side) body.AddForceAtPosition({0, -std::fabs(strafeForce * mass * 0.1f), 0}, side->position());
}

void DroneController::BlendHorizontal() {
    Rigidbody& body = *rigid;
    // Blending is done along the craft's own axes, so forward and sideways follow its heading.
    const Vec3 v = node().InverseTransformDirection(body.velocity());
    auto blend = [&](float current, float input) {
        const float rate = input != 0 ? std::clamp(acceleration * 0.3f, 0.f, 1.f)
                                      : std::clamp(deceleration * 0.2f, 0.f, 1.f);
        // Covers a fixed share of the remaining gap per call: with acceleration 1 and input 10, a
        // speed of 0 becomes 3, then 5.1. Releasing the input uses the deceleration rate instead.
        return current + (input - current) * rate;
    };
    const float z = blend(v.z, driveInput);
    const float x = blend(v.x, strafeInput);
    driveForce = std::fabs(z) > kSnap ? z : 0.f;
    strafeForce = std::fabs(x) > kSnap ? x : 0.f;
    // The body gets the unsnapped speeds; the snapped ones serve the sound and Tilt.
    body.SetVelocity(node().TransformDirection({x, v.y, z}));
}

void DroneController::BlendVertical() {
    Rigidbody& body = *rigid;
    const float rate = liftInput != 0 ? std::clamp(acceleration * 0.2f, 0.f, 1.f)
                                      : std::clamp(deceleration * 0.3f, 0.f, 1.f);
    liftForce += (liftInput - liftForce) * rate;
    if (std::fabs(liftForce) <= kSnap) liftForce = 0;
    // Close to the ground a jetpack loses its downward speed but can still climb.
    if (isIMJet && groundDistance < kNoSinkHeight && liftForce < 0) {
        Debug::Log("GG");
        liftForce = 0;
    }
    Vec3 v = body.velocity();
    // Must follow BlendHorizontal: in a tilted craft that step also changes world height speed,
    // and this line replaces it with liftForce.
    body.SetVelocity({v.x, liftForce, v.z});
}

void DroneController::Stabilise(float mass) {
    Rigidbody& body = *rigid;
    const Quat q = Quat::FromTo(node().up(), Vec3::Up());
    const float size = mass + node().lossyScale().x;
    // Damping weakens as size grows: stability 1 and size 2 keep 0.3 of the spin per call.
    body.SetAngularVelocity(body.angularVelocity() * (1.f - 1.4f * stability / size));
    // The correction grows with the tilt and has a floor, so small tilts are still righted. With
    // stability 1 and size 2, a distance of 0.5 gives 14.78, while the floor is 1.428. When fully
    // upright, q.x and q.z are zero and no torque results.
    const float k = std::max(uprightAngleDistance * (stability + 14.28f * size), 0.714f * size);
    // The y part is left out so that righting the craft does not steer it.
    body.AddTorque({q.x * k, 0, q.z * k});
}

void DroneController::OnCollisionEnter(const Collision& collision) {
    collisionMagnitude = collision.relativeVelocity.Length();
    // This return also guards the motor cut at the end, so an impact must exceed both
    // sparkMinimumForce and fallMinimumForce to stop the motor.
    if (!(collisionMagnitude > sparkMinimumForce)) return;
    if (sparkTemplate && !collision.contacts.empty()) {
        Entity* sparks = world().Instantiate(sparkTemplate, collision.contacts[0].point, Quat{});
        if (sparks) {
            // Sparks without a ParticleBurst are removed after one second.
            float life = 1.f;
            if (auto* burst = sparks->GetComponentInChildren<ParticleBurst>(true)) life = burst->TotalDuration();
            world().Destroy(sparks, life);
        }
    }
    if (AudioSource* sound = sparkSound.get()) {
        // An impact of 10 plays at pitch 1 and volume 0.5.
        sound->SetPitch(collisionMagnitude * 0.1f);
        sound->PlayOneShot(sound->clip, collisionMagnitude * 0.05f);
    }
    if (collisionMagnitude > fallMinimumForce && fallAfterCollision) motorOn = false;
}

// --- Controls ---

void DroneController::DriveInput(float input) { driveInput = Scaled(input, forwardSpeed, backwardSpeed); }
// ReadAxes writes the same fields on each Update, so a value set through these input methods holds
// until the next one.
void DroneController::StrafeInput(float input) { strafeInput = Scaled(input, rightSpeed, leftSpeed); }
void DroneController::LiftInput(float input) {
    // Only upward input starts the motor; zero or downward input leaves it as it is.
    if (input > 0) motorOn = true;
    liftInput = Scaled(input, riseSpeed, lowerSpeed);
}
void DroneController::TurnInput(float input) { turnForce = turnSensitivty * input; }
void DroneController::ToggleMotor() { motorOn = !motorOn; }

void DroneController::ResetDronePosition() {
    // Returns to the pose recorded in Start.
    node().SetPositionAndRotation(startPosition, startRotation);
    if (Rigidbody* body = rigid.get()) body->SetVelocity({});
}

void DroneController::AdjustLift(float v) { riseSpeed = lowerSpeed = v; }
void DroneController::AdjustSpeed(float v) { forwardSpeed = backwardSpeed = v; }
void DroneController::AdjustStrafe(float v) { leftSpeed = rightSpeed = v; }
void DroneController::AdjustTurn(float v) { turnSensitivty = v; }
// The blend rates are clamped to 1, so values above about 3.33 no longer speed up horizontal
// blending, nor values above 5 vertical blending. For deceleration the two limits are the other
// way round.
void DroneController::AdjustAccel(float v) { acceleration = v; }
void DroneController::AdjustDecel(float v) { deceleration = v; }
void DroneController::AdjustStable(float v) { stability = v; }
void DroneController::AdjustColl(bool fall) { fallAfterCollision = fall; }

}  // namespace cr
