/*
 * Rides a two-wheeled body by turning player input into steer angle, motor torque and brake torque
 * on its wheel colliders. A physics step reads the pedals, settles the reverse and boost states,
 * derives torque and steering from the speed, writes them to the wheels and then cancels the
 * frame's roll. The visible lean is separate: it comes from steering and speed and tilts only
 * leanModel. Without the Rigidbody that Awake looks up, the step returns at once.
 */
#include "platform/vehicle/BikeController.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
constexpr float kKmh = 3.6f;
float TorqueFade(float kmh, float top) {
    if (top <= 0) return 0;
    // Full torque up to three quarters of the top speed, then a straight fall to zero: with a top
    // of 100, 75 gives 1, 90 gives 0.4 and 100 gives 0.
    return mathf::Clamp01((top - kmh) / (0.25f * top));
}
}  // namespace

BikeTuning BikeTuning::Bike() { return BikeTuning{}; }

BikeTuning BikeTuning::Motorcycle() {
    BikeTuning t;
    t.engineTorque = 1300.f;
    t.maxSpeed = 150.f;
    t.maxReverseSpeed = 10.f;
    t.brakeTorque = 2200.f;
    t.parkingBrakeTorque = 800.f;
    t.maxSteerAngle = 28.f;
    t.highSpeedSteerAngle = 5.f;
    t.maxLeanAngle = 35.f;
    return t;
}

void BikeController::Awake() {
    body_ = entity().GetComponent<Rigidbody>();
    if (!body_) Debug::LogWarning("vehicle: bike '" + entity().name + "' has no Rigidbody; it will not ride");
    // Wheels set beforehand are kept. Otherwise the order in which the children are found decides
    // which is front (0) and which is rear (1).
    if (wheels.empty())
        for (CarWheel* w : entity().GetComponentsInChildren<CarWheel>(true)) wheels.push_back(w);
    if (wheels.size() < 2) Debug::LogWarning("vehicle: bike '" + entity().name + "' needs two wheels");
}

void BikeController::OnEnable() {
    steerAngle_ = 0;
    applied_ = {};
}

void BikeController::OnDisable() {
    applied_ = {};
    for (auto& w : wheels)
        if (CarWheel* cw = w.get(); cw && cw->collider()) {
            cw->collider()->motorTorque = 0;
            cw->collider()->brakeTorque = tuning.parkingBrakeTorque;
        }
}

void BikeController::StartEngine() { engineRunning_ = true; }

void BikeController::StopEngine() {
    engineRunning_ = false;
    // Must be cleared too, or the next FixedUpdate would see the controls active and start the
    // engine again.
    activeControl = false;
}

Rigidbody* BikeController::rigidbody() const { return body_.get(); }

float BikeController::forwardSpeed() const {
    Rigidbody* b = body_.get();
    return b ? Dot(b->velocity(), node().forward()) : 0.f;
}

float BikeController::speed() const { return std::fabs(forwardSpeed()) * kKmh; }

float BikeController::velocityMagnitude() const {
    Rigidbody* b = body_.get();
    return b ? b->velocity().Length() : 0.f;
}

float BikeController::rollAngle() const {
    Vec3 r = node().right(), u = node().up();
    // A lean to the right dips the right vector, so its y is negated to make that roll positive.
    return std::atan2(-r.y, u.y) * kRad2Deg;
}

DriveInputs BikeController::ReadInputs() const {
    DriveInputs in;
    if (!activeControl) return in;
    float v = Input::GetAxis(throttleAxis);
    in.throttle = std::max(0.f, v);
    in.brake = std::max(0.f, -v);
    in.steer = mathf::Clamp(Input::GetAxis(steerAxis), -1.f, 1.f);
    in.boost = Input::GetButton(boostButton);
    return in;
}

void BikeController::KeepUpright(float dt) {
    Rigidbody* b = body_.get();
    Vec3 f = node().forward();
    // Angular velocity about the forward axis that takes the roll back to zero; a positive
    // spin about forward raises the right side, so a right lean needs a positive one.
    float roll = rollAngle() * kDeg2Rad;
    float want = roll * std::max(tuning.uprightStiffness, 0.f);
    Vec3 w = b->angularVelocity();
    // Swaps only the spin about the forward axis and leaves pitch and yaw alone. At a stiffness of
    // 12, a roll of 5 degrees asks for 60 degrees per second back.
    b->SetAngularVelocity(w - f * Dot(w, f) + f * want);
}

