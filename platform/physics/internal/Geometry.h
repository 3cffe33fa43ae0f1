#pragma once
// Exact ray, swept-sphere and closest-point tests against the primitive shapes, in the shape's
// own frame (centred at the origin, unscaled: sizes already carry the node's scale). The
// queries run these instead of Bullet's iterative casts: they are exact (no jitter on large
// boxes), cheaper, and give the same answer on every machine.
//
// A ray is origin o, unit direction d, length maxT. Every test reports the smallest t in
// [0, maxT] and the outward normal there, or false. A ray that starts inside a shape does not
// hit it (the shape is ignored), and a sphere sweep that starts overlapping a shape ignores it.
#include "platform/math/Math.h"

namespace cr::physics_detail {

struct ShapeHit {
    float t = 0;
    Vec3 normal;  // outward, unit
};

/// Axis 0, 1 or 2 as a unit vector.
inline Vec3 AxisVector(int axis) {
    return axis == 0 ? Vec3{1, 0, 0} : axis == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
}

bool RayBox(const Vec3& o, const Vec3& d, float maxT, const Vec3& half, ShapeHit& hit);
bool RaySphere(const Vec3& o, const Vec3& d, float maxT, const Vec3& c, float r, ShapeHit& hit);
/// Capsule around the segment a-b.
bool RayCapsule(const Vec3& o, const Vec3& d, float maxT, const Vec3& a, const Vec3& b, float r,
                ShapeHit& hit);
/// The plane y = 0, solid below.
bool RayPlane(const Vec3& o, const Vec3& d, float maxT, ShapeHit& hit);
/// Two-sided triangle; `hit.normal` faces the ray's origin.
bool RayTriangle(const Vec3& o, const Vec3& d, float maxT, const Vec3& a, const Vec3& b,
                 const Vec3& c, ShapeHit& hit);

/// Sweeps a sphere of radius r from o along d. The normal is the shape's surface normal at
/// the touching point, which is (o + d t) - normal * r.
bool SweepSphereBox(const Vec3& o, const Vec3& d, float maxT, float r, const Vec3& half,
                    ShapeHit& hit);
bool SweepSphereTriangle(const Vec3& o, const Vec3& d, float maxT, float r, const Vec3& a,
                         const Vec3& b, const Vec3& c, ShapeHit& hit);

Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);
Vec3 ClosestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
/// Distance from p to the solid box (0 inside).
float DistanceToBox(const Vec3& p, const Vec3& half);

}  // namespace cr::physics_detail
