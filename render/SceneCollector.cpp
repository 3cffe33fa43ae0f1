/*
 * Gathers what one view draws: moving shapes, merged city cells, particles and colliders. Collect
 * builds the frustum planes, lets SyncMoving update the kept list of moving shapes, culls, and
 * passes the survivors to AddInstance, which files them by mesh kind as opaque or see-through
 * before they are ordered by distance. State that outlives a call sits in kept_, with version
 * counters that tell when it is stale. A collector that follows another reads the entries the
 * other refreshed, so it must run after it in the same frame.
 */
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

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the matrix's last row
// plus or minus one of the others. The matrix is indexed column first, hence the row helper. The
// planes face inward.
std::array<Vec4, 6> SceneCollector::FrustumPlanes(const Mat4& vp) {
    auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) {
        return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
    };
    std::array<Vec4, 6> planes{add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1),
                               add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
    for (Vec4& p : planes) {
        // Unit normals make the plane equation a distance in world units, which SphereVisible
        // compares with a radius.
        float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (l > 1e-12f) p = {p.x / l, p.y / l, p.z / l, p.w / l};
    }
    return planes;
}

// Rejects a sphere only when it lies wholly behind one plane: at distance -2, radius 3 stays and
// radius 1 goes. Near a frustum corner an unseen sphere may pass, which costs a draw but loses
// nothing visible.
bool SceneCollector::SphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    return true;
}

