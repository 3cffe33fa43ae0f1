#include "platform/vehicle/AIDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Debug.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
constexpr float kKmh = 3.6f;
constexpr float kStepOn = 0.1f;  // how much longer to back up per check in a dead end
constexpr float kTurnBackAngle = 100.f;  // degrees off the nose: the target counts as behind
constexpr float kTurnBackDoneAngle = 60.f;  // and, turning back, as ahead again

// Whether `n` is `target` itself or lies in its tree (the target's car, its wheels, the
// character seated in it): running into the target is the point of a chase.
bool PartOf(const Node* n, const Node* target) {
    if (!target) return false;
    const Node* root = target;
    while (root->parent()) root = root->parent();
    for (const Node* p = n; p; p = p->parent())
        if (p == target || p == root) return true;
    return false;
}
}  // namespace

const char* AIDriverStateName(AIDriverState s) {
    switch (s) {
        case AIDriverState::Idle: return "idle";
        case AIDriverState::Chasing: return "chasing";
        case AIDriverState::Avoiding: return "avoiding";
        case AIDriverState::Arrived: return "arrived";
        case AIDriverState::Reversing: return "reversing";
        case AIDriverState::Recovering: return "recovering";
    }
    return "?";
}

void AIDriver::Awake() {
    car_ = entity().GetComponent<CarController>();
    if (!car_) Debug::LogError("vehicle: AI driver on '" + entity().name + "' needs a CarController on the same entity");
    // Spread the cars' sensor casts over the physics steps.
    phase_ = handle().index * 2654435761u;
}

void AIDriver::OnEnable() {
    state_ = AIDriverState::Idle;
    out_ = {};
    avoidTimer_ = avoidSide_ = stuckTimer_ = reverseTimer_ = reversedFor_ = flipTimer_ = turnBack_ = 0;
    retargetTimer_ = 0;  // look for the target on the first step
    sensedLength_ = 0;
    step_ = 0;
    std::fill(std::begin(free_), std::end(free_), 0.f);
}

void AIDriver::OnDisable() {
    out_ = {};
    if (CarController* car = car_.get()) car->SetInputs({});
}

void AIDriver::FindTarget() {
    if (Node* t = target.get()) {
        chase_ = t;
        return;
    }
    Entity* e = targetTag.empty() ? nullptr : world().FindWithTag(targetTag);
    chase_ = e ? &e->node() : nullptr;
}

void AIDriver::Sense(float length) {
    const Node& n = node();
    Vec3 f = n.forward();
    Vec3 flat = Vec3{f.x, 0, f.z}.Normalized();
    if (flat.SqrLength() < 0.5f) flat = Vec3::Forward();
    Vec3 origin = n.position() + Vec3::Up() * sensorHeight + flat * sensorForwardOffset;
    Rigidbody* own = car_ ? car_->rigidbody() : nullptr;
    Node* chase = chase_.get();
    const float angles[3] = {-sensorAngle, 0.f, sensorAngle};
    for (int i = 0; i < 3; ++i) {
        Vec3 dir = Quat::AngleAxis(angles[i], Vec3::Up()) * flat;
        free_[i] = length;
        RaycastHit hit;
        if (!Physics::Raycast(origin, dir, hit, length, obstacleMask, QueryTriggerInteraction::Ignore))
            continue;
        if (hit.normal.y > 0.7f) continue;  // ground or a ramp, drivable
        if (own && hit.rigidbody == own) continue;
        if (PartOf(&hit.node(), chase)) continue;
        free_[i] = hit.distance;
    }
    sensedLength_ = length;
}

