// Ray casts, sphere casts and sphere overlaps. Bullet's broadphase finds the candidates; the
// exact test against each collider is ours (internal/Geometry), in the collider's own frame.
#include <algorithm>
#include <cmath>

#include "platform/log/Debug.h"
#include "platform/physics/internal/Impl.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace physics_detail {
namespace {

using K = Collider::Kind;

/// Calls fn(slot, worldPose) for every collider of a broadphase proxy's object.
template <class Fn>
void ForEachCollider(const btBroadphaseProxy* proxy, Fn&& fn) {
    // One proxy stands either for a body with several colliders or for a single collider. The user
    // index says which type the user pointer has, so it must be read before the cast; an object
    // with another index yields no calls.
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kBodyObject) {
        auto* b = static_cast<const BodySlot*>(o->getUserPointer());
        const btTransform& t = b->body->getWorldTransform();
        // A child's world pose is the body's pose times its offset in the body's frame, so the
        // colliders of one body move with it without a transform of their own.
        for (ColliderSlot* c : b->children) fn(*c, t * c->rel);
    } else if (o->getUserIndex() == kColliderObject) {
        fn(*static_cast<ColliderSlot*>(o->getUserPointer()), o->getWorldTransform());
    }
}

/// The triangles of a mesh collider near a box given in the collider's frame (scale applied),
/// passed on in that frame.
template <class Fn>
void ForEachTriangle(const ColliderSlot& s, const Vec3& mn, const Vec3& mx, Fn&& fn) {
    // The tree holds the mesh unscaled, so the query box is divided by the scale on the way in and
    // each triangle is multiplied by it on the way out. With scale 2, a box from 4 to 6 is looked
    // up as 2 to 3.
    struct Cb : btTriangleCallback {
        Vec3 scale;
        Fn* fn;
        void processTriangle(btVector3* tri, int, int) override {
            (*fn)(Scale(FromBt(tri[0]), scale), Scale(FromBt(tri[1]), scale), Scale(FromBt(tri[2]), scale));
        }
    } cb;
    cb.scale = s.dims.meshScale;
    cb.fn = &fn;
    Vec3 sc = s.dims.meshScale;
    // An axis scaled to nothing would divide by zero. The large factor stretches a box that
    // straddles 0 over the whole mesh along that axis. BuildShape stores absolute scales, so
    // dividing never swaps mn and mx.
    auto inv = [](float v) { return v > 1e-9f ? 1.f / v : 1e9f; };
    Vec3 is{inv(sc.x), inv(sc.y), inv(sc.z)};
    s.mesh->bvh->processAllTriangles(&cb, ToBt(Scale(mn, is)), ToBt(Scale(mx, is)));
}

struct Ray {
    Vec3 o, d;  // in the collider's frame
};

// The origin takes the full inverse pose, the direction only the inverse rotation. A rotation
// keeps lengths, so a ray parameter found in the local frame is also the distance in the world.
Ray ToLocal(const btTransform& pose, const Vec3& o, const Vec3& d) {
    return {FromBt(pose.invXform(ToBt(o))), FromBt(pose.getBasis().transpose() * ToBt(d))};
}

