#pragma once
// Gathers what the camera sees into one instance list per shape kind, so that the renderer
// issues one instanced draw call per kind, however many buildings, cars and people there are.
// Pure CPU work over the scene model; no GL here.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Math.h"

namespace cr::render {

/// One drawn shape: unit primitive -> world, colour (already multiplied by nothing), and the
/// capsule stretch. Laid out as the vertex shader reads it.
struct Instance {
    float model[16];
    float color[4];
    float stretch;
};
static_assert(sizeof(Instance) == 21 * sizeof(float));

struct ViewInfo {
    Mat4 viewProjection;
    Vec3 eye;
    float farClip = 1000;
    uint32_t cullingMask = ~0u;
};

struct CollectStats {
    int considered = 0;  // live shapes looked at
    int culled = 0;      // outside the view, beyond the far clip, hidden or masked out
    int drawn = 0;
};

class SceneCollector {
public:
    void Collect(const ViewInfo& view);

    const std::vector<Instance>& Opaque(MeshKind k) const { return opaque_[int(k)]; }
    /// Shapes whose colour has alpha < 1, drawn after the opaque ones, blended.
    const std::vector<Instance>& Transparent(MeshKind k) const { return transparent_[int(k)]; }
    const CollectStats& stats() const { return stats_; }

    /// The six planes of the view volume; a sphere wholly outside one is not drawn.
    static bool SphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r);
    static std::array<Vec4, 6> FrustumPlanes(const Mat4& viewProjection);

private:
    void Add(MeshKind kind, const Mat4& model, const Color& color, float stretch);

    std::array<std::vector<Instance>, kMeshKindCount> opaque_, transparent_;
    CollectStats stats_;
};

}  // namespace cr::render
