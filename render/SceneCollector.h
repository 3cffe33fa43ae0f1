#pragma once
// Gathers what the camera sees into one instance list per shape kind, so that the renderer
// issues one instanced draw call per kind, however many buildings, cars and people there are.
// Pure CPU work over the scene model; no GL here.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Math.h"
#include "render/StaticBatches.h"

namespace cr {
class World;
struct TriangleMesh;
}  // namespace cr

namespace cr::render {

/// One drawn shape: unit primitive -> world, colour (already multiplied by nothing), the
/// capsule stretch and the surface pattern (a MeshPattern). Laid out as the vertex shader
/// reads it.
struct Instance {
    float model[16];
    float color[4];
    float stretch;
    float pattern = 0;
};
static_assert(sizeof(Instance) == 22 * sizeof(float));

struct ViewInfo {
    Mat4 viewProjection;
    Vec3 eye;
    float farClip = 1000;
    uint32_t cullingMask = ~0u;
    /// Moving shapes farther than this from the eye are left out (0: no limit): the shadow
    /// map's small casters, whose shadows would be a few pixels.
    float movingReach = 0;
    /// Above 0: the opaque lists are only split, nearer than this first, instead of sorted
    /// near to far (the shadow map needs no order, only the split for the facets).
    float splitAt = 0;
};

struct CollectStats {
    int considered = 0;  // live moving shapes looked at
    int culled = 0;      // outside the view, beyond the far clip, hidden or masked out
    int drawn = 0;
    int colliders = 0;   // colliders drawn (they count in `drawn` too)
    int cells = 0;       // cells of the merged static city in view
    int cellsCulled = 0;
};

/// One mesh collider's triangles, drawn with the given instance.
struct MeshItem;
struct ColliderList;
void DeleteColliderList(ColliderList* list);
struct ColliderListDeleter {
    void operator()(ColliderList* l) const { DeleteColliderList(l); }
};

class SceneCollector {
public:
    SceneCollector();
    ~SceneCollector();
    /// Every live moving MeshRenderer, the cells of the merged static ones in view, then
    /// (with a world) the colliders that stand for objects without a mesh of their own.
    void Collect(const ViewInfo& view, World* world = nullptr);
    /// What is kept between frames, shared with another collector (the shadow map's and the
    /// view's draw the same scene): the merged static shapes, the live moving shapes with
    /// their places in the world and the colliders worth a look. Each collector culls them
    /// against its own view; the first to look after a change gathers them for both. This one
    /// then collects after the other in each frame and trusts the places it worked out: it
    /// walks the kept list alone, not the shapes.
    void ShareKept(const SceneCollector& other) {
        kept_ = other.kept_;
        follows_ = true;
    }
    const StaticBatches& batches() const { return kept_->batches; }
    StaticBatches& batches() { return kept_->batches; }
    /// Indices into batches().cells() of the cells in view, near to far.
    const std::vector<uint32_t>& VisibleCells() const { return visibleCells_; }
    /// The eye of the last view collected.
    const Vec3& eye() const { return eye_; }
    /// Files one shape under its kind (see-through when its alpha is below 1).
    void AddInstance(MeshKind kind, const Instance& instance);
    const std::vector<MeshItem>& meshes() const { return meshes_; }

    const std::vector<Instance>& Opaque(MeshKind k) const { return opaque_[int(k)]; }
    /// Shapes whose colour has alpha < 1, drawn after the opaque ones, blended.
    const std::vector<Instance>& Transparent(MeshKind k) const { return transparent_[int(k)]; }
    const CollectStats& stats() const { return stats_; }
    /// Whether a moving shape collected carries a surface pattern (other than the glow).
    bool patterned() const { return patterned_; }
    /// Times the colliders were gathered from the whole world (the scene's structure changed).
    uint64_t gathers() const { return kept_->gathers; }
    /// Times the moving shapes were gathered from every live shape (the world changed, or a
    /// static shape), not kept up to date by the shapes that came and went.
    uint64_t movingGathers() const { return kept_->meshGathers; }

    /// The six planes of the view volume; a sphere wholly outside one is not drawn.
    static bool SphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r);
    static std::array<Vec4, 6> FrustumPlanes(const Mat4& viewProjection);

private:
    std::array<std::vector<Instance>, kMeshKindCount> opaque_, transparent_;
    std::vector<std::pair<float, uint32_t>> sortKeys_;
    std::vector<Instance> sorted_;
    std::vector<MeshItem> meshes_;
    CollectStats stats_;
    std::vector<uint32_t> visibleCells_;
    Vec3 eye_;
    bool patterned_ = false;
    std::vector<std::pair<float, uint32_t>> cellKeys_;
    // The live shapes not merged into the static cells, each with its place in the world as
    // last worked out: a shape whose node has not moved and whose size and offset are as they
    // were keeps it. Kept as shapes go live and stop being live, not gathered each time.
    struct MeshEntry {
        MeshRenderer* renderer = nullptr;
        const Node* node = nullptr;
        uint32_t poseVersion = 0;  // of its node, when `model` was worked out; 0: not yet
        uint32_t liveIndex = 0;    // its place in MeshRenderer::AllLive()
        uint32_t layer = 0;        // of its entity, looked at again when a layer changed
        MeshKind kind = MeshKind::Box;
        Vec3 size, center;
        Quat rotation;
        Vec3 worldCenter;
        float worldRadius = 0;
        bool drawable = false;  // neither hidden nor wholly see-through, when last looked at
        Instance instance;      // as drawn: its place, colour, stretch and pattern
    };
    struct Kept {
        StaticBatches batches;
        std::vector<MeshEntry> moving;
        std::vector<uint64_t> stampsSeen;  // MeshRenderer::AllLiveStamps() when last looked at
        std::vector<int32_t> entryOf;      // for each live place, its index in `moving` (-1: merged)
        const World* meshesWorld = nullptr;
        uint64_t meshesLayerVersion = 0, meshesLiveVersion = 0, meshesStaticVersion = 0;
        uint64_t meshGathers = 0;
        // The colliders worth a look, gathered again when the world or its structure changes.
        std::unique_ptr<ColliderList, ColliderListDeleter> colliders;
        const World* collidersWorld = nullptr;
        uint64_t collidersVersion = 0;
        uint64_t gathers = 0;
    };
    void SyncMoving(World* world);
    static void AddMoving(Kept& kept, uint32_t liveIndex);
    static void RemoveMoving(Kept& kept, uint32_t liveIndex);
    std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
    bool follows_ = false;
};

}  // namespace cr::render