/// Exact ray test against one collider in its frame; the normal comes back in world axes.
bool RayCollider(const ColliderSlot& s, const btTransform& pose, const Vec3& o, const Vec3& d,
                 float maxT, ShapeHit& hit) {
    Ray r = ToLocal(pose, o, d);
    const ShapeDims& dm = s.dims;
    bool ok = false;
    switch (s.kind) {
        case K::Box: ok = RayBox(r.o, r.d, maxT, dm.half, hit); break;
        case K::Sphere: ok = RaySphere(r.o, r.d, maxT, {}, dm.radius, hit); break;
        case K::Capsule: {
            // The capsule is its inner segment from -a to a, thickened by the radius. With
            // halfSegment 0.5 and radius 0.5 it is 2 units long.
            Vec3 a = AxisVector(dm.axis) * dm.halfSegment;
            ok = RayCapsule(r.o, r.d, maxT, -a, a, dm.radius, hit);
            break;
        }
        // The plane is y = 0 of the collider's frame with the normal along +y, the same one
        // BuildShape gives to Bullet.
        case K::Plane: ok = RayPlane(r.o, r.d, maxT, hit); break;
        case K::Mesh: {
            // Bullet's tree walk in the mesh's unscaled frame; the ray parameter survives the
            // scaling, the normal needs the inverse scale.
            struct Cb : btTriangleRaycastCallback {
                using btTriangleRaycastCallback::btTriangleRaycastCallback;
                btVector3 normal{0, 1, 0};
                bool any = false;
                // Bullet stores the returned fraction as the new limit for later triangles.
                // Returning it unchanged therefore leaves the nearest hit in normal and
                // m_hitFraction when the walk ends.
                btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
                    normal = n;
                    any = true;
                    return fraction;
                }
            };
            Vec3 sc = dm.meshScale;
            Vec3 is{sc.x > 1e-9f ? 1 / sc.x : 1e9f, sc.y > 1e-9f ? 1 / sc.y : 1e9f,
                    sc.z > 1e-9f ? 1 / sc.z : 1e9f};
            // Both ends are unscaled alike, so the fraction along the segment stays the same. With
            // scale 2, a ray from y = 10 straight down for 20 runs from 5 to -5; a triangle at 0
            // gives fraction 0.5 and t = 10.
            btVector3 from = ToBt(Scale(r.o, is)), to = ToBt(Scale(r.o + r.d * maxT, is));
            Cb cb(from, to);
            s.mesh->bvh->performRaycast(&cb, from, to);
            if (!cb.any) return false;
            hit.t = cb.m_hitFraction * maxT;
            // Dividing by the scale keeps the normal square to the stretched surface but changes
            // its length. With scale (2, 1, 1), a normal of (0.71, 0.71, 0) becomes about (0.45,
            // 0.89, 0) once normalized.
            hit.normal = Scale(FromBt(cb.normal), is).Normalized();
            ok = true;
            break;
        }
        // A wheel has no surface to hit. Accepts already turns wheels away before this test.
        case K::Wheel: break;
    }
    // The pose holds no scale, so rotating the normal is enough and it stays a unit vector.
    if (ok) hit.normal = FromBt(pose.getBasis() * ToBt(hit.normal));
    return ok;
}

/// Exact sphere sweep against one collider. `overlapping` tells a start inside from a miss.
bool SweepCollider(const ColliderSlot& s, const btTransform& pose, const Vec3& o, float radius,
                   const Vec3& d, float maxT, ShapeHit& hit) {
    Ray r = ToLocal(pose, o, d);
    const ShapeDims& dm = s.dims;
    bool ok = false;
    switch (s.kind) {
        case K::Box: ok = SweepSphereBox(r.o, r.d, maxT, radius, dm.half, hit); break;
        // A ball meets a sphere when their centres are the sum of the radii apart, so the sweep
        // becomes a ray against a larger sphere. A ball of 0.5 heading for the centre of a sphere
        // of radius 1 from 5 away stops at t = 3.5. The capsule below uses the same growth.
        case K::Sphere: ok = RaySphere(r.o, r.d, maxT, {}, dm.radius + radius, hit); break;
        case K::Capsule: {
            Vec3 a = AxisVector(dm.axis) * dm.halfSegment;
            ok = RayCapsule(r.o, r.d, maxT, -a, a, dm.radius + radius, hit);
            break;
        }
        // The ray follows the ball's lowest point instead of its centre. Starting at y = 3 with
        // radius 0.5 and going straight down, it reaches the plane at t = 2.5.
        case K::Plane: ok = RayPlane(r.o - Vec3{0, radius, 0}, r.d, maxT, hit); break;
        case K::Mesh: {
            // The box encloses the ball at both ends of the sweep and so everything it passes
            // between them. No triangle the ball can touch lies outside it.
            Vec3 end = r.o + r.d * maxT;
            Vec3 mn{std::min(r.o.x, end.x) - radius, std::min(r.o.y, end.y) - radius, std::min(r.o.z, end.z) - radius};
            Vec3 mx{std::max(r.o.x, end.x) + radius, std::max(r.o.y, end.y) + radius, std::max(r.o.z, end.z) + radius};
            bool overlapping = false;
            float best = 1e30f;
            Vec3 bestN;
            ForEachTriangle(s, mn, mx, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
                // One triangle within reach of the start rejects the whole mesh below, even when
                // the sweep would meet another triangle further on.
                if ((ClosestPointOnTriangle(r.o, a, b, c) - r.o).SqrLength() <= radius * radius)
                    overlapping = true;
                ShapeHit h;
                if (SweepSphereTriangle(r.o, r.d, maxT, radius, a, b, c, h) && h.t < best)
                    best = h.t, bestN = h.normal;
            });
            // With no triangle hit, best is still 1e30, so the comparison with maxT also covers an
            // empty result for any shorter reach.
            if (overlapping || best > maxT) return false;
            hit.t = best;
            hit.normal = bestN;
            ok = true;
            break;
        }
        case K::Wheel: break;
    }
    if (ok) hit.normal = FromBt(pose.getBasis() * ToBt(hit.normal));
    return ok;
}

