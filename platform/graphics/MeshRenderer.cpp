/*
 * Keeps a gapless list of live shapes with a parallel list of stamps, and works out each shape's
 * matrix and bounding sphere from its fields and node. Two counters tell readers when to look
 * again: one follows every change of the live list, the other only static shapes. The list, the
 * stamps and each shape's liveIndex_ must change together, or a later removal would take out the
 * wrong entry.
 */
#include "platform/graphics/MeshRenderer.h"

#include <algorithm>

#include "platform/scene/Entity.h"

namespace cr {
namespace {
std::vector<MeshRenderer*>& Live() {
    static std::vector<MeshRenderer*> live;
    return live;
}

// Beside each live shape, the LiveVersion it went live at: a mark no other going-live shares.
std::vector<uint64_t>& Stamps() {
    static std::vector<uint64_t> stamps;
    return stamps;
}

uint64_t liveVersion = 1;
uint64_t staticVersion = 1;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

const char* MeshKindName(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box: return "box";
        case MeshKind::Sphere: return "sphere";
        case MeshKind::Capsule: return "capsule";
        case MeshKind::Cylinder: return "cylinder";
        case MeshKind::Plane: return "plane";
        case MeshKind::Wheel: return "wheel";
    }
    return "?";
}

const std::vector<MeshRenderer*>& MeshRenderer::AllLive() { return Live(); }
const std::vector<uint64_t>& MeshRenderer::AllLiveStamps() { return Stamps(); }
uint64_t MeshRenderer::LiveVersion() { return liveVersion; }
uint64_t MeshRenderer::StaticVersion() { return staticVersion; }

void MeshRenderer::SetStatic(bool on) {
    // Setting the same value again leaves the version alone; turning static off counts too, since
    // the shape must leave its batch.
    if (on == static_) return;
    static_ = on;
    if (on) node().Watch();
    ++staticVersion;
}

void MeshRenderer::MarkChanged() {
    if (static_) ++staticVersion;
}

void MeshRenderer::OnEnable() {
    ++liveVersion;
    if (static_) ++staticVersion;
    // A second enable still raises the counters but adds no second entry.
    if (liveIndex_ >= 0) return;
    auto& l = Live();
    liveIndex_ = int(l.size());
    l.push_back(this);
    Stamps().push_back(liveVersion);
}

void MeshRenderer::OnDisable() {
    ++liveVersion;
    if (static_) ++staticVersion;
    if (liveIndex_ < 0) return;
    auto& l = Live();
    // The last shape fills the gap, so removal needs no search: leaving place 1 of 5 moves the
    // shape at 4 to 1, with its stamp. If this shape is itself last, the copies change nothing,
    // and liveIndex_ is reset only after its final use.
    MeshRenderer* last = l.back();
    l[size_t(liveIndex_)] = last;
    last->liveIndex_ = liveIndex_;
    l.pop_back();
    auto& stamps = Stamps();
    stamps[size_t(liveIndex_)] = stamps.back();
    stamps.pop_back();
    liveIndex_ = -1;
}

Mat4 MeshRenderer::ShapeToWorld() const {
    const Node& n = node();
    if (kind == MeshKind::Capsule) {
        // Round caps: a uniform scale by the world radius; the middle is stretched apart.
        Vec3 s = n.lossyScale();
        // The wider of the x and z scales sets the radius: diameter 1 under scale (2, 1, 3) gives
        // 1.5.
        float r = 0.5f * size.x * MaxAbs(s.x, s.z);
        return Mat4::TRS(n.TransformPoint(center), n.rotation() * rotation, {r, r, r});
    }
    Vec3 scale = size;
    switch (kind) {
        case MeshKind::Cylinder: scale = {size.x, size.y, size.x}; break;
        // The unused y size is replaced by 1, so a plane with size.y = 0 does not flatten the
        // matrix.
        case MeshKind::Plane: scale = {size.x, 1.f, size.z}; break;
        case MeshKind::Wheel: scale = {size.x, size.y, size.y}; break;
        default: break;
    }
    return n.localToWorld() * Mat4::TRS(center, rotation, scale);
}

float MeshRenderer::CapsuleStretch() const {
    if (kind != MeshKind::Capsule) return 0.f;
    Vec3 s = node().lossyScale();
    float r = 0.5f * size.x * MaxAbs(s.x, s.z);
    float half = 0.5f * size.y * std::fabs(s.y);
    // Distance from the middle to a cap's centre, in radii: 1 wide and 2 tall at scale 1 gives (1
    // - 0.5) / 0.5 = 1. A capsule shorter than its width gives 0, and a vanishing radius skips the
    // division.
    return r > 1e-6f ? std::max(0.f, half - r) / r : 0.f;
}

Vec3 MeshRenderer::WorldCenter() const { return node().TransformPoint(center); }

float MeshRenderer::WorldRadius() const {
    Vec3 s = node().lossyScale();
    // The largest axis scale may overestimate the sphere but never leaves part of the shape
    // outside, whatever its rotation.
    float m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Vec3 ext = size;
    switch (kind) {
        case MeshKind::Capsule:
        case MeshKind::Cylinder: ext = {size.x, size.y, size.x}; break;
        case MeshKind::Plane: ext.y = 0; break;
        case MeshKind::Wheel: ext = {size.x, size.y, size.y}; break;
        default: break;
    }
    // Half the diagonal of the shape's box covers every primitive kind.
    return 0.5f * ext.Length() * m;
}

}  // namespace cr