namespace {
template <class T>
bool Same(const T& a, const T& b) {
    // Compares bytes: 0 and -0 differ, which costs one needless refresh, while a NaN equals itself
    // and does not force a refresh every frame.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

SceneCollector::SceneCollector() = default;
SceneCollector::~SceneCollector() = default;

// entryOf must already cover liveIndex. Batched shapes are drawn with their cell, so they get no
// entry and keep -1.
void SceneCollector::AddMoving(Kept& kept, uint32_t liveIndex) {
    MeshRenderer* mr = MeshRenderer::AllLive()[liveIndex];
    if (StaticBatches::Batched(*mr)) return;
    MeshEntry e;
    e.renderer = mr;
    e.node = &mr->node();
    e.liveIndex = liveIndex;
    // Keeps the shift into the 32-bit culling mask in range.
    e.layer = mr->entity().layer() & 31;
    kept.entryOf[liveIndex] = int32_t(kept.moving.size());
    kept.moving.push_back(e);
}

// Fills the hole with the last entry and points that entry's entryOf at its new position; removing
// entry 2 of 5 moves entry 4 to position 2. The renderer is not touched, since the shape may be
// gone already.
void SceneCollector::RemoveMoving(Kept& kept, uint32_t liveIndex) {
    const int32_t at = kept.entryOf[liveIndex];
    if (at < 0) return;
    kept.entryOf[liveIndex] = -1;
    if (size_t(at) + 1 != kept.moving.size()) {
        kept.moving[size_t(at)] = kept.moving.back();
        kept.entryOf[kept.moving[size_t(at)].liveIndex] = at;
    }
    kept.moving.pop_back();
}

// Does the least work that the versions allow: a full gather for another world or a changed static
// set, otherwise only the places whose stamp changed, and a reread of layers when just those moved
// on.
void SceneCollector::SyncMoving(World* world) {
    Kept& k = *kept_;
    const auto& live = MeshRenderer::AllLive();
    const auto& stamps = MeshRenderer::AllLiveStamps();
    const uint64_t layers = world ? world->layerVersion() : 0;
    // A world's layer version starts at a mark of its own in its high bits.
    if (!world || world != k.meshesWorld || (layers >> 40) != (k.meshesLayerVersion >> 40) ||
        MeshRenderer::StaticVersion() != k.meshesStaticVersion) {
        k.moving.clear();
        k.entryOf.assign(live.size(), -1);
        for (uint32_t i = 0; i < live.size(); ++i) AddMoving(k, i);
        k.stampsSeen.assign(stamps.begin(), stamps.end());
        // Without a world to tell of changed layers, the next call gathers again.
        k.meshesWorld = world;
        k.meshesLayerVersion = layers;
        k.meshesLiveVersion = MeshRenderer::LiveVersion();
        k.meshesStaticVersion = MeshRenderer::StaticVersion();
        ++k.meshGathers;
        return;
    }
    if (MeshRenderer::LiveVersion() != k.meshesLiveVersion) {
        // A place whose mark changed lost its shape; the ones gone first, then the ones come,
        // so that a place that changed hands is never taken twice.
        const uint32_t seen = uint32_t(k.stampsSeen.size()), now = uint32_t(live.size());
        // With 5 places seen, 4 live now and a new stamp at place 1, this loop removes 1 and 4 and
        // the next one adds 1 again.
        for (uint32_t i = 0; i < seen; ++i)
            if (i >= now || stamps[i] != k.stampsSeen[i]) RemoveMoving(k, i);
        // Between the loops on purpose: removing needs the old length, adding the new one.
        k.entryOf.resize(now, -1);
        for (uint32_t i = 0; i < now; ++i)
            if (i >= seen || stamps[i] != k.stampsSeen[i]) AddMoving(k, i);
        k.stampsSeen.assign(stamps.begin(), stamps.end());
        k.meshesLiveVersion = MeshRenderer::LiveVersion();
    }
    if (layers != k.meshesLayerVersion) {
        for (MeshEntry& e : k.moving) e.layer = e.renderer->entity().layer() & 31;
        k.meshesLayerVersion = layers;
    }
}

// Alpha below 0.999 goes to the see-through list.
void SceneCollector::AddInstance(MeshKind kind, const Instance& in) {
    (in.color[3] < 0.999f ? transparent_ : opaque_)[int(kind)].push_back(in);
    // Only patterns strictly between 0 and Glow count; the half steps keep the comparison clear of
    // float rounding.
    if (in.pattern > 0.5f && in.pattern < float(MeshPattern::Glow) - 0.5f) patterned_ = true;
    ++stats_.drawn;
}

// Without a world, shapes, cells and particles are still gathered, but no colliders. The results
// last until the next call.
void SceneCollector::Collect(const ViewInfo& view, World* world) {
    for (auto& v : opaque_) v.clear();
    for (auto& v : transparent_) v.clear();
    meshes_.clear();
    stats_ = {};
    patterned_ = false;
    auto planes = FrustumPlanes(view.viewProjection);
    SyncMoving(world);
    eye_ = view.eye;
    // The merged city: a cell at a time.
    kept_->batches.Sync(world ? world->layerVersion() : 0);
    visibleCells_.clear();
    cellKeys_.clear();
    const auto& cells = kept_->batches.cells();
    for (uint32_t i = 0; i < cells.size(); ++i) {
        const BatchCell& cell = cells[i];
        if (!(view.cullingMask & (1u << cell.layer)) || !SphereVisible(planes, cell.center, cell.radius)) {
            ++stats_.cellsCulled;
            continue;
        }
        cellKeys_.push_back({cell.Distance(view.eye), i});
    }
    // Near to far; equal distances fall back to the cell index, so the order does not flicker.
    std::sort(cellKeys_.begin(), cellKeys_.end());
    for (const auto& k : cellKeys_) visibleCells_.push_back(k.second);
    stats_.cells = int(visibleCells_.size());
    std::vector<MeshEntry>& entries = kept_->moving;
    stats_.considered += int(entries.size());
    const size_t count = entries.size();
    // A movingReach of 0 sets no distance limit. With reach 100 and radius 5 a shape stays until
    // its centre is 105 away; squares spare the root. The bounds of an entry that is not drawable
    // may be old, so callers test drawable first.
    auto cull = [&](const MeshEntry& e) {
        return !SphereVisible(planes, e.worldCenter, e.worldRadius) ||
               (view.movingReach > 0 && (e.worldCenter - view.eye).SqrLength() >
                                            (view.movingReach + e.worldRadius) * (view.movingReach + e.worldRadius));
    };
    if (follows_) {
        // The other collector looked at every shape this frame: only the kept list is read.
        for (const MeshEntry& e : entries) {
            if (!(view.cullingMask & (1u << e.layer)) || !e.drawable || cull(e)) {
                ++stats_.culled;
                continue;
            }
            AddInstance(e.kind, e.instance);
        }
    }
    for (size_t i = 0; i < count && !follows_; ++i) {
        // Thousands of shapes scattered in memory: ask for the ones a few steps ahead now,
        // so that their loads overlap instead of stalling one after the other.
        if (i + 8 < count) {
            __builtin_prefetch(entries[i + 8].renderer);
            __builtin_prefetch(entries[i + 8].node);
        }
        MeshEntry& e = entries[i];
        MeshRenderer* mr = e.renderer;
        e.drawable = mr->visible && mr->color.a > 0.f;
        const uint32_t pose = e.node->poseVersion();
        // The matrix and bounds are worked out again only when the pose or the shape changed. A
        // hidden shape keeps its old poseVersion, so a move made while hidden is picked up once it
        // shows again.
        if (e.drawable && (pose != e.poseVersion || mr->kind != e.kind || !Same(mr->size, e.size) ||
                           !Same(mr->center, e.center) || !Same(mr->rotation, e.rotation))) {
            e.poseVersion = pose;
            e.kind = mr->kind;
            e.size = mr->size;
            e.center = mr->center;
            e.rotation = mr->rotation;
            e.worldCenter = mr->WorldCenter();
            e.worldRadius = mr->WorldRadius();
            e.instance.stretch = mr->CapsuleStretch();
            const Mat4 model = mr->ShapeToWorld();
            std::memcpy(e.instance.model, model.m, sizeof e.instance.model);
        }
        // Colour and pattern are not part of the check above, so they are copied every time.
        if (e.drawable) {
            // Whatever this view leaves out, the one that follows may draw.
            e.instance.color[0] = mr->color.r;
            e.instance.color[1] = mr->color.g;
            e.instance.color[2] = mr->color.b;
            e.instance.color[3] = mr->color.a;
            e.instance.pattern = float(mr->pattern);
        }
        if (!(view.cullingMask & (1u << e.layer)) || !e.drawable || cull(e)) {
            ++stats_.culled;
            continue;
        }
        AddInstance(e.kind, e.instance);
    }
#if CR_RENDER_WITH_FLIGHT
    // Sparks and flashes: small glowing balls that shrink and fade as they die.
    for (ParticleBurst* burst : ParticleBurst::AllLive()) {
        if (!(view.cullingMask & (1u << burst->entity().layer()))) continue;
        for (const Particle& p : burst->particles()) {
            float life = p.life();
            // Full size at life 1, 0.675 of it at 0.5, toward 0.35 at the end. This is the ball's
            // diameter, so using it as the culling radius leaves a margin.
            float d = burst->size * (0.35f + 0.65f * life);
            if (life <= 0 || !SphereVisible(planes, p.position, d)) continue;
            Instance in;
            Mat4 model = Mat4::TRS(p.position, {}, {d, d, d});
            std::memcpy(in.model, model.m, sizeof in.model);
            in.color[0] = burst->color.r;
            in.color[1] = burst->color.g;
            in.color[2] = burst->color.b;
            // Capped under AddInstance's 0.999 limit, so that even a fresh particle lands in the
            // see-through list and blends.
            in.color[3] = std::min(burst->color.a * life, 0.99f);
            in.stretch = 0;
            in.pattern = float(MeshPattern::Glow);
            AddInstance(MeshKind::Sphere, in);
        }
    }
#endif
    if (world) {
        // The gathered colliders are reused until the world or its structure version changes.
        if (!kept_->colliders || kept_->collidersWorld != world || kept_->collidersVersion != world->structureVersion()) {
            kept_->colliders = GatherColliders(*world);
            kept_->collidersWorld = world;
            kept_->collidersVersion = world->structureVersion();
            ++kept_->gathers;
        }
        ColliderCollectStats cs;
        CollectColliders(*kept_->colliders, view, *this, meshes_, cs);
        stats_.considered += cs.considered;
        stats_.colliders = cs.drawn;
        // Entries of meshes_ do not pass through AddInstance, so they are counted here.
        stats_.drawn += int(meshes_.size());
    }
    // Near to far, so that the depth test rejects hidden fragments before they are shaded
    // (software GL spends most of the frame shading); see-through shapes far to near so
    // that they blend over each other correctly.
    auto distance = [&](const Instance& in) {
        // Elements 12 to 14 hold the matrix's translation. The squared distance sorts the same as
        // the real one.
        float dx = in.model[12] - view.eye.x, dy = in.model[13] - view.eye.y,
              dz = in.model[14] - view.eye.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // Here the opaque lists are only parted into near ones, up to splitAt, and far ones behind
    // them; neither part is sorted, and the see-through lists keep their gathering order. The
    // limit is squared to match distance: 50 becomes 2500.
    if (view.splitAt > 0) {
        const float split = view.splitAt * view.splitAt;
        for (auto& list : opaque_)
            std::partition(list.begin(), list.end(), [&](const Instance& in) { return distance(in) <= split; });
        return;
    }
    for (auto* lists : {&opaque_, &transparent_}) {
        bool farFirst = lists == &transparent_;
        for (auto& list : *lists) {
            if (list.size() < 2) continue;
            // Sorts small pairs of distance and index, then copies each instance once, rather than
            // moving whole instances about during the sort.
            sortKeys_.clear();
            for (uint32_t i = 0; i < list.size(); ++i) sortKeys_.push_back({distance(list[i]), i});
            std::sort(sortKeys_.begin(), sortKeys_.end(), [farFirst](const auto& a, const auto& b) {
                return farFirst ? a.first > b.first : a.first < b.first;
            });
            sorted_.clear();
            for (const auto& k : sortKeys_) sorted_.push_back(list[k.second]);
            // The swap leaves the old storage in sorted_ for the next list to reuse.
            list.swap(sorted_);
        }
    }
}

}  // namespace cr::render