/// Distance from a point to a collider's surface (0 inside), or < 0 when farther than limit.
float DistanceToCollider(const ColliderSlot& s, const btTransform& pose, const Vec3& p, float limit) {
    // The limit bounds only the mesh search. The other kinds return the full distance however
    // large, so OverlapSphere compares the result with its radius again.
    Vec3 lp = FromBt(pose.invXform(ToBt(p)));
    const ShapeDims& dm = s.dims;
    switch (s.kind) {
        case K::Box: return DistanceToBox(lp, dm.half);
        case K::Sphere: return std::max(0.f, lp.Length() - dm.radius);
        case K::Capsule: {
            Vec3 a = AxisVector(dm.axis) * dm.halfSegment;
            return std::max(0.f, (lp - ClosestPointOnSegment(lp, -a, a)).Length() - dm.radius);
        }
        // Everything below the plane counts as inside, so a point at any depth gets 0.
        case K::Plane: return std::max(0.f, lp.y);
        case K::Mesh: {
            // Negative means no triangle came near. The search box reaches further at its corners
            // than the limit: with limit 1, a point at (0.9, 0.9, 0.9) from the centre is in the
            // box but 1.56 away. A mesh has no inside here, only the distance to its triangles.
            float best = -1;
            Vec3 e{limit, limit, limit};
            ForEachTriangle(s, lp - e, lp + e, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
                float dist = (ClosestPointOnTriangle(lp, a, b, c) - lp).Length();
                if (best < 0 || dist < best) best = dist;
            });
            return best;
        }
        case K::Wheel: return -1;
    }
    return -1;
}

/// Exact hits along a ray (or a swept ball) for the colliders the tree walk brings.
struct RayWalk : btBroadphaseRayCallback {
    const Impl& impl;
    const Impl::RayFilter& filter;
    Vec3 o, d;
    float maxT;
    float radius;  // 0 = ray
    bool all;
    struct Found {
        float t;
        Vec3 normal;
        ColliderSlot* slot;
    };
    std::vector<Found> hits;  // all
    // A null slot means nothing was hit yet; t and normal mean nothing until it is set.
    Found best{0, {}, nullptr};

