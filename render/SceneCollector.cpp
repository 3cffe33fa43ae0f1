#include "render/SceneCollector.h"

#include <algorithm>
#include <cstring>

#include "platform/scene/Entity.h"
#include "platform/scene/World.h"
#include "render/ColliderShapes.h"

#if CR_RENDER_WITH_FLIGHT
#include "platform/flight/ParticleBurst.h"
#endif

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

SceneCollector::SceneCollector() = default;
SceneCollector::~SceneCollector() = default;

void SceneCollector::AddInstance(MeshKind kind, const Instance& in) {
    (in.color[3] < 0.999f ? transparent_ : opaque_)[int(kind)].push_back(in);
    ++stats_.drawn;
}

void SceneCollector::Collect(const ViewInfo& view, World* world) {
    for (auto& v : opaque_) v.clear();
    for (auto& v : transparent_) v.clear();
    meshes_.clear();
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
        Instance in;
        Mat4 model = mr->ShapeToWorld();
        std::memcpy(in.model, model.m, sizeof in.model);
        in.color[0] = mr->color.r;
        in.color[1] = mr->color.g;
        in.color[2] = mr->color.b;
        in.color[3] = mr->color.a;
        in.stretch = mr->CapsuleStretch();
        in.pattern = float(mr->pattern);
        AddInstance(mr->kind, in);
    }
#if CR_RENDER_WITH_FLIGHT
    // Sparks and flashes: small glowing balls that shrink and fade as they die.
    for (ParticleBurst* burst : ParticleBurst::AllLive()) {
        if (!(view.cullingMask & (1u << burst->entity().layer()))) continue;
        for (const Particle& p : burst->particles()) {
            float life = p.life();
            float d = burst->size * (0.35f + 0.65f * life);
            if (life <= 0 || !SphereVisible(planes, p.position, d)) continue;
            Instance in;
            Mat4 model = Mat4::TRS(p.position, {}, {d, d, d});
            std::memcpy(in.model, model.m, sizeof in.model);
            in.color[0] = burst->color.r;
            in.color[1] = burst->color.g;
            in.color[2] = burst->color.b;
            in.color[3] = std::min(burst->color.a * life, 0.99f);
            in.stretch = 0;
            in.pattern = float(MeshPattern::Glow);
            AddInstance(MeshKind::Sphere, in);
        }
    }
#endif
    if (world) {
        if (!colliders_ || collidersWorld_ != world || collidersVersion_ != world->structureVersion()) {
            colliders_ = GatherColliders(*world);
            collidersWorld_ = world;
            collidersVersion_ = world->structureVersion();
        }
        ColliderCollectStats cs;
        CollectColliders(*colliders_, view, *this, meshes_, cs);
        stats_.considered += cs.considered;
        stats_.colliders = cs.drawn;
        stats_.drawn += int(meshes_.size());
    }
    // Near to far, so that the depth test rejects hidden fragments before they are shaded
    // (software GL spends most of the frame shading); see-through shapes far to near so
    // that they blend over each other correctly.
    auto distance = [&](const Instance& in) {
        float dx = in.model[12] - view.eye.x, dy = in.model[13] - view.eye.y,
              dz = in.model[14] - view.eye.z;
        return dx * dx + dy * dy + dz * dz;
    };
    for (auto* lists : {&opaque_, &transparent_}) {
        bool farFirst = lists == &transparent_;
        for (auto& list : *lists) {
            if (list.size() < 2) continue;
            sortKeys_.clear();
            for (uint32_t i = 0; i < list.size(); ++i) sortKeys_.push_back({distance(list[i]), i});
            std::sort(sortKeys_.begin(), sortKeys_.end(), [farFirst](const auto& a, const auto& b) {
                return farFirst ? a.first > b.first : a.first < b.first;
            });
            sorted_.clear();
            for (const auto& k : sortKeys_) sorted_.push_back(list[k.second]);
            list.swap(sorted_);
        }
    }
}

}  // namespace cr::render