DriveInputs AIDriver::Decide(float dt) {
    DriveInputs in;
    const Node& n = node();
    CarController& car = *car_;
    float kmh = car.forwardSpeed() * kKmh;

    // Rolled over (or on its side) for a while: back on the wheels.
    flipTimer_ = n.up().y < 0.35f ? flipTimer_ + dt : 0.f;
    if (flipTimer_ > flipTime) {
        car.ResetUpright();
        flipTimer_ = 0;
        stuckTimer_ = reverseTimer_ = 0;
        state_ = AIDriverState::Recovering;
        return in;
    }
    if (flipTimer_ > 0) {
        state_ = AIDriverState::Recovering;
        return in;
    }

    Node* t = chase_.get();
    if (!t) {
        state_ = AIDriverState::Idle;
        in.handbrake = 1;
        return in;
    }

    Vec3 f = n.forward();
    Vec3 fwd = Vec3{f.x, 0, f.z}.Normalized();
    Vec3 right = Cross(Vec3::Up(), fwd);
    Vec3 to = t->position() - n.position();
    float dist = to.Length();
    Vec3 flatTo{to.x, 0, to.z};
    float angle = std::atan2(Dot(flatTo, right), Dot(flatTo, fwd)) * kRad2Deg;  // + right

    // Backing out after getting stuck: for `reverseTime`, and on while the way ahead is still
    // shut close by (a dead end), unless the car has backed into something too.
    if (reverseTimer_ > 0) {
        reverseTimer_ -= dt;
        reversedFor_ += dt;
        if (reverseTimer_ <= 0 && free_[1] < 6.f && reversedFor_ < 3.f * reverseTime)
            reverseTimer_ = kStepOn;
        if (reversedFor_ > 0.6f && std::fabs(kmh) < 0.5f) reverseTimer_ = 0;  // blocked behind
        state_ = AIDriverState::Reversing;
        in.brake = 1;  // brake on a stopped car is reverse
        in.steer = angle > 0 ? -1.f : 1.f;  // swings the nose towards the target
        return in;
    }

    if (dist < stopDistance) {
        state_ = AIDriverState::Arrived;
        stuckTimer_ = 0;
        in.brake = kmh > 2.f ? 1.f : 0.f;
        in.handbrake = 1;
        return in;
    }

    float steer = mathf::Clamp(angle / 30.f, -1.f, 1.f);
    float len = std::max(sensedLength_, 1e-3f);
    bool aheadBlocked = free_[1] < len * 0.999f;
    bool leftNear = free_[0] < len * 0.999f;
    bool rightNear = free_[2] < len * 0.999f;
    float cap = std::min(maxSpeed, mathf::LerpUnclamped(maxSpeed, cornerSpeed,
                                                        std::min(std::fabs(angle) / 90.f, 1.f)));
    if (aheadBlocked) {
        if (avoidSide_ == 0) {
            // The freer side; on a tie, the side the target is on.
            float diff = free_[2] - free_[0];
            avoidSide_ = std::fabs(diff) > 0.5f ? (diff > 0 ? 1.f : -1.f) : (angle >= 0 ? 1.f : -1.f);
        }
        steer = avoidSide_ * mathf::Clamp(1.6f - free_[1] / len, 0.6f, 1.f);
        turnBack_ = 0;
        avoidTimer_ = avoidHoldTime;
        cap = std::min(cap, 12.f + free_[1] * 2.5f);
        state_ = AIDriverState::Avoiding;
    } else {
        // Keep clear of what the side rays see: never steer into it.
        if (leftNear) steer = std::max(steer, 0.8f * (1.f - free_[0] / len));
        if (rightNear) steer = std::min(steer, -0.8f * (1.f - free_[2] / len));
        // The target behind, on a side the car cannot turn to (the houses along the road): it
        // would drive on away from it for good. Turn back the other way round, where the road
        // is open, and keep turning until the target is ahead again.
        if (turnBack_ == 0 && std::fabs(angle) > kTurnBackAngle &&
            (angle > 0 ? rightNear && !leftNear : leftNear && !rightNear))
            turnBack_ = angle > 0 ? -1.f : 1.f;
        if (turnBack_ != 0 && std::fabs(angle) < kTurnBackDoneAngle) turnBack_ = 0;
        if (turnBack_ != 0) steer = turnBack_;
        if (avoidTimer_ > 0) {
            avoidTimer_ -= dt;
            // Hold the chosen side a little longer so the nose clears the obstacle's edge.
            if (avoidSide_ > 0) steer = std::max(steer, 0.25f);
            if (avoidSide_ < 0) steer = std::min(steer, -0.25f);
            state_ = AIDriverState::Avoiding;
        } else {
            avoidSide_ = 0;
            state_ = AIDriverState::Chasing;
        }
    }
    // Slow down on the final approach.
    cap = std::min(cap, 15.f + (dist - stopDistance) * 3.f);

    in.steer = steer;
    if (kmh < cap) {
        in.throttle = mathf::Clamp((cap - kmh) / 10.f, 0.25f, 1.f);
    } else if (kmh > cap + 6.f) {
        in.brake = mathf::Clamp((kmh - cap) / 20.f, 0.f, 1.f);
    }

    // Stuck: pushing but hardly moving.
    if (in.throttle > 0.3f && std::fabs(kmh) < 2.f) {
        stuckTimer_ += dt;
        if (stuckTimer_ > stuckTime) {
            stuckTimer_ = 0;
            reverseTimer_ = reverseTime;
            reversedFor_ = 0;
            avoidSide_ = 0;
            turnBack_ = 0;
        }
    } else {
        stuckTimer_ = 0;
    }
    return in;
}

void AIDriver::FixedUpdate() {
    if (!car_) car_ = entity().GetComponent<CarController>();
    CarController* car = car_.get();
    if (!car) return;
    float dt = Time::fixedDeltaTime();
    ++step_;

    retargetTimer_ -= dt;
    if (retargetTimer_ <= 0 || !chase_) {
        FindTarget();
        retargetTimer_ = retargetInterval;
    }

    int interval = std::max(sensorInterval, 1);
    if ((step_ + phase_) % static_cast<uint32_t>(interval) == 0 || sensedLength_ == 0) {
        // Look as far as the car needs to stop, plus a second of travel.
        float v = std::fabs(car->forwardSpeed());
        float len = minSensorLength + v + v * v / (2.f * 7.f);
        Sense(mathf::Clamp(len, minSensorLength, maxSensorLength));
    }

    out_ = Decide(dt);
    car->SetInputs(out_);
}

}  // namespace cr