    RayWalk(const Impl& i, const Impl::RayFilter& f, const Vec3& o_, const Vec3& d_, float maxT_,
            float radius_, bool all_)
        : impl(i), filter(f), o(o_), d(d_), maxT(maxT_), radius(radius_), all(all_) {
        for (int k = 0; k < 3; ++k) {
            // A zero component gets a large finite value because infinity times a box edge at 0
            // would be NaN and upset the comparisons in WalkRay.
            m_rayDirectionInverse[k] = d_[k] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d_[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0;
        }
        m_lambda_max = maxT_;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // A coarse test for the whole proxy. Accepts still checks the layer of each collider,
        // since those on one body may differ.
        if ((uint32_t(proxy->m_collisionFilterGroup) & filter.mask) == 0) return true;
        ForEachCollider(proxy, [&](ColliderSlot& s, const btTransform& pose) {
            if (!impl.Accepts(s, filter)) return;
            ShapeHit h;
            // The closest hit so far shortens the reach for the next collider, so the exact tests
            // can turn away anything behind it. When all hits are wanted the reach never shrinks.
            float reach = all || !best.slot ? maxT : best.t;
            bool ok = radius > 0 ? SweepCollider(s, pose, o, radius, d, reach, h)
                                 : RayCollider(s, pose, o, d, reach, h);
            if (!ok) return;
            if (all) hits.push_back({h.t, h.normal, &s});
            else if (!best.slot || h.t < best.t || (h.t == best.t && s.id < best.slot->id))
                best = {h.t, h.normal, &s};
        });
        return true;
    }
};

/// Walks both broadphase trees along a ray (boxes grown by `grow` for a swept ball), nearest
/// box first, skipping boxes that begin beyond the walk's current reach: once a closest-hit
/// query has a hit, everything behind it is left out.
void WalkRay(btDbvtBroadphase& bp, RayWalk& walk) {
    struct Entry {
        const btDbvtNode* node;
        float t;  // where the ray enters the node's box
    };
    // The stack is kept per thread so that its memory is reused between walks. Each walk clears
    // it, so nothing called from process may start another walk on the same thread.
    static thread_local std::vector<Entry> stack;
    const btVector3& inv = walk.m_rayDirectionInverse;  // a zero component is 1e18, never inf
    const float grow = walk.radius;
    float oi[3];
    // Taking the origin out of the slab formula once leaves a multiplication and a subtraction for
    // each box face.
    for (int k = 0; k < 3; ++k) oi[k] = walk.o[k] * inv[k];
    auto enter = [&](const btDbvtNode* n, float limit, float& t) {
        const btVector3& mn = n->volume.Mins();
        const btVector3& mx = n->volume.Maxs();
        // Starting at 0 makes a box around the origin enter at once, and starting t1 at the limit
        // drops boxes that begin beyond the reach.
        float t0 = 0, t1 = limit;
        for (int k = 0; k < 3; ++k) {
            // The ray is inside the box while it is between the faces on all three axes. From x =
            // 0 with d.x = 0.5 (inv 2), a box from 2 to 4 grown by 0.5 is crossed between t = 3
            // and t = 9. A negative direction swaps the two, hence lo and hi.
            float a = (mn[k] - grow) * inv[k] - oi[k], b = (mx[k] + grow) * inv[k] - oi[k];
            float lo = a < b ? a : b, hi = a < b ? b : a;
            t0 = lo > t0 ? lo : t0;
            t1 = hi < t1 ? hi : t1;
        }
        t = t0;
        // Equality counts as a hit, so a box with no thickness along the ray is not lost.
        return t0 <= t1;
    };
    // Read anew at each step, because process may have found a nearer hit since the last one.
    auto reach = [&] { return walk.all || !walk.best.slot ? walk.maxT : walk.best.t; };
    // Bullet keeps moving objects and settled ones in separate trees. The best hit carries over,
    // so a hit in the first tree already prunes the second.
    for (btDbvt* tree : {&bp.m_sets[0], &bp.m_sets[1]}) {
        float t;
        if (!tree->m_root || !enter(tree->m_root, reach(), t)) continue;
        stack.clear();
        stack.push_back({tree->m_root, t});
        while (!stack.empty()) {
            Entry e = stack.back();
            stack.pop_back();
            float limit = reach();
            if (e.t > limit) continue;  // a hit nearer than this box turned up meanwhile
            // Only leaves carry a proxy in data; inner nodes have two children instead.
            if (e.node->isleaf()) {
                walk.process(static_cast<const btBroadphaseProxy*>(e.node->data));
                continue;
            }
            float ta, tb;
            bool ha = enter(e.node->childs[0], limit, ta), hb = enter(e.node->childs[1], limit, tb);
            // If the children are entered at 2 and 7, the one at 7 is pushed first and waits
            // below. Should the nearer one yield a hit at 5, the other is dropped when popped
            // without visiting its subtree.
            if (ha && hb) {
                bool aFirst = ta <= tb;  // the nearer one goes on top
                stack.push_back(aFirst ? Entry{e.node->childs[1], tb} : Entry{e.node->childs[0], ta});
                stack.push_back(aFirst ? Entry{e.node->childs[0], ta} : Entry{e.node->childs[1], tb});
            } else if (ha) {
                stack.push_back({e.node->childs[0], ta});
            } else if (hb) {
                stack.push_back({e.node->childs[1], tb});
            }
        }
    }
}

// The distance is how far the centre travelled, while the point is on the surface, one radius back
// along the normal. A ball of 0.5 dropped from y = 3 onto a floor at 0 has distance 2.5, centre at
// 0.5 and point at 0. Rays pass radius 0. A collider without a body gives a null rigidbody.
RaycastHit MakeHit(const Vec3& o, const Vec3& d, float radius, float t, const Vec3& n,
                   ColliderSlot& s) {
    RaycastHit h;
    h.distance = t;
    h.normal = n;
    h.point = o + d * t - n * radius;
    h.collider = s.collider;
    h.rigidbody = s.owner ? s.owner->rb : nullptr;
    return h;
}

/// Direction and reach of a query, or false (with a log line) when they make no sense.
bool PrepareRay(const char* what, const Vec3& dir, float& maxDistance, Vec3& unit) {
    float len = dir.Length();
    // The negated comparison also catches a NaN length, which fails every comparison.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;  // no direction: no hit
    unit = dir / len;
    // Tested before the clamp because std::min would hand the NaN on, and the query would then
    // fail without a log line.
    if (std::isnan(maxDistance)) {
        Debug::LogError(std::string("physics: ") + what + " with a NaN maximum distance");
        return false;
    }
    // An infinite distance is cut here, since multiplying it by a zero direction component would
    // give NaN end points. Zero is allowed; a negative distance simply finds nothing.
    maxDistance = std::min(maxDistance, Physics::kMaxQueryDistance);
    return maxDistance >= 0;
}

}  // namespace

