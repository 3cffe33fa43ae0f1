#include "platform/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/flight/Effects.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
constexpr float kKmh = 3.6f;  // km/h per unit per second

// Share of the engine's torque left at `kmh` for a top speed of `top`: full up to three
// quarters of the top speed, then fading to nothing at it.
float TorqueFade(float kmh, float top) {
    if (top <= 0) return 0;
    return mathf::Clamp01((top - kmh) / (0.25f * top));
}
}  // namespace

CarTuning CarTuning::Car() { return CarTuning{}; }

CarTuning CarTuning::Tank() {
    CarTuning t;
    t.engineTorque = 14000.f;  // a 30 t machine: slow to get going
    t.maxSpeed = 45.f;
    t.maxReverseSpeed = 15.f;
    t.brakeTorque = 30000.f;
    t.handbrakeTorque = 30000.f;
    t.parkingBrakeTorque = 20000.f;
    t.maxSteerAngle = 30.f;
    t.highSpeedSteerAngle = 18.f;
    t.steerSpeed = 60.f;
    t.downforce = 0.f;
    t.antiRoll = 0.8f;
    t.stabilityAssist = 0.6f;
    t.nosTorqueMultiplier = 1.3f;
    t.nosSpeedMultiplier = 1.15f;
    return t;
}

void CarController::Awake() {
    body_ = entity().GetComponent<Rigidbody>();
    if (!body_) Debug::LogWarning("vehicle: car '" + entity().name + "' has no Rigidbody; it will not drive");
    if (wheels.empty())
        for (CarWheel* w : entity().GetComponentsInChildren<CarWheel>(true)) wheels.push_back(w);
    if (wheels.empty()) Debug::LogWarning("vehicle: car '" + entity().name + "' has no wheels");
}

void CarController::OnEnable() {
    steerAngle_ = 0;
    applied_ = {};
}

void CarController::OnDisable() {
    applied_ = {};
    boosting_ = false;
    ParkWheels();
}

void CarController::StartEngine() {
    engineRunning_ = true;
    killed_ = false;
}

void CarController::StopEngine() { engineRunning_ = false; }

void CarController::KillEngine() {
    engineRunning_ = false;
    killed_ = true;
    external_ = {};
}

Rigidbody* CarController::rigidbody() const { return body_.get(); }

float CarController::forwardSpeed() const {
    Rigidbody* b = body_.get();
    return b ? Dot(b->velocity(), node().forward()) : 0.f;
}

float CarController::speed() const { return std::fabs(forwardSpeed()) * kKmh; }

float CarController::velocityMagnitude() const {
    Rigidbody* b = body_.get();
    return b ? b->velocity().Length() : 0.f;
}

int CarController::groundedWheelCount() const {
    int n = 0;
    for (auto& w : wheels)
        if (CarWheel* cw = w.get(); cw && cw->isGrounded()) ++n;
    return n;
}

bool CarController::isUpsideDown() const { return node().up().y < 0.f; }

void CarController::ResetUpright(float lift) {
    Vec3 f = node().forward();
    float yaw = (f.x * f.x + f.z * f.z > 1e-6f) ? std::atan2(f.x, f.z) * kRad2Deg : 0.f;
    node().SetPositionAndRotation(node().position() + Vec3{0, lift, 0}, Quat::Euler(0, yaw, 0));
    if (Rigidbody* b = body_.get()) {
        b->SetVelocity({});
        b->SetAngularVelocity({});
    }
}

DriveInputs CarController::ReadInputs() const {
    if (!activeControl) return {};
    if (externalController) return external_;
    // With the engine off nobody is at the wheel: the player has got out, or is about to.
    if (!engineRunning_) return {};
    DriveInputs in;
    float v = Input::GetAxis(throttleAxis);
    in.throttle = std::max(0.f, v);
    in.brake = std::max(0.f, -v);
    in.steer = Input::GetAxis(steerAxis);
    in.handbrake = Input::GetButton(handbrakeButton) ? 1.f : 0.f;
    in.boost = Input::GetButton(boostButton);
    return in;
}

void CarController::ParkWheels() {
    for (auto& w : wheels) {
        CarWheel* cw = w.get();
        WheelCollider* wc = cw ? cw->collider() : nullptr;
        if (!wc) continue;
        wc->motorTorque = 0;
        wc->brakeTorque = cw->canBrake ? tuning.parkingBrakeTorque * cw->torqueMultiplier : 0.f;
    }
}

