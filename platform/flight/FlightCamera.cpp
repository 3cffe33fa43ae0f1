#include "platform/flight/FlightCamera.h"

#include <cmath>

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

void FlightCamera::SetTarget(Component* flightController) { target_ = flightController; }

bool FlightCamera::GoalPose(Vec3& position, Quat& rotation) const {
    Component* t = target_.get();
    if (!t) return false;
    const Node& craft = t->node();
    float yaw = HeadingOf(craft, node().eulerAngles().y);
    Quat heading = Quat::Euler(0, yaw, 0);
    position = craft.position() - heading * Vec3::Forward() * distance + Vec3::Up() * height;
    rotation = heading * Quat::Euler(angle, 0, 0);
    return true;
}

void FlightCamera::SnapToTarget() {
    Vec3 p;
    Quat r;
    movement = {};
    if (GoalPose(p, r)) node().SetPositionAndRotation(p, r);
}

void FlightCamera::LateUpdate() {
    Vec3 goal;
    Quat goalRot;
    if (!GoalPose(goal, goalRot)) return;
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    Vec3 p = SmoothDamp(node().position(), goal, movement, positionSmoothTime, dt);
    // Frame-rate independent share of the turn: `rotationDamping` per 1/60 s.
    float k = 1.f - std::pow(1.f - mathf::Clamp01(rotationDamping), dt * 60.f);
    Quat r = Slerp(node().rotation(), goalRot, k);
    node().SetPositionAndRotation(p, r);
}

}  // namespace cr