bool Impl::Accepts(const ColliderSlot& s, const RayFilter& f) const {
    if (s.kind == K::Wheel || s.role == Role::None) return false;
    if (!(Physics::LayerBit(s.layer) & f.mask)) return false;
    if (s.trigger && !f.triggers) return false;
    // The null test matters: colliders without a body have a null owner and would otherwise all
    // match an unset skipBody.
    if (f.skipBody && s.owner == f.skipBody) return false;
    if (f.ignoredBy && Ignored(*f.ignoredBy, s)) return false;
    return true;
}

// Expects a unit direction and does no Sync itself; Raycast does both first. On a miss, out and
// outSlot are left as they were.
bool Impl::RayClosest(const Vec3& o, const Vec3& d, float maxT, const RayFilter& f, RaycastHit& out,
                      ColliderSlot** outSlot) {
    RayWalk walk(*this, f, o, d, maxT, 0.f, false);
    WalkRay(broadphase, walk);
    if (!walk.best.slot) return false;
    out = MakeHit(o, d, 0.f, walk.best.t, walk.best.normal, *walk.best.slot);
    if (outSlot) *outSlot = walk.best.slot;
    return true;
}

// Collects by box, layer and body only. The mask may join the needs of several rays, as in
// StepWheels, so RayAgainst applies each ray's own filter afterwards.
void Impl::GatherCandidates(const btVector3& mn, const btVector3& mx, uint32_t mask,
                            const BodySlot* skip, std::vector<Candidate>& out) {
    struct Walk : btBroadphaseAabbCallback {
        uint32_t mask;
        const BodySlot* skip;
        std::vector<Candidate>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            if ((uint32_t(proxy->m_collisionFilterGroup) & mask) == 0) return true;
            ForEachCollider(proxy, [&](ColliderSlot& s, const btTransform& pose) {
                if (!skip || s.owner != skip) out->push_back({&s, pose});
            });
            return true;
        }
    } walk;
    walk.mask = mask;
    walk.skip = skip;
    walk.out = &out;
    // Clearing keeps the capacity, so a caller that reuses its vector avoids fresh allocations.
    out.clear();
    broadphase.aabbTest(mn, mx, walk);
}

// Gives the answer of RayClosest from a gathered list, with the same tie rule, and saves a tree
// walk per ray. The box given to GatherCandidates must cover the ray, or hits outside it are
// missed.
bool Impl::RayAgainst(const std::vector<Candidate>& candidates, const Vec3& o, const Vec3& d, float maxT,
                      const RayFilter& f, RaycastHit& out, ColliderSlot** outSlot) {
    ColliderSlot* best = nullptr;
    ShapeHit bestHit;
    for (const Candidate& c : candidates) {
        if (!Accepts(*c.slot, f)) continue;
        ShapeHit h;
        if (!RayCollider(*c.slot, c.pose, o, d, best ? bestHit.t : maxT, h)) continue;
        if (!best || h.t < bestHit.t || (h.t == bestHit.t && c.slot->id < best->id)) {
            best = c.slot;
            bestHit = h;
        }
    }
    if (!best) return false;
    out = MakeHit(o, d, 0.f, bestHit.t, bestHit.normal, *best);
    if (outSlot) *outSlot = best;
    return true;
}