void CarController::MeasureWheels() {
    measuredWheels_ = wheels.size();
    axles_.clear();
    const Node& n = node();
    std::vector<Vec3> local(wheels.size());
    std::vector<bool> have(wheels.size(), false);
    float zMin = 1e9f, zMax = -1e9f;
    for (size_t i = 0; i < wheels.size(); ++i) {
        CarWheel* w = wheels[i].get();
        if (!w) continue;
        local[i] = n.InverseTransformPoint(w->node().position());
        have[i] = true;
        zMin = std::min(zMin, local[i].z);
        zMax = std::max(zMax, local[i].z);
    }
    wheelbase_ = zMax > zMin + 0.5f ? zMax - zMin : 2.6f;
    rearReach_ = zMin < 1e8f ? 0.8f - zMin : 2.1f;
    float slip = 0;
    int count = 0;
    for (auto& w : wheels)
        if (CarWheel* cw = w.get(); cw && cw->collider()) slip += cw->collider()->frictionSlip, ++count;
    gripG_ = count > 0 ? slip / count : 1.5f;
    // Pair each left wheel with the right wheel nearest to it along the car.
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!have[i] || local[i].x >= 0) continue;
        int best = -1;
        float bestDz = 0.5f;
        for (size_t j = 0; j < wheels.size(); ++j) {
            if (!have[j] || local[j].x <= 0) continue;
            float dz = std::fabs(local[j].z - local[i].z);
            if (dz < bestDz) bestDz = dz, best = static_cast<int>(j);
        }
        if (best >= 0) axles_.emplace_back(static_cast<int>(i), best);
    }
}

void CarController::FixedUpdate() {
    Rigidbody* b = body_.get();
    if (!b || b->isKinematic() || !b->inSimulation()) return;
    if (measuredWheels_ != wheels.size()) MeasureWheels();
    float dt = Time::fixedDeltaTime();
    DriveInputs in = ReadInputs();
    in.throttle = mathf::Clamp01(in.throttle);
    in.brake = mathf::Clamp01(in.brake);
    in.handbrake = mathf::Clamp01(in.handbrake);
    in.steer = mathf::Clamp(in.steer, -1.f, 1.f);
    if (killed_) {
        in = {};
        in.brake = 1.f;
        in.handbrake = 1.f;
    }
    ApplyToWheels(in, dt);
    ApplyBodyForces(dt);
    if (effects::Enabled()) ShowLooks();
}

void CarController::ShowLooks() {
    ++lookStep_;
    const Node& n = node();
    if (boosting_ && lookStep_ % 2 == 0)
        for (float side : {-0.45f, 0.45f})
            effects::Play(EffectKind::NitroFlame, n.TransformPoint({side, 0.45f, -rearReach_}), -n.forward());
    // A puff a tenth of a second per sliding tyre: enough to read as a cloud, cheap enough for
    // four wheels in a long drift.
    if (lookStep_ % 5 != 0 || speed() < 12.f) return;
    for (const Ref<CarWheel>& r : wheels) {
        CarWheel* cw = r.get();
        WheelCollider* wc = cw ? cw->wheelCollider.get() : nullptr;
        WheelHit hit;
        if (!wc || !wc->GetGroundHit(hit)) continue;
        if (std::fabs(hit.sidewaysSlip) > 0.3f || std::fabs(hit.forwardSlip) > 0.5f)
            effects::Play(EffectKind::SkidDust, hit.point, Vec3::Up());
    }
}

