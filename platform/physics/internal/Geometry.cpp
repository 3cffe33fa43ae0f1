/*
 * Intersects rays and moving spheres with boxes, spheres, capsules, a ground plane and triangles
 * by solving for the distance t directly. The sweeps are built from the ray tests: a sphere of
 * radius r meets a shape when its centre, as a ray, meets that shape grown by r. So the box sweep
 * runs RayBox and RayCapsule, the triangle sweep runs a plane test and RayCapsule, and RayCapsule
 * leaves its round ends to RaySphere. Nothing is kept between calls, and hit is written only when
 * a test returns true.
 */
#include "platform/physics/internal/Geometry.h"

#include <cmath>

namespace cr::physics_detail {
namespace {
// Compared with direction components and also with squared lengths, where it means a length of
// about 3e-4.
constexpr float kEps = 1e-7f;

inline float Comp(const Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
}  // namespace

// Slab test: the ray is inside the box while it is between all three pairs of faces, so the latest
// entry and the earliest exit decide. From x = -3 along +x with half 1, t0 is 2, t1 is 4 and the
// normal is -x.
bool RayBox(const Vec3& o, const Vec3& d, float maxT, const Vec3& half, ShapeHit& hit) {
    float tEnter = -1e30f, tExit = 1e30f;
    int enterAxis = -1;
    float enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        float oi = Comp(o, i), di = Comp(d, i), hi = Comp(half, i);
        // Parallel to this pair of faces: dividing by di would blow up, and the ray stays either
        // between them or outside for good.
        if (std::fabs(di) < kEps) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float inv = 1.f / di;
        float t0 = (-hi - oi) * inv, t1 = (hi - oi) * inv;
        float sign = -1.f;  // entering through the -hi face when moving up the axis
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    if (enterAxis < 0 || tEnter < 0 || tEnter > maxT) return false;  // inside, or too far
    hit.t = tEnter;
    hit.normal = AxisVector(enterAxis) * enterSign;
    return true;
}

bool RaySphere(const Vec3& o, const Vec3& d, float maxT, const Vec3& c, float r, ShapeHit& hit) {
    Vec3 m = o - c;
    // Squared distance to the centre less r². With d of unit length the quadratic's leading term
    // is 1 and drops out: 5 away from a sphere of radius 1, heading at its centre, gives cc = 24,
    // b = -5, disc = 1 and t = 4.
    float cc = Dot(m, m) - r * r;
    if (cc <= 0) return false;  // starts inside
    float b = Dot(m, d);
    if (b > 0) return false;    // outside and moving away
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0) t = 0;
    if (t > maxT) return false;
    hit.t = t;
    hit.normal = (m + d * t).Normalized();
    return true;
}

bool RayCapsule(const Vec3& o, const Vec3& d, float maxT, const Vec3& a, const Vec3& b, float r,
                ShapeHit& hit) {
    Vec3 ba = b - a, oa = o - a;
    float baba = Dot(ba, ba);
    if (baba < kEps) return RaySphere(o, d, maxT, a, r, hit);
    // Inside test first: a ray from inside the capsule ignores it.
    Vec3 q = ClosestPointOnSegment(o, a, b);
    if ((o - q).SqrLength() <= r * r) return false;
    float bard = Dot(ba, d), baoa = Dot(ba, oa), rdoa = Dot(d, oa), oaoa = Dot(oa, oa);
    // Quadratic for the endless cylinder around a-b, multiplied through by baba to avoid a
    // division. qa falls to zero when the ray runs along the axis, and then only the end spheres
    // can be hit.
    float qa = baba - bard * bard;
    float qb = baba * rdoa - baoa * bard;
    float qc = baba * oaoa - baoa * baoa - r * r * baba;
    float best = -1;
    if (qa > kEps) {
        float h = qb * qb - qa * qc;
        if (h >= 0) {
            float t = (-qb - std::sqrt(h)) / qa;
            // Position along the axis scaled by its length, so 0 is at a and baba is at b.
            float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) best = t;  // on the cylinder
        }
    }
    // The side was missed or met beyond an end, so the nearer end sphere decides.
    if (best < 0) {
        ShapeHit s;
        float bestCap = 1e30f;
        Vec3 bestN;
        if (RaySphere(o, d, maxT, a, r, s) && s.t < bestCap) bestCap = s.t, bestN = s.normal;
        if (RaySphere(o, d, maxT, b, r, s) && s.t < bestCap) bestCap = s.t, bestN = s.normal;
        if (bestCap > maxT) return false;
        hit.t = bestCap;
        hit.normal = bestN;
        return true;
    }
    if (best > maxT) return false;
    Vec3 p = o + d * best;
    hit.t = best;
    hit.normal = (p - ClosestPointOnSegment(p, a, b)).Normalized();
    return true;
}

bool RayPlane(const Vec3& o, const Vec3& d, float maxT, ShapeHit& hit) {
    if (o.y < 0) return false;  // starts below the ground
    if (d.y >= -kEps) return false;
    float t = -o.y / d.y;
    if (t > maxT) return false;
    hit.t = t;
    hit.normal = {0, 1, 0};
    return true;
}

