#include "platform/flight/FlightCamera.h"

#include <cmath>

#include <algorithm>

#include "platform/physics/Physics.h"
#include "platform/scene/Entity.h"
#include "platform/time/Time.h"

namespace cr {

namespace {

// Heading of a node: its forward axis flattened onto the ground, as a yaw in degrees.
float HeadingOf(const Node& n, float fallback) {
    Vec3 f = n.forward();
    if (f.x * f.x + f.z * f.z < 1e-6f) return fallback;  // looking straight up or down
    return std::atan2(f.x, f.z) * kRad2Deg;
}

Vec3 SmoothDamp(const Vec3& cur, const Vec3& goal, Vec3& vel, float smoothTime, float dt) {
    return {mathf::SmoothDamp(cur.x, goal.x, vel.x, smoothTime, dt),
            mathf::SmoothDamp(cur.y, goal.y, vel.y, smoothTime, dt),
            mathf::SmoothDamp(cur.z, goal.z, vel.z, smoothTime, dt)};
}

}  // namespace

void FlightCamera::SetTarget(Component* flightController) {
    if (flightController && flightController != target_.get()) snapPending_ = true;
    target_ = flightController;
}

Vec3 FlightCamera::ClearOfGeometry(const Vec3& wanted) const {
    Component* t = target_.get();
    if (!t) return wanted;
    // The craft with everything on it (its rider, its colliders).
    const Node* craft = &t->node();
    Vec3 from = t->node().position() + Vec3::Up() * pivotHeight;
    Vec3 to = wanted - from;
    float length = to.Length();
    if (length < 1e-4f) return wanted;
    Vec3 dir = to / length;
    // Skips the craft's own colliders: the cast starts again a little beyond each of them.
    float travelled = 0;
    Vec3 at = from;
    for (int i = 0; i < 8 && travelled < length; ++i) {
        RaycastHit hit;
        if (!Physics::SphereCast(at, collisionRadius, dir, hit, length - travelled, collisionMask,
                                 QueryTriggerInteraction::Ignore))
            return wanted;
        const Node& n = hit.node();
        if (&n != craft && !n.IsChildOf(craft)) {
            constexpr float kWallGap = 0.1f;
            return from + dir * std::max(0.f, travelled + hit.distance - kWallGap);
        }
        float step = hit.distance + 0.05f;
        travelled += step;
        at = at + dir * step;
    }
    return wanted;
}

bool FlightCamera::GoalPose(Vec3& position, Quat& rotation) const {
    Component* t = target_.get();
    if (!t) return false;
    const Node& craft = t->node();
    float yaw = HeadingOf(craft, node().eulerAngles().y);
    Quat heading = Quat::Euler(0, yaw, 0);
    position = ClearOfGeometry(craft.position() - heading * Vec3::Forward() * distance + Vec3::Up() * height);
    rotation = heading * Quat::Euler(angle, 0, 0);
    return true;
}

void FlightCamera::SnapToTarget() {
    Vec3 p;
    Quat r;
    movement = {};
    snapPending_ = false;
    if (GoalPose(p, r)) node().SetPositionAndRotation(p, r);
}

void FlightCamera::LateUpdate() {
    if (snapPending_ && target_.get()) {
        snapPending_ = false;
        SnapToTarget();
        return;
    }
    Vec3 goal;
    Quat goalRot;
    if (!GoalPose(goal, goalRot)) return;
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    // Easing toward a clear goal may still cut through a corner on the way.
    Vec3 p = ClearOfGeometry(SmoothDamp(node().position(), goal, movement, positionSmoothTime, dt));
    // Frame-rate independent share of the turn: `rotationDamping` per 1/60 s.
    float k = 1.f - std::pow(1.f - mathf::Clamp01(rotationDamping), dt * 60.f);
    Quat r = Slerp(node().rotation(), goalRot, k);
    node().SetPositionAndRotation(p, r);
}

}  // namespace cr