// A radius of 0 turns the sweep into a plain ray test. The outputs are written only on a hit.
bool Impl::SweepClosest(const Vec3& o, float radius, const Vec3& d, float maxT, const RayFilter& f,
                        float& t, ColliderSlot** outSlot, Vec3* outNormal) {
    RayWalk walk(*this, f, o, d, maxT, radius, false);
    WalkRay(broadphase, walk);
    if (!walk.best.slot) return false;
    t = walk.best.t;
    if (outSlot) *outSlot = walk.best.slot;
    if (outNormal) *outNormal = walk.best.normal;
    return true;
}

}  // namespace physics_detail

// ---------------------------------------------------------------- PhysicsWorld queries

using physics_detail::Impl;

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                           float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vec3 d;
    if (!physics_detail::PrepareRay("Raycast", direction, maxDistance, d)) return false;
    // Runs after the argument check and before the walk, so a query that is refused costs no sync.
    impl_->Sync(false);
    Impl::RayFilter f;
    f.mask = layerMask;
    f.triggers = impl_->HitsTriggers(triggers);
    RaycastHit h;
    if (!impl_->RayClosest(origin, d, maxDistance, f, h)) return false;
    if (hit) *hit = h;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vec3 d;
    if (!physics_detail::PrepareRay("RaycastAll", direction, maxDistance, d)) return out;
    impl_->Sync(false);
    Impl::RayFilter f;
    f.mask = layerMask;
    f.triggers = impl_->HitsTriggers(triggers);
    // With all set, no box is pruned by an earlier hit, and each collider adds at most one entry.
    physics_detail::RayWalk walk(*impl_, f, origin, d, maxDistance, 0.f, true);
    physics_detail::WalkRay(impl_->broadphase, walk);
    // Hits arrive in tree order. Sorting by distance and then by id gives equal distances a fixed
    // order.
    std::sort(walk.hits.begin(), walk.hits.end(), [](const auto& a, const auto& b) {
        return a.t != b.t ? a.t < b.t : a.slot->id < b.slot->id;
    });
    out.reserve(walk.hits.size());
    for (auto& h : walk.hits) out.push_back(physics_detail::MakeHit(origin, d, 0.f, h.t, h.normal, *h.slot));
    return out;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vec3 d;
    if (!physics_detail::PrepareRay("SphereCast", direction, maxDistance, d)) return false;
    // Written as a negation so that a NaN radius is refused as well. Zero passes and behaves like
    // Raycast.
    if (!(radius >= 0)) {
        Debug::LogError("physics: SphereCast with a negative radius");
        return false;
    }
    impl_->Sync(false);
    Impl::RayFilter f;
    f.mask = layerMask;
    f.triggers = impl_->HitsTriggers(triggers);
    physics_detail::RayWalk walk(*impl_, f, origin, d, maxDistance, radius, false);
    physics_detail::WalkRay(impl_->broadphase, walk);
    if (!walk.best.slot) return false;
    if (hit) *hit = physics_detail::MakeHit(origin, d, radius, walk.best.t, walk.best.normal, *walk.best.slot);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    // One infinite or NaN component makes the sum non-finite, and opposite infinities add up to
    // NaN, so a single test covers all three.
    if (!(radius >= 0) || !std::isfinite(center.x + center.y + center.z)) {
        Debug::LogError("physics: OverlapSphere needs a finite centre and a radius >= 0");
        return out;
    }
    impl_->Sync(false);
    Impl::RayFilter f;
    f.mask = layerMask;
    f.triggers = impl_->HitsTriggers(triggers);
    struct Walk : btBroadphaseAabbCallback {
        Impl* impl;
        const Impl::RayFilter* filter;
        Vec3 c;
        float r;
        std::vector<std::pair<float, physics_detail::ColliderSlot*>> found;
        bool process(const btBroadphaseProxy* proxy) override {
            if ((uint32_t(proxy->m_collisionFilterGroup) & filter->mask) == 0) return true;
            physics_detail::ForEachCollider(proxy, [&](physics_detail::ColliderSlot& s, const btTransform& pose) {
                if (!impl->Accepts(s, *filter)) return;
                float dist = physics_detail::DistanceToCollider(s, pose, c, r);
                // Drops both the negative result of a mesh with nothing near and the colliders
                // that only the corners of the box reach.
                if (dist >= 0 && dist <= r) found.push_back({dist, &s});
            });
            return true;
        }
    } walk;
    walk.impl = impl_.get();
    walk.filter = &f;
    walk.c = center;
    walk.r = radius;
    btVector3 e(radius, radius, radius);
    impl_->broadphase.aabbTest(physics_detail::ToBt(center) - e, physics_detail::ToBt(center) + e, walk);
    // Nearest first; colliders that contain the centre have distance 0 and lead the list, ordered
    // by id.
    std::sort(walk.found.begin(), walk.found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->id < b.second->id;
    });
    out.reserve(walk.found.size());
    for (auto& [dist, s] : walk.found) out.push_back(s->collider);
    return out;
}