void BikeController::FixedUpdate() {
    Rigidbody* b = body_.get();
    if (!b || b->isKinematic() || !b->inSimulation()) return;
    float dt = Time::fixedDeltaTime();
    if (activeControl && !engineRunning_) engineRunning_ = true;
    DriveInputs in = ReadInputs();
    float kmh = forwardSpeed() * kKmh;

    // Braking at low speed engages reverse, after which the pedals trade roles. With a threshold
    // of 3 km/h, throttle while rolling back at 8 only brakes, until the speed is above -3 and
    // forward drive returns.
    if (!reversing_) {
        if (in.brake > 0.05f && in.throttle < 0.05f && kmh < tuning.reverseEngageSpeed) reversing_ = true;
    } else if (in.throttle > 0.05f && kmh > -tuning.reverseEngageSpeed) {
        reversing_ = false;
    }
    if (!in.boost) nosLocked_ = false;
    bool boosting = useNOS && in.boost && !nosLocked_ && engineRunning_ && !reversing_ &&
                    in.throttle > 0.05f && nosAmount > 0.f;
    if (boosting) {
        nosAmount = std::max(0.f, nosAmount - dt / std::max(tuning.nosDuration, 1e-3f));
        // The tank refills even while the button is held, so without this lock an empty boost
        // would flicker on and off from step to step.
        if (nosAmount <= 0.f) nosLocked_ = true;  // empty: nothing until the button is let go
    } else {
        nosAmount = std::min(1.f, nosAmount + dt / std::max(tuning.nosRefillTime, 1e-3f));
    }
    float top = tuning.maxSpeed * (boosting ? tuning.nosSpeedMultiplier : 1.f);
    float torque = tuning.engineTorque * (boosting ? tuning.nosTorqueMultiplier : 1.f);

    float motor = 0, brake = 0;
    if (!reversing_) {
        motor = in.throttle * torque * TorqueFade(kmh, top);
        brake = in.brake;
    } else {
        // Reverse gets half the torque, negated, and fades on the backward speed, hence -kmh.
        motor = -in.brake * torque * 0.5f * TorqueFade(-kmh, tuning.maxReverseSpeed);
        brake = in.throttle;
    }
    if (!engineRunning_) motor = 0;
    bool park = in.throttle < 0.01f && in.brake < 0.01f && std::fabs(kmh) < 1.f;

    float speedShare = mathf::Clamp01(std::fabs(kmh) / std::max(tuning.maxSpeed, 1.f));
    // The steering limit narrows with speed: with limits of 30 and 6 degrees, half of maxSpeed
    // allows 18.
    float steerTarget = in.steer * mathf::Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, speedShare);
    steerAngle_ = mathf::MoveTowards(steerAngle_, steerTarget, tuning.steerSpeed * dt);

    for (size_t i = 0; i < wheels.size(); ++i) {
        CarWheel* cw = wheels[i].get();
        WheelCollider* wc = cw ? cw->collider() : nullptr;
        if (!wc || !cw->isActiveAndEnabled()) continue;
        bool front = i == 0, rear = i == 1;
        wc->steerAngle = (front || cw->canSteer) ? steerAngle_ * cw->steeringMultiplier : 0.f;
        wc->motorTorque = (rear || cw->canPower) ? motor * cw->torqueMultiplier : 0.f;
        float bt = brake * tuning.brakeTorque * cw->torqueMultiplier;
        if (park) bt = std::max(bt, tuning.parkingBrakeTorque);
        wc->brakeTorque = bt;
    }

    KeepUpright(dt);

    // The shown lean follows the turn: more with speed and steering, eased.
    float leanTarget = (steerAngle_ / std::max(tuning.maxSteerAngle, 1.f)) * tuning.maxLeanAngle *
                       mathf::Clamp01(std::fabs(kmh) / 30.f);
    lean_ += (leanTarget - lean_) * mathf::Clamp01(dt * 6.f);
    if (Entity* m = leanModel.get()) m->node().SetLocalRotation(Quat::Euler(0, 0, -lean_));

    // Reports what took effect rather than the raw input: boost is true only while it is really
    // burning.
    applied_ = in;
    if (!engineRunning_) applied_.throttle = 0;
    applied_.boost = boosting;
}

}  // namespace cr
