#include "render/Primitives.h"

#include <cmath>

namespace cr::render {
namespace {

class Builder {
public:
    MeshData data;

    uint32_t Vertex(const Vec3& p, float shade = 1, float cap = 0) {
        data.vertices.push_back({p, shade, cap});
        return static_cast<uint32_t>(data.vertices.size() - 1);
    }
    /// Adds a triangle facing `outward`. Seen from the outside, counter-clockwise on screen
    /// means the plain cross product of the edges points away from the viewer, i.e. inward,
    /// in a left-handed frame.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
        // Capsule caps are tested pulled apart: the band between them is flat until stretched.
        Vec3 pa = Stretched(a);
        Vec3 n = Cross(Stretched(b) - pa, Stretched(c) - pa);
        if (Dot(n, outward) > 0) std::swap(b, c);
        data.indices.insert(data.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    Vec3 Stretched(uint32_t i) const {
        return data.vertices[i].position + Vec3{0, data.vertices[i].cap, 0};
    }
    Vec3 Centroid(uint32_t a, uint32_t b, uint32_t c) const {
        return (Stretched(a) + Stretched(b) + Stretched(c)) / 3.f;
    }
};

MeshData Box() {
    Builder b;
    uint32_t v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = b.Vertex({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    b.Quad(v[1], v[3], v[7], v[5], {1, 0, 0});
    b.Quad(v[0], v[4], v[6], v[2], {-1, 0, 0});
    b.Quad(v[2], v[6], v[7], v[3], {0, 1, 0});
    b.Quad(v[0], v[1], v[5], v[4], {0, -1, 0});
    b.Quad(v[4], v[5], v[7], v[6], {0, 0, 1});
    b.Quad(v[0], v[2], v[3], v[1], {0, 0, -1});
    return std::move(b.data);
}

/// Rings of a sphere of radius `r` from the top pole to the bottom pole; `capOf(ring)` tags
/// the vertices (capsules split the sphere at the equator).
MeshData Sphere(float r, int segments, int halfRings, bool capsule) {
    Builder b;
    std::vector<std::vector<uint32_t>> rings;
    // A capsule repeats the equator: once for the top cap, once for the bottom one.
    std::vector<std::pair<float, float>> latitudes;  // (angle from the top, cap tag)
    for (int i = 0; i <= halfRings; ++i)
        latitudes.push_back({kPi * 0.5f * i / halfRings, capsule ? 1.f : 0.f});
    for (int i = capsule ? halfRings : halfRings + 1; i <= 2 * halfRings; ++i)
        latitudes.push_back({kPi * 0.5f * i / halfRings, capsule ? -1.f : 0.f});
    for (auto [theta, cap] : latitudes) {
        std::vector<uint32_t> ring;
        int n = (theta < 1e-4f || theta > kPi - 1e-4f) ? 1 : segments;
        for (int s = 0; s < n; ++s) {
            float phi = 2 * kPi * s / segments;
            ring.push_back(b.Vertex({r * std::sin(theta) * std::cos(phi), r * std::cos(theta),
                                     r * std::sin(theta) * std::sin(phi)},
                                    1, cap));
        }
        rings.push_back(std::move(ring));
    }
    // Convex and centred on the origin (also once stretched): the centroid points outward.
    auto outward = [&](uint32_t x, uint32_t y, uint32_t z) { return b.Centroid(x, y, z); };
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        auto& top = rings[i];
        auto& bottom = rings[i + 1];
        for (int s = 0; s < segments; ++s) {
            int s1 = (s + 1) % segments;
            if (top.size() == 1) {
                b.Triangle(top[0], bottom[s], bottom[s1], outward(top[0], bottom[s], bottom[s1]));
            } else if (bottom.size() == 1) {
                b.Triangle(top[s], top[s1], bottom[0], outward(top[s], top[s1], bottom[0]));
            } else {
                Vec3 o = outward(top[s], top[s1], bottom[s1]);
                b.Quad(top[s], top[s1], bottom[s1], bottom[s], o);
            }
        }
    }
    return std::move(b.data);
}

/// A cylinder of radius 0.5 and length 1 along `axis` (0 = x, 1 = y). Wheels get a dark tread
/// and sides of alternating wedges (spokes).
MeshData Cylinder(int segments, int axis, bool wheel) {
    Builder b;
    auto at = [&](float along, float angle, float radius) {
        float u = radius * std::cos(angle), v = radius * std::sin(angle);
        return axis == 1 ? Vec3{u, along, v} : Vec3{along, u, v};
    };
    Vec3 axisDir = axis == 1 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    float tread = wheel ? 0.35f : 1.f;
    std::vector<uint32_t> lo, hi;
    for (int s = 0; s < segments; ++s) {
        float a = 2 * kPi * s / segments;
        lo.push_back(b.Vertex(at(-0.5f, a, 0.5f), tread));
        hi.push_back(b.Vertex(at(0.5f, a, 0.5f), tread));
    }
    for (int s = 0; s < segments; ++s) {
        int s1 = (s + 1) % segments;
        Vec3 mid = at(0, 2 * kPi * (s + 0.5f) / segments, 1.f);
        b.Quad(lo[s], lo[s1], hi[s1], hi[s], mid);
    }
    for (float side : {-0.5f, 0.5f}) {
        Vec3 out = axisDir * (side * 2);
        for (int s = 0; s < segments; ++s) {
            float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
            float shade = wheel ? (s % 2 ? 1.f : 0.55f) : 1.f;
            // Own vertices per wedge so each wedge keeps its shade.
            uint32_t c = b.Vertex(at(side, 0, 0), shade);
            b.Triangle(c, b.Vertex(at(side, a0, 0.5f), shade), b.Vertex(at(side, a1, 0.5f), shade),
                       out);
        }
    }
    return std::move(b.data);
}

MeshData Plane() {
    Builder b;
    uint32_t v[4] = {b.Vertex({-0.5f, 0, -0.5f}), b.Vertex({0.5f, 0, -0.5f}),
                     b.Vertex({0.5f, 0, 0.5f}), b.Vertex({-0.5f, 0, 0.5f})};
    b.Quad(v[0], v[1], v[2], v[3], {0, 1, 0});
    b.Quad(v[0], v[1], v[2], v[3], {0, -1, 0});
    return std::move(b.data);
}

}  // namespace

MeshData BuildPrimitive(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box: return Box();
        case MeshKind::Sphere: return Sphere(0.5f, 12, 4, false);
        case MeshKind::Capsule: return Sphere(1.f, 12, 3, true);
        case MeshKind::Cylinder: return Cylinder(16, 1, false);
        case MeshKind::Plane: return Plane();
        case MeshKind::Wheel: return Cylinder(14, 0, true);
    }
    return Box();
}

MeshData BuildPrimitiveFar(MeshKind kind) {
    switch (kind) {
        case MeshKind::Sphere: return Sphere(0.5f, 6, 2, false);
        case MeshKind::Capsule: return Sphere(1.f, 6, 2, true);
        case MeshKind::Cylinder: return Cylinder(6, 1, false);
        case MeshKind::Wheel: return Cylinder(6, 0, true);
        default: return BuildPrimitive(kind);
    }
}

MeshData BuildTwoSided(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices) {
    MeshData out;
    out.vertices.reserve(vertices.size());
    for (const Vec3& v : vertices) out.vertices.push_back({v});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A damaged index skips its triangle rather than reading past the vertices.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        out.indices.insert(out.indices.end(), {a, b, c, a, c, b});
    }
    return out;
}

}  // namespace cr::render
