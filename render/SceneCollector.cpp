#include "render/SceneCollector.h"

#include <cstring>

#include "platform/scene/Entity.h"

namespace cr::render {

std::array<Vec4, 6> SceneCollector::FrustumPlanes(const Mat4& vp) {
    auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) {
        return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
    };
    std::array<Vec4, 6> planes{add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1),
                               add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
    for (Vec4& p : planes) {
        float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (l > 1e-12f) p = {p.x / l, p.y / l, p.z / l, p.w / l};
    }
    return planes;
}

bool SceneCollector::SphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    return true;
}

void SceneCollector::Add(MeshKind kind, const Mat4& model, const Color& color, float stretch) {
    Instance in;
    std::memcpy(in.model, model.m, sizeof in.model);
    in.color[0] = color.r;
    in.color[1] = color.g;
    in.color[2] = color.b;
    in.color[3] = color.a;
    in.stretch = stretch;
    (color.a < 0.999f ? transparent_ : opaque_)[int(kind)].push_back(in);
    ++stats_.drawn;
}

void SceneCollector::Collect(const ViewInfo& view) {
    for (auto& v : opaque_) v.clear();
    for (auto& v : transparent_) v.clear();
    stats_ = {};
    auto planes = FrustumPlanes(view.viewProjection);
    for (MeshRenderer* mr : MeshRenderer::AllLive()) {
        ++stats_.considered;
        if (!mr->visible || mr->color.a <= 0.f ||
            !(view.cullingMask & (1u << mr->entity().layer()))) {
            ++stats_.culled;
            continue;
        }
        Vec3 c = mr->WorldCenter();
        float r = mr->WorldRadius();
        if (!SphereVisible(planes, c, r)) {
            ++stats_.culled;
            continue;
        }
        Add(mr->kind, mr->ShapeToWorld(), mr->color, mr->CapsuleStretch());
    }
}

}  // namespace cr::render
