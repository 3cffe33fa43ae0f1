/*
 * Keeps a Bullet world and the scene's nodes in agreement. Components register slots, and later
 * changes only set flags such as shapeDirty, pendingResolve and rebuild; SyncStructure does the
 * work they ask for, and SyncPoses then copies moved nodes into Bullet by comparing pose versions.
 * A step syncs, pushes the wheels, simulates, pulls back fast bodies, writes the results to the
 * nodes and reports contacts last. The colliders and bodies vectors own the slots while components
 * hold raw pointers to them, so slot_ has to be cleared whenever a slot is destroyed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/log/Debug.h"
#include "platform/physics/internal/Impl.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace physics_detail {
namespace {

bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    // Compound against compound is walked one level at a time: decide at the children.
    if (s0->isCompound() || s1->isCompound()) return true;
    // A leaf shape carries its ColliderSlot as user pointer; a shape without one collides with
    // nothing here.
    auto* a = static_cast<const ColliderSlot*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderSlot*>(s1->getUserPointer());
    if (!a || !b) return false;
    return a->impl->ShouldCollide(*a, *b);
}

// Removes an item without shifting the rest: the last one moves into its place and takes over its
// index. Erasing index 1 of four puts the item from 3 at 1. Order is not kept, and item->index
// must match the real position on entry.
template <class T>
void SwapErase(std::vector<std::unique_ptr<T>>& v, T* item) {
    size_t i = item->index;
    if (i + 1 != v.size()) {
        std::swap(v[i], v.back());
        v[i]->index = i;
    }
    // The item is at the back by now in either case; this destroys it, so the caller's pointer is
    // dead afterwards.
    v.pop_back();
}

}  // namespace

Impl::Impl(PhysicsWorld& o)
    : owner(o),
      dispatcher(&config, this),
      dynamics(&dispatcher, &broadphase, &solver, &config) {
    // All bits set, so a new world starts with no layer pair switched off.
    for (auto& row : layerRows) row = ~0u;
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Static objects only move when game code moves them, and then we update them ourselves.
    dynamics.setForceUpdateAllAabbs(false);
    // Layers and ignored pairs are per collider, also inside a compound body.
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    // Both callbacks are globals of Bullet, shared by every world in the process. That is why the
    // function takes its Impl from the slots instead of remembering one.
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    // A moving thing's box in the broadphase reaches half its size ahead of it, so a car is
    // put back in the tree every few steps instead of every step (each time it looks for new
    // neighbours in the whole tree). The box only decides what is tested; contacts stay exact.
    broadphase.setVelocityPrediction(0.5f);
}

Impl::~Impl() {
    // Normally every component has left already; take out whatever is left before Bullet goes.
    for (auto& s : colliders) {
        if (s->object && s->inBulletWorld) dynamics.removeCollisionObject(s->object.get());
        // Components may outlive this object. With slot_ null, their own clean-up finds nothing to
        // remove and does not reach back into it.
        s->collider->slot_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inBulletWorld) dynamics.removeRigidBody(b->body.get());
        b->rb->slot_ = nullptr;
    }
}

// Returns null when the world has no PhysicsWorld, so callers have to check.
Impl* ImplOf(const Component& c) {
    auto* pw = c.world().FindSystem<PhysicsWorld>();
    return pw ? &pw->impl() : nullptr;
}

Impl& EnsureImpl(const Component& c) { return c.world().System<PhysicsWorld>().impl(); }

// ---------------------------------------------------------------- registration

ColliderSlot* Impl::AddCollider(Collider& c) {
    CR_PHYSICS_MAIN_THREAD();
    if (c.slot_) return c.slot_;
    auto owned = std::make_unique<ColliderSlot>();
    ColliderSlot* s = owned.get();
    s->impl = this;
    s->collider = &c;
    // The id lives in the component, so a collider switched off and on again keeps it and its
    // ignored pairs still match.
    if (!c.id_) c.id_ = nextColliderId++;
    s->id = c.id_;
    s->kind = c.kind();
    // A wheel is never a trigger, whatever its component says.
    s->trigger = c.isTrigger() && c.kind() != Collider::Kind::Wheel;
    s->layer = c.entity().layer();
    s->exclude = c.excludeLayers();
    s->index = colliders.size();
    // A key packs two collider ids, one in each 32-bit half: 0x0000000300000007 is the pair 3 and
    // 7. The count is taken again because the slot is new while the pairs may be older.
    for (uint64_t key : ignoredPairs)
        if (uint32_t(key >> 32) == s->id || uint32_t(key) == s->id) ++s->ignoreCount;
    colliders.push_back(std::move(owned));
    byId[s->id] = s;
    c.slot_ = s;
    QueueResolve(*s);
    return s;
}

// Takes a collider out in a fixed order: its pairs end while its slot still exists, then every
// list holding the raw pointer lets go of it, and only then is the slot destroyed. With quiet set,
// the pairs vanish without an exit and nothing is delivered.
void Impl::RemoveCollider(Collider& c, bool quiet) {
    CR_PHYSICS_MAIN_THREAD();
    ColliderSlot* s = c.slot_;
    if (!s) return;
    const Entity& e = c.entity();
    // A collider switched off on a live entity still hears its own exits; one whose entity
    // went away does not (its components are switching off around it).
    if (quiet) std::erase_if(pairs, [id = s->id](const PairState& p) { return p.a == id || p.b == id; });
    else EndPairsOf(*s, e.activeInHierarchy() && !e.destroyed());
    Detach(*s);
    RetireShape(*s);
    if (s->pendingResolve) std::erase(pendingResolve, s);
    byId.erase(s->id);
    c.slot_ = nullptr;
    SwapErase(colliders, s);
    // Delivered last, when the lists are whole again and no longer contain this slot.
    if (!quiet) Deliver();
}

// The shape is always rebuilt; the trigger flag is read again only when placement is set.
void Impl::ColliderChanged(ColliderSlot& s, bool placement) {
    s.shapeDirty = true;
    if (placement) s.trigger = s.collider->isTrigger() && s.kind != Collider::Kind::Wheel;
    QueueResolve(s);
}

// The flag keeps a slot in pendingResolve at most once. Flag and list must change together, since
// RemoveCollider searches the list only when the flag is set.
void Impl::QueueResolve(ColliderSlot& s) {
    if (!s.pendingResolve) {
        s.pendingResolve = true;
        pendingResolve.push_back(&s);
    }
    structureDirty = true;
}

BodySlot* Impl::AddBody(Rigidbody& rb) {
    CR_PHYSICS_MAIN_THREAD();
    if (rb.slot_) return rb.slot_;
    auto owned = std::make_unique<BodySlot>();
    BodySlot* b = owned.get();
    b->impl = this;
    b->rb = &rb;
    b->id = nextBodyId++;
    b->index = bodies.size();
    // Only a placeholder, with an empty shape and unit inertia, until RebuildBody runs. There is
    // no motion state, so poses travel solely through SyncPoses and WriteBack.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, &emptyShape,
                                                  btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyObject);
    b->body->setUserPointer(b);
    b->body->setWorldTransform(b->NodeFrame());
    bodies.push_back(std::move(owned));
    rb.slot_ = b;
    b->rebuild = true;
    structureDirty = true;
    // Colliders at or below this node may belong to the new body now, so they are all placed
    // again.
    MarkSubtreeForResolve(rb.node());
    return b;
}

void Impl::RemoveBody(Rigidbody& rb) {
    CR_PHYSICS_MAIN_THREAD();
    BodySlot* b = rb.slot_;
    if (!b) return;
    RemoveBodyFromWorld(*b);
    // Its colliders stay; they find their new place (static, or a body further up).
    auto placed = b->children;
    // The loop walks a copy of the three lists, so detaching a collider may change the body's own
    // lists meanwhile.
    placed.insert(placed.end(), b->followers.begin(), b->followers.end());
    placed.insert(placed.end(), b->wheels.begin(), b->wheels.end());
    for (ColliderSlot* s : placed) {
        Detach(*s);
        QueueResolve(*s);
    }
    rb.slot_ = nullptr;
    SwapErase(bodies, b);
}

// Only marks the body, so several setters in a row cost one rebuild.
void Impl::BodyChanged(BodySlot& b) {
    b.rebuild = true;
    structureDirty = true;
}

void Impl::MarkSubtreeForResolve(Node& root) {
    for (Collider* c : root.entity().GetComponentsInChildren<Collider>())
        if (c->slot_) QueueResolve(*c->slot_);
}

// ---------------------------------------------------------------- sync

void Impl::Sync(bool forcePoses) {
    CR_PHYSICS_MAIN_THREAD();
    SyncStructure();
    // Frame and step count make one key: frame 2 with 5 steps done gives 0x20005. Repeated
    // unforced calls with the same key skip the poses, so a node moved in between waits for a
    // forced sync, a new key or posesDirty.
    uint64_t key = owner.world().clock().frameCount() * 0x10000ull + steps;
    if (forcePoses || posesDirty || key != poseSyncFrame) {
        SyncPoses();
        poseSyncFrame = key;
        posesDirty = false;
        SyncStructure();  // re-parented colliders found while syncing poses
    }
}

void Impl::SyncStructure() {
    while (structureDirty) {
        // Cleared before the work, so that anything queued during this round brings another one.
        structureDirty = false;
        for (auto& s : colliders)
            if (s->shapeDirty) {
                BuildShape(*s);
                if (!s->pendingResolve) {  // a new shape means a new place in the world
                    // Queued by hand rather than through QueueResolve, which would set
                    // structureDirty and cost an extra round.
                    s->pendingResolve = true;
                    pendingResolve.push_back(s.get());
                }
            }
        // The list is taken out whole; a slot queued again during Resolve lands in the next
        // round's list.
        auto pending = std::move(pendingResolve);
        pendingResolve.clear();
        // Creation order, so that the same scene builds the same Bullet world every time.
        std::sort(pending.begin(), pending.end(),
                  [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
        for (ColliderSlot* s : pending) {
            s->pendingResolve = false;
            Resolve(*s);
        }
        // Bodies come after the colliders, because resolving decides which colliders a body has.
        for (auto& b : bodies)
            if (b->rebuild) RebuildBody(*b);
        posesDirty = true;
    }
    retiredShapes.clear();
}

void Impl::SyncPoses() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inBulletWorld) continue;
        uint32_t v = b.node().poseVersion();
        // WriteBack stores the version after its own writes, so a difference here means somebody
        // else moved the node.
        if (v == b.poseVersion) continue;
        b.poseVersion = v;
        Node& n = b.node();
        if (!Finite(n.position()) || !Finite(n.rotation())) {
            // Bad data from game code must not reach Bullet: the body stays, the node goes back.
            Debug::LogError("physics: \"" + b.rb->entity().name +
                            "\" was moved to a place that is not a number; it stays where it was");
            const btTransform& t = b.body->getWorldTransform();
            btQuaternion q = t.getRotation();
            // Bullet's origin is the centre of mass, the node's is not. With com (0, 0.5, 0), no
            // rotation and the body at height 2, the node goes back to height 1.5.
            n.SetPositionAndRotation(FromBt(t.getOrigin() - quatRotate(q, ToBt(b.com))), FromBt(q));
            b.poseVersion = n.poseVersion();
            continue;
        }
        btTransform frame = b.NodeFrame();
        btRigidBody* body = b.body.get();
        if (b.kinematic) {
            // Moved by game code: swept there (Bullet derives its velocity from the move), so it
            // pushes what it meets. A jump farther than a car could go in a step is a teleport.
            constexpr float kTeleport = 5.f;
            bool jump = (frame.getOrigin() - body->getWorldTransform().getOrigin()).length() > kTeleport;
            body->setWorldTransform(frame);
            // Bullet takes a kinematic body's velocity from the gap between these two transforms.
            // Closing the gap makes the jump happen with no velocity.
            if (jump) body->setInterpolationWorldTransform(frame);
        } else {
            body->setWorldTransform(frame);
            body->setInterpolationWorldTransform(frame);
        }
        body->activate(true);
        // Needed because Bullet was told not to refresh the boxes of inactive objects itself.
        dynamics.updateSingleAabb(body);
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderSlot& s = *colliders[i];
        if (s.role == Role::None) continue;
        // Compared on every pass, before the pose version, which says nothing about layers.
        int layer = s.collider->entity().layer();
        if (layer != s.layer) {
            s.layer = layer;
            CleanPairsOf(s);
            // A child has no broadphase entry of its own, so the filter of the whole body is
            // worked out again.
            if (s.role == Role::Child) UpdateBodyFilter(*s.owner);
            else if (s.role == Role::Own) RefreshFilter(s.object.get(), int(Physics::LayerBit(layer)), int(MaskOf(s)));
        }
        uint32_t v = s.node().poseVersion();
        if (v == s.poseVersion) continue;
        // Stored before the check below, so a bad pose is logged once per move and not on every
        // sync.
        s.poseVersion = v;
        if (!Finite(s.node().position()) || !Finite(s.node().rotation()) || !Finite(s.node().lossyScale())) {
            Debug::LogError("physics: collider on \"" + s.collider->entity().name +
                            "\" was moved to a place that is not a number; it stays where it was");
            continue;
        }
        if (!s.ChainIntact()) {
            QueueResolve(s);
            continue;
        }
        if (s.kind != Collider::Kind::Wheel) {
            Vec3 sc = s.node().lossyScale();
            // Mirroring does not count as a change: scale (-2, 1, 1) compares as (2, 1, 1).
            sc = {std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)};
            // Squared length: differences up to about 0.00001 are taken as rounding.
            if ((sc - s.builtScale).SqrLength() > 1e-10f) {
                s.shapeDirty = true;
                structureDirty = true;
                continue;
            }
        }
        switch (s.role) {
            case Role::Child: {
                btTransform rel = s.owner->NodeFrame().inverseTimes(s.NodePose());
                // A child carried along by its body keeps the same relative pose and stops here.
                // The limits are about 0.00001 in distance and a thousandth of a radian in angle;
                // fabs is there because q and -q are the same rotation.
                if ((rel.getOrigin() - s.rel.getOrigin()).length2() > 1e-10f ||
                    std::fabs(rel.getRotation().dot(s.rel.getRotation())) < 1.f - 1e-7f) {
                    s.rel = rel;
                    s.owner->compound->updateChildTransform(s.childIndex, rel, true);
                    dynamics.updateSingleAabb(s.owner->body.get());
                }
                break;
            }
            case Role::Own:
                if (s.owner) {
                    s.rel = s.owner->NodeFrame().inverseTimes(s.NodePose());
                    s.object->setWorldTransform(s.owner->body->getWorldTransform() * s.rel);
                } else {
                    btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
                    // Copied before the move, as updateSingleAabb overwrites the proxy. Both
                    // places are woken: what rested on the collider must notice it is gone, and
                    // what it now touches must react.
                    btVector3 oldMin = proxy->m_aabbMin, oldMax = proxy->m_aabbMax;
                    s.object->setWorldTransform(s.NodePose());
                    dynamics.updateSingleAabb(s.object.get());
                    WakeAround(oldMin, oldMax);
                    WakeAround(proxy->m_aabbMin, proxy->m_aabbMax);
                }
                dynamics.updateSingleAabb(s.object.get());
                break;
            case Role::Wheel:
                // A wheel has no Bullet object to move; only its place relative to the body is
                // kept.
                if (s.owner) s.rel = s.owner->NodeFrame().inverseTimes(s.NodePose());
                break;
            case Role::None:
                break;
        }
    }
}

// ---------------------------------------------------------------- the step

void Impl::Step(float dt) {
    CR_PHYSICS_MAIN_THREAD();
    // Forced, so nodes moved since an earlier sync in the same frame are included.
    Sync(true);
    StepWheels(dt);
    for (auto& b : bodies)
        if (b->inBulletWorld && !b->kinematic) {
            b->preStepVelocity = b->body->getLinearVelocity();
            b->preStepOrigin = b->body->getWorldTransform().getOrigin();
        }
    // Zero substeps makes Bullet simulate dt as one step, with no remainder carried over and no
    // interpolated poses.
    dynamics.stepSimulation(dt, 0);
    // Has to come before WriteBack, or the nodes would get the overshot positions.
    ClampFastBodies();
    // A kinematic body gets its velocity from Bullet during the step, so it can only be read
    // afterwards.
    for (auto& b : bodies)
        if (b->inBulletWorld && b->kinematic) b->preStepVelocity = b->body->getLinearVelocity();
    WriteBack();
    ++steps;
    ProcessContacts();
    Deliver();
}

// Sweeps a sphere along each fast body's path in this step and puts the body back at the first
// hit. With radius 0.5, a move of 3 and a hit at 1.2, the centre ends 1.2 along the path. The
// velocity is left alone.
void Impl::ClampFastBodies() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (b.ccdRadius <= 0 || !b.inBulletWorld || b.kinematic || !b.body->isActive()) continue;
        btTransform t = b.body->getWorldTransform();
        Vec3 from = FromBt(b.preStepOrigin), to = FromBt(t.getOrigin());
        float len = (to - from).Length();
        // As ccdRadius is above zero here, this also keeps the division below from meeting a zero
        // length.
        if (len < b.ccdRadius) continue;  // moved less than its own size: the contacts catch it
        Vec3 dir = (to - from) / len;
        RayFilter f;
        f.mask = uint32_t(b.mask);
        f.triggers = false;
        f.skipBody = &b;
        // Ignored pairs belong to single colliders, so they are passed on only when the body has
        // exactly one child.
        f.ignoredBy = b.children.size() == 1 ? b.children[0] : nullptr;
        float hitT = 0;
        ColliderSlot* met = nullptr;
        Vec3 normal;
        if (!SweepClosest(from, b.ccdRadius, dir, len, f, hitT, &met, &normal)) continue;
        // Stop at the first touch; the next step's contact does the rest.
        const Vec3 centre = from + dir * hitT;
        t.setOrigin(ToBt(centre));
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        // The touch point lies one radius from the centre, against the normal: centre (0, 0.5, 0),
        // radius 0.5 and an upward normal give (0, 0, 0).
        if (met && !b.children.empty()) sweptTouches.push_back({b.children[0], met, centre - normal * b.ccdRadius, normal});
    }
}

void Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inBulletWorld) continue;
        btRigidBody* body = b.body.get();
        bool active = body->isActive();
        // A kinematic body is skipped because its node is the source of its pose, not the result.
        if (!b.kinematic && active) {
            const btTransform& t = body->getWorldTransform();
            btQuaternion q = t.getRotation();
            btVector3 p = t.getOrigin() - quatRotate(q, ToBt(b.com));
            Node& n = b.node();
            n.SetPositionAndRotation(FromBt(p), FromBt(q));
            b.poseVersion = n.poseVersion();
            // Moving the body's node moves these nodes too. Taking their new versions keeps the
            // next SyncPoses from treating that as a move by game code.
            for (ColliderSlot* c : b.children) c->poseVersion = c->node().poseVersion();
            for (ColliderSlot* c : b.wheels) c->poseVersion = c->node().poseVersion();
            for (ColliderSlot* c : b.followers) c->poseVersion = c->node().poseVersion();
            // Queries after the step see the bodies where they are now.
            dynamics.updateSingleAabb(body);
        }
        for (ColliderSlot* c : b.followers) {
            btCollisionObject* o = c->object.get();
            if (!b.kinematic && active) {
                o->setWorldTransform(body->getWorldTransform() * c->rel);
                dynamics.updateSingleAabb(o);
            }
            // A follower is a separate Bullet object, so it has to be given its body's sleep state
            // by hand.
            int want = active ? ACTIVE_TAG : ISLAND_SLEEPING;
            if (o->getActivationState() != want) o->forceActivationState(want);
        }
    }
}

}  // namespace physics_detail

// ---------------------------------------------------------------- PhysicsWorld

using physics_detail::Impl;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }
void PhysicsWorld::Simulate(float dt) { impl_->Step(dt); }

Vec3 PhysicsWorld::gravity() const { return physics_detail::FromBt(impl_->dynamics.getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& g) {
    CR_PHYSICS_MAIN_THREAD();
    impl_->dynamics.setGravity(physics_detail::ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->inBulletWorld && !b->kinematic && b->rb->useGravity()) b->body->activate(true);
}

// Forced, so it also picks up nodes moved since the last sync of this frame.
void PhysicsWorld::SyncTransforms() { impl_->Sync(true); }

// Counts what is built at this moment without syncing first; a body just added shows up only after
// the next sync.
PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    for (auto& b : impl_->bodies)
        if (b->inBulletWorld) {
            ++s.bodies;
            if (!b->body->isActive()) ++s.sleepingBodies;
        }
    for (auto& c : impl_->colliders)
        if (c->role != physics_detail::Role::None) ++s.colliders;
    s.touchingPairs = int(impl_->pairs.size());
    s.steps = impl_->steps;
    return s;
}

}  // namespace cr
