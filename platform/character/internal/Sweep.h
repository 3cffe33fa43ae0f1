#pragma once
// Sphere sweeps that pass through chosen colliders (the character's own, and those it was
// told to ignore). The physics query has no ignore list: after a hit on a skipped collider the
// sweep starts again a little beyond it, where it overlaps that collider and so no longer
// reports it. Private to the character package.
#include <cstdint>

#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace cr::sweep {

/// At most this many skipped colliders on one sweep.
constexpr int kMaxSkips = 6;
/// How far past a skipped hit the sweep resumes.
constexpr float kResumeGap = 0.05f;

/// First hit of a sphere of `radius` from `origin` along unit `dir` within `maxDist` on
/// `mask` (triggers never count), not counting colliders for which `skip(collider)` is true.
template <class Skip>
bool Cast(const Skip& skip, const Vec3& origin, float radius, const Vec3& dir, float maxDist,
          uint32_t mask, float& outDist, Vec3& outNormal, Collider** outCollider = nullptr) {
    float travelled = 0;
    Vec3 from = origin;
    for (int i = 0; i <= kMaxSkips && travelled < maxDist; ++i) {
        RaycastHit hit;
        float left = maxDist - travelled;
        bool any = radius > 0
                       ? Physics::SphereCast(from, radius, dir, hit, left, mask,
                                             QueryTriggerInteraction::Ignore)
                       : Physics::Raycast(from, dir, hit, left, mask,
                                          QueryTriggerInteraction::Ignore);
        if (!any) return false;
        if (!skip(hit.collider)) {
            outDist = travelled + hit.distance;
            outNormal = hit.normal;
            if (outCollider) *outCollider = hit.collider;
            return true;
        }
        float step = hit.distance + kResumeGap;
        travelled += step;
        from = from + dir * step;
    }
    return false;
}

}  // namespace cr::sweep