bool RayTriangle(const Vec3& o, const Vec3& d, float maxT, const Vec3& a, const Vec3& b,
                 const Vec3& c, ShapeHit& hit) {
    // Möller–Trumbore, both faces.
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = Cross(d, e2);
    float det = Dot(e1, p);
    // The ray lies parallel to the triangle's plane, or the triangle has no area. Testing the
    // magnitude keeps both faces hittable.
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.f / det;
    Vec3 s = o - a;
    // u and v are the weights of b and c at the crossing point; it is inside when neither is
    // negative and their sum is at most 1.
    float u = Dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    Vec3 qv = Cross(s, e1);
    float v = Dot(d, qv) * inv;
    if (v < 0 || u + v > 1) return false;
    float t = Dot(e2, qv) * inv;
    if (t < 0 || t > maxT) return false;
    Vec3 n = Cross(e1, e2).Normalized();
    if (Dot(n, d) > 0) n = -n;
    hit.t = t;
    hit.normal = n;
    return true;
}

Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    float l = Dot(ab, ab);
    if (l < kEps) return a;
    float t = std::clamp(Dot(p - a, ab) / l, 0.f, 1.f);
    return a + ab * t;
}

Vec3 ClosestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // Voronoi regions of the triangle (Ericson, Real-Time Collision Detection 5.1.5).
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, so the quotient is the fraction of the way from a
    // to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Past all vertex and edge regions, p projects inside the face, and the three sub-areas become
    // barycentric weights.
    float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

float DistanceToBox(const Vec3& p, const Vec3& half) {
    Vec3 q{std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y),
           std::clamp(p.z, -half.z, half.z)};
    return (p - q).Length();
}

bool SweepSphereBox(const Vec3& o, const Vec3& d, float maxT, float r, const Vec3& half,
                    ShapeHit& hit) {
    if (DistanceToBox(o, half) <= r) return false;  // overlapping at the start
    // The box grown by r is the union of three slabs (grown along one axis each) and the
    // twelve edge capsules; the first of them the ray meets is the hit.
    float best = 1e30f;
    Vec3 bestN;
    ShapeHit s;
    for (int i = 0; i < 3; ++i) {
        Vec3 h = half;
        (i == 0 ? h.x : i == 1 ? h.y : h.z) += r;
        // With half 1, r 0.5 and a centre starting at x = -4 along +x, the slab grown in x is met
        // at t = 2.5.
        if (RayBox(o, d, maxT, h, s) && s.t < best) {
            // Only a hit on the grown face counts here; the rest belongs to the edges.
            Vec3 p = o + d * s.t;
            bool onFace = std::fabs(Dot(s.normal, AxisVector(i))) > 0.5f;
            bool within = true;
            for (int k = 0; k < 3; ++k)
                if (k != i && std::fabs(Comp(p, k)) > Comp(half, k) + 1e-5f) within = false;
            if (onFace && within) best = s.t, bestN = s.normal;
        }
    }
    // Four edges run along each axis, one per sign pair of the other two. The capsules' round ends
    // also cover the corners.
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int su = -1; su <= 1; su += 2)
            for (int sv = -1; sv <= 1; sv += 2) {
                Vec3 a, b;
                float cu = su * Comp(half, u), cv = sv * Comp(half, v), ha = Comp(half, axis);
                auto set = [&](Vec3& p, float along) {
                    float c[3];
                    c[axis] = along;
                    c[u] = cu;
                    c[v] = cv;
                    p = {c[0], c[1], c[2]};
                };
                set(a, -ha);
                set(b, ha);
                if (RayCapsule(o, d, maxT, a, b, r, s) && s.t < best) best = s.t, bestN = s.normal;
            }
    }
    if (best > maxT) return false;
    hit.t = best;
    hit.normal = bestN;
    return true;
}

bool SweepSphereTriangle(const Vec3& o, const Vec3& d, float maxT, float r, const Vec3& a,
                         const Vec3& b, const Vec3& c, ShapeHit& hit) {
    if ((ClosestPointOnTriangle(o, a, b, c) - o).SqrLength() <= r * r) return false;
    float best = 1e30f;
    Vec3 bestN;
    Vec3 n = Cross(b - a, c - a).Normalized();
    // Without a usable normal the face test is skipped and the edges alone decide.
    if (n.SqrLength() > 0.5f) {
        float dist = Dot(o - a, n);
        if (dist < 0) {
            n = -n;
            dist = -dist;
        }
        float denom = Dot(d, n);
        if (denom < -kEps) {
            // The centre stops r short of the plane: dist 5, r 1, head on gives t = 4. A negative
            // t means the sphere already reaches the plane outside the triangle, so only an edge
            // can be touched first.
            float t = (dist - r) / -denom;
            if (t >= 0 && t <= maxT) {
                Vec3 p = o + d * t - n * r;
                // The touching point must lie on the triangle itself, within 1e-4, not merely on
                // its plane.
                if ((ClosestPointOnTriangle(p, a, b, c) - p).SqrLength() < 1e-8f)
                    best = t, bestN = n;
            }
        }
    }
    ShapeHit s;
    const Vec3* v[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
        if (RayCapsule(o, d, maxT, *v[i], *v[(i + 1) % 3], r, s) && s.t < best)
            best = s.t, bestN = s.normal;
    if (best > maxT) return false;
    hit.t = best;
    hit.normal = bestN;
    return true;
}

}  // namespace cr::physics_detail