// ---------------------------------------------------------------- Physics::

Entity& RaycastHit::entity() const { return collider->entity(); }
// Needs a hit that a query filled in, since collider is dereferenced.
Node& RaycastHit::node() const { return collider->node(); }

namespace Physics {
namespace {
// Logs and returns null when no world is current. The wrappers below then fall back to a neutral
// answer such as no hit, an empty list or a default value.
PhysicsWorld* Current() {
    World* w = World::Current();
    if (!w) {
        Debug::LogError("physics: no world is current");
        return nullptr;
    }
    return &w->System<PhysicsWorld>();
}
}  // namespace

bool Raycast(const Vec3& o, const Vec3& d, RaycastHit& hit, float maxDistance, uint32_t mask,
             QueryTriggerInteraction t) {
    auto* pw = Current();
    return pw && pw->Raycast(o, d, &hit, maxDistance, mask, t);
}
bool Raycast(const Vec3& o, const Vec3& d, float maxDistance, uint32_t mask, QueryTriggerInteraction t) {
    auto* pw = Current();
    return pw && pw->Raycast(o, d, nullptr, maxDistance, mask, t);
}
std::vector<RaycastHit> RaycastAll(const Vec3& o, const Vec3& d, float maxDistance, uint32_t mask,
                                   QueryTriggerInteraction t) {
    auto* pw = Current();
    return pw ? pw->RaycastAll(o, d, maxDistance, mask, t) : std::vector<RaycastHit>{};
}
bool SphereCast(const Vec3& o, float radius, const Vec3& d, RaycastHit& hit, float maxDistance,
                uint32_t mask, QueryTriggerInteraction t) {
    auto* pw = Current();
    return pw && pw->SphereCast(o, radius, d, &hit, maxDistance, mask, t);
}
std::vector<Collider*> OverlapSphere(const Vec3& c, float radius, uint32_t mask, QueryTriggerInteraction t) {
    auto* pw = Current();
    return pw ? pw->OverlapSphere(c, radius, mask, t) : std::vector<Collider*>{};
}
// Builds and sorts the full list, so it costs as much as OverlapSphere itself.
bool CheckSphere(const Vec3& c, float radius, uint32_t mask, QueryTriggerInteraction t) {
    return !OverlapSphere(c, radius, mask, t).empty();
}
void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* pw = Current()) pw->IgnoreLayerCollision(a, b, ignore);
}
bool GetIgnoreLayerCollision(int a, int b) {
    auto* pw = Current();
    return pw && pw->GetIgnoreLayerCollision(a, b);
}
// Without a world, layers count as colliding with all others.
uint32_t GetLayerCollisionMask(int layer) {
    auto* pw = Current();
    return pw ? pw->LayerCollisionMask(layer) : kAllLayers;
}
// Goes through the collider's own world and not the current one, so it also works for a world that
// is not current.
void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    a.world().System<PhysicsWorld>().IgnoreCollision(a, b, ignore);
}
bool GetIgnoreCollision(const Collider& a, const Collider& b) {
    auto* pw = a.world().FindSystem<PhysicsWorld>();
    return pw && pw->GetIgnoreCollision(a, b);
}
Vec3 gravity() {
    auto* pw = Current();
    return pw ? pw->gravity() : Vec3{0, -9.81f, 0};
}
void SetGravity(const Vec3& g) {
    if (auto* pw = Current()) pw->SetGravity(g);
}
bool queriesHitTriggers() {
    auto* pw = Current();
    return !pw || pw->queriesHitTriggers;
}
void SetQueriesHitTriggers(bool hit) {
    if (auto* pw = Current()) pw->queriesHitTriggers = hit;
}
void SyncTransforms() {
    if (auto* pw = Current()) pw->SyncTransforms();
}
}  // namespace Physics

}  // namespace cr
