#pragma once
// An axis-aligned box in world space: what a collider covers right now.
#include <algorithm>

#include "platform/math/Math.h"

namespace cr {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size on each axis, never negative

    Bounds() = default;
    Bounds(const Vec3& c, const Vec3& e) : center(c), extents(e) {}
    static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) {
        return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    }

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }

    /// Grows the box to take in a point.
    void Encapsulate(const Vec3& p) {
        Vec3 mn = min(), mx = max();
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
        *this = FromMinMax(mn, mx);
    }
    /// Grows the box to take in another box.
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    bool Contains(const Vec3& p) const {
        Vec3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z &&
               p.z <= mx.z;
    }
    bool Intersects(const Bounds& b) const {
        Vec3 amn = min(), amx = max(), bmn = b.min(), bmx = b.max();
        return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y &&
               amn.z <= bmx.z && amx.z >= bmn.z;
    }
};

}  // namespace cr