void CarController::ApplyToWheels(const DriveInputs& in, float dt) {
    float kmh = forwardSpeed() * kKmh;  // signed

    // Gear: brake on a (nearly) stopped car selects reverse; throttle selects forward again.
    if (killed_) {
        reversing_ = false;
    } else if (!reversing_) {
        if (in.brake > 0.05f && in.throttle < 0.05f && kmh < tuning.reverseEngageSpeed)
            reversing_ = true;
    } else if (in.throttle > 0.05f && kmh > -tuning.reverseEngageSpeed) {
        reversing_ = false;
    }

    // Nitro: drains while used, refills while not. An emptied tank gives nothing more until
    // the button has been let go (no stutter of empty-refill-empty while it is held).
    if (!in.boost) nosLocked_ = false;
    boosting_ = useNOS && in.boost && !nosLocked_ && engineRunning_ && !reversing_ &&
                in.throttle > 0.05f && nosAmount > 0.f;
    if (boosting_) {
        nosAmount = std::max(0.f, nosAmount - dt / std::max(tuning.nosDuration, 1e-3f));
        if (nosAmount <= 0.f) nosLocked_ = true;
    } else {
        nosAmount = std::min(1.f, nosAmount + dt / std::max(tuning.nosRefillTime, 1e-3f));
    }
    float torqueScale = boosting_ ? tuning.nosTorqueMultiplier : 1.f;
    float top = tuning.maxSpeed * (boosting_ ? tuning.nosSpeedMultiplier : 1.f);

    float motor = 0, brake = 0;
    if (!reversing_) {
        motor = in.throttle * tuning.engineTorque * torqueScale * TorqueFade(kmh, top);
        brake = in.brake;
    } else {
        motor = -in.brake * tuning.engineTorque * 0.6f * TorqueFade(-kmh, tuning.maxReverseSpeed);
        brake = in.throttle;
    }
    if (!engineRunning_) motor = 0;
    // An unattended, stopped car holds still.
    bool park = in.throttle < 0.01f && in.brake < 0.01f && std::fabs(kmh) < 1.f;

    // Less lock as the speed grows: the high-speed angle is reached at 70 % of the top speed.
    float steerTarget =
        in.steer * mathf::Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle,
                               std::fabs(kmh) / std::max(0.7f * tuning.maxSpeed, 1.f));
    steerAngle_ = mathf::MoveTowards(steerAngle_, steerTarget, tuning.steerSpeed * dt);

    int powered = 0;
    for (auto& w : wheels)
        if (CarWheel* cw = w.get(); cw && cw->isActiveAndEnabled() && cw->canPower) ++powered;

    for (auto& w : wheels) {
        CarWheel* cw = w.get();
        WheelCollider* wc = cw ? cw->collider() : nullptr;
        if (!wc || !cw->isActiveAndEnabled()) continue;
        wc->motorTorque = (cw->canPower && powered > 0) ? motor / powered * cw->torqueMultiplier : 0.f;
        float bt = cw->canBrake ? brake * tuning.brakeTorque * cw->torqueMultiplier : 0.f;
        if (cw->canHandbrake && in.handbrake > 0) {
            bt = std::max(bt, in.handbrake * tuning.handbrakeTorque);
            wc->motorTorque = 0;
        }
        if (park && cw->canBrake) bt = std::max(bt, tuning.parkingBrakeTorque);
        wc->brakeTorque = bt;
        wc->steerAngle = cw->canSteer ? steerAngle_ * cw->steeringMultiplier : 0.f;
    }

    applied_ = in;
    if (!engineRunning_) applied_.throttle = 0;
    applied_.boost = boosting_;
}

void CarController::ApplyBodyForces(float dt) {
    Rigidbody* b = body_.get();
    const Node& n = node();
    Vec3 up = n.up();
    float mass = b->mass();
    float g = Physics::gravity().Length();
    float v = forwardSpeed();

    int grounded = 0;
    for (auto& w : wheels)
        if (CarWheel* cw = w.get(); cw && cw->isActiveAndEnabled() && cw->isGrounded()) ++grounded;
    if (grounded == 0) return;

    // Downforce keeps the tyres loaded at speed.
    if (tuning.downforce > 0) b->AddForce(-up * (tuning.downforce * v * v));

    // Anti-roll bars: across each axle, push the compressed side up and the other down.
    if (tuning.antiRoll > 0) {
        float k = tuning.antiRoll * mass * g * 0.5f;
        auto travel = [](WheelCollider* w) {
            return w->isGrounded() ? w->compression() / std::max(w->suspensionDistance, 1e-3f) : 0.f;
        };
        for (auto [l, r] : axles_) {
            CarWheel* a = wheels[l].get();
            CarWheel* c = wheels[r].get();
            WheelCollider* wa = a ? a->collider() : nullptr;
            WheelCollider* wc = c ? c->collider() : nullptr;
            if (!wa || !wc || !a->isActiveAndEnabled() || !c->isActiveAndEnabled()) continue;
            float f = (travel(wa) - travel(wc)) * k;
            if (wa->isGrounded()) b->AddForceAtPosition(up * f, a->node().position());
            if (wc->isGrounded()) b->AddForceAtPosition(-up * f, c->node().position());
        }
    }

    // Stability assist: damp the yaw rate the steering does not ask for (a spin), never the
    // turn itself.
    if (tuning.stabilityAssist > 0 && grounded >= 3) {
        // What the steering asks for, but no more than the tyres can give at this speed
        // (lateral grip over speed): past that the car is spinning, not turning.
        float expected = v * std::tan(steerAngle_ * kDeg2Rad) / wheelbase_;  // rad/s about up
        float limit = 1.3f * gripG_ * g / std::max(std::fabs(v), 1.f);
        expected = mathf::Clamp(expected, -limit, limit);
        Vec3 w = b->angularVelocity();
        float yaw = Dot(w, up);
        float excess = yaw - expected;
        if (std::fabs(excess) > 0.2f) {
            float cut = excess * mathf::Clamp01(tuning.stabilityAssist * dt * 10.f);
            b->SetAngularVelocity(w - up * cut);
        }
    }
}

}  // namespace cr
