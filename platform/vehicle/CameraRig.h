#pragma once
// Small helpers shared by the chase cameras (private to the vehicle package).
#include <cmath>

#include "platform/math/Math.h"
#include "platform/scene/Node.h"

namespace cr::camera_rig {

/// Heading of a node as a yaw in degrees: its forward axis flattened onto the ground.
inline float HeadingOf(const Node& n, float fallback) {
    Vec3 f = n.forward();
    if (f.x * f.x + f.z * f.z < 1e-6f) return fallback;
    return std::atan2(f.x, f.z) * kRad2Deg;
}

inline Vec3 SmoothDamp(const Vec3& cur, const Vec3& goal, Vec3& vel, float smoothTime, float dt) {
    return {mathf::SmoothDamp(cur.x, goal.x, vel.x, smoothTime, dt),
            mathf::SmoothDamp(cur.y, goal.y, vel.y, smoothTime, dt),
            mathf::SmoothDamp(cur.z, goal.z, vel.z, smoothTime, dt)};
}

/// Share of a gap to close this frame for a damping given per 1/60 s.
inline float Damping(float perFrame, float dt) {
    return 1.f - std::pow(1.f - mathf::Clamp01(perFrame), dt * 60.f);
}

}  // namespace cr::camera_rig
