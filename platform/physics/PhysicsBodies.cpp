// Placing colliders (child of a body, own object, wheel) and building the Bullet bodies.
#include <algorithm>
#include <cmath>

#include "platform/log/Debug.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/Impl.h"
#include "platform/scene/Entity.h"
#include "platform/time/Time.h"

namespace cr::physics_detail {
namespace {

constexpr float kSleepLinear = 0.08f;   // m/s: slower than this for 2 s and a body sleeps
constexpr float kSleepAngular = 0.08f;  // rad/s

/// Bullet damps by (1 - d)^dt each step; our drag takes drag × dt of the speed off each step.
float BulletDamping(float drag) {
    // Solves (1 - d)^dt = 1 - drag × dt for d. If a step were 0.02 s, drag 5 keeps 0.9 of the
    // speed per step, and d = 1 - 0.9^50 ≈ 0.995. Once drag × dt reaches 1, keep is 0 and d is 1,
    // a full stop.
    const float dt = Clock::kFixedDeltaTime;
    float keep = std::max(0.f, 1.f - drag * dt);
    return std::clamp(1.f - std::pow(keep, 1.f / dt), 0.f, 1.f);
}

// Ids give an order that does not depend on when each collider was attached, so child indices and
// float sums come out the same every time.
template <class T>
void SortById(std::vector<T*>& v) {
    std::sort(v.begin(), v.end(), [](const T* a, const T* b) { return a->id < b->id; });
}

}  // namespace

// ---------------------------------------------------------------- poses

btTransform ColliderSlot::NodePose() const {
    const Node& n = node();
    return MakeTransform(n.TransformPoint(collider->center()), n.rotation());
}

// Where the simulation has the collider, as opposed to NodePose, which asks the scene. Without a
// body or an object of its own, the node is all there is.
btTransform ColliderSlot::SimPose() const {
    if (role == Role::Child) return owner->body->getWorldTransform() * rel;
    if (object) return object->getWorldTransform();
    return NodePose();
}

// Walks up from the node and compares with the path Resolve recorded. With collider C under B
// under body A, the chain is C, B and the walk must end on A. Without an owner it must run past
// the root to null. Recorded pointers are compared but not dereferenced.
bool ColliderSlot::ChainIntact() const {
    const Node* n = &node();
    for (const Node* c : chain) {
        if (n != c) return false;
        n = n->parent();
    }
    return n == (owner ? &owner->node() : nullptr);
}

// The body's origin is its centre of mass, not the node's position. The offset is rotated but not
// scaled by the node.
btTransform BodySlot::NodeFrame() const {
    const Node& n = node();
    Quat q = n.rotation();
    return MakeTransform(n.position() + q * com, q);
}

// Rotation freezes apply to the body's own axes, so w goes into body space and back. For a body
// rolled 90° about Z, its X axis lies along world Y: FreezeRotationX then turns a spin of (0, 3,
// 0) into zero.
btVector3 ProjectFrozenAngular(const btRigidBody& body, uint32_t constraints, const btVector3& w) {
    if (!(constraints & FreezeRotation)) return w;
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * w;
    if (constraints & FreezeRotationX) local.setX(0);
    if (constraints & FreezeRotationY) local.setY(0);
    if (constraints & FreezeRotationZ) local.setZ(0);
    return basis * local;
}

// Position freezes, unlike rotation freezes, act along world axes: 1 leaves an axis free, 0 stops
// it.
btVector3 LinearFactor(uint32_t constraints) {
    return btVector3(constraints & FreezePositionX ? 0.f : 1.f, constraints & FreezePositionY ? 0.f : 1.f,
                     constraints & FreezePositionZ ? 0.f : 1.f);
}

// ---------------------------------------------------------------- placement

BodySlot* Impl::FindOwner(const Collider& c) const {
    // The search starts at the collider's own node. A Rigidbody without a slot is passed over, so
    // a body further up can still become the owner.
    for (const Node* n = &c.node(); n; n = n->parent()) {
        Rigidbody* rb = n->entity().GetComponent<Rigidbody>();
        if (rb && rb->slot_) return rb->slot_;
    }
    return nullptr;
}

// Decides how a collider takes part: as a piece of a body's compound, as an object of its own, or
// as a wheel. Detach must run first, since it needs the old role and owner to undo the old
// placement.
void Impl::Resolve(ColliderSlot& s) {
    using K = Collider::Kind;
    Detach(s);
    s.chain.clear();
    s.layer = s.collider->entity().layer();
    s.exclude = s.collider->excludeLayers();
    s.poseVersion = s.node().poseVersion();
    if (!s.shapeValid) return;

    BodySlot* owner = nullptr;
    for (Node* n = &s.node(); n; n = n->parent()) {
        Rigidbody* rb = n->entity().GetComponent<Rigidbody>();
        if (rb && rb->slot_) {
            owner = rb->slot_;
            break;
        }
        // Holds the nodes below the owner, not the owner itself; ChainIntact relies on that.
        s.chain.push_back(n);
    }
    if (s.kind == K::Plane && owner) {
        // Grounds never move: keep watching the whole way up for re-parenting.
        for (Node* n = &owner->node(); n; n = n->parent()) s.chain.push_back(n);
        owner = nullptr;
    }
    if (s.kind == K::Mesh && owner && !owner->rb->isKinematic()) {
        Debug::LogError("physics: mesh collider on \"" + s.collider->entity().name +
                        "\" is below the moving body \"" + owner->rb->entity().name +
                        "\"; meshes serve static and kinematic things only, use primitives");
        s.chain.clear();
        return;
    }
    s.owner = owner;
    if (s.kind == K::Wheel) {
        s.role = Role::Wheel;
        if (owner) {
            owner->wheels.push_back(&s);
            SortById(owner->wheels);
            // Measured from the centre of mass, so it goes stale when that moves; RebuildBody
            // works it out again.
            s.rel = owner->NodeFrame().inverseTimes(s.NodePose());
        }
        return;
    }
    // Triggers and meshes stay out of the compound and follow the body as separate objects. The
    // new child is appended unsorted, with childIndex still -1, until RebuildBody sorts the list
    // and numbers it.
    if (owner && !s.trigger && s.kind != K::Mesh) {
        s.role = Role::Child;
        owner->children.push_back(&s);
        BodyChanged(*owner);
        return;
    }
    s.role = Role::Own;
    if (owner) {
        owner->followers.push_back(&s);
        SortById(owner->followers);
    }
    AddOwnObject(s);
}

// Undoes whatever Resolve set up for the current role. With role None it changes nothing that
// matters, so calling it twice does no harm.
void Impl::Detach(ColliderSlot& s) {
    switch (s.role) {
        case Role::Child:
            std::erase(s.owner->children, &s);
            BodyChanged(*s.owner);
            break;
        case Role::Own:
            RemoveOwnObject(s);
            if (s.owner) std::erase(s.owner->followers, &s);
            break;
        case Role::Wheel: {
            if (s.owner) std::erase(s.owner->wheels, &s);
            auto* w = static_cast<WheelCollider*>(s.collider);
            // A wheel without a placement must not go on reporting its last ground contact or
            // spin.
            w->grounded_ = false;
            w->compression_ = w->rpm_ = w->angularVelocity_ = 0;
            break;
        }
        case Role::None:
            break;
    }
    s.role = Role::None;
    s.owner = nullptr;
    s.childIndex = -1;
}

void Impl::AddOwnObject(ColliderSlot& s) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    o->setUserIndex(kColliderObject);
    o->setUserPointer(&s);
    int flags = o->getCollisionFlags();
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (s.owner) {
        // Bullet creates collision objects as static. A follower moves with its body, so it has to
        // be kinematic instead.
        flags &= ~btCollisionObject::CF_STATIC_OBJECT;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        const btTransform& bodyPose = s.owner->body->getWorldTransform();
        s.rel = bodyPose.inverseTimes(s.NodePose());
        o->setWorldTransform(bodyPose * s.rel);
    } else {
        o->setWorldTransform(s.NodePose());
    }
    o->setCollisionFlags(flags);
    uint32_t group = Physics::LayerBit(s.layer), mask = MaskOf(s);
    dynamics.addCollisionObject(o.get(), int(group), int(mask));
    // Bullet skips pairs in which both sides are inactive. A lone static object therefore sleeps,
    // and a follower starts out as awake as its body.
    o->forceActivationState(s.owner && s.owner->body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
    // Sleeping bodies where it appears take notice (a trigger switched on around them, a
    // wall put into a resting pile).
    if (btBroadphaseProxy* p = o->getBroadphaseHandle()) WakeAround(p->m_aabbMin, p->m_aabbMax);
    // The world already holds the raw pointer; moving the unique_ptr leaves the address unchanged.
    s.object = std::move(o);
    s.inBulletWorld = true;
}

// Waking comes before removal because WakeNeighbours reads its bounds from the broadphase proxy,
// which removal destroys.
void Impl::RemoveOwnObject(ColliderSlot& s) {
    if (!s.object) return;
    if (s.inBulletWorld) {
        WakeNeighbours(s.object.get());  // whatever rested on it must fall
        dynamics.removeCollisionObject(s.object.get());
    }
    s.object.reset();
    s.inBulletWorld = false;
}

// ---------------------------------------------------------------- bodies

void Impl::RebuildBody(BodySlot& b) {
    b.rebuild = false;
    // The body must leave the world, or AddBodyToWorld would return early and keep the old group
    // and mask.
    RemoveBodyFromWorld(b);
    Rigidbody& rb = *b.rb;
    SortById(b.children);
    SortById(b.followers);
    SortById(b.wheels);

    const Node& n = b.node();
    Vec3 np = n.position();
    Quat nq = n.rotation();
    if (rb.comSet_) {
        b.com = rb.com_;
    } else {
        // Volume-weighted centre of the solid colliders.
        float total = 0;
        Vec3 acc;
        for (ColliderSlot* c : b.children) {
            // The floor gives even a collider of zero volume some weight, so total is above zero
            // as soon as there is one child.
            float v = std::max(Volume(*c), 1e-6f);
            // Offsets are turned into the node's axes before weighting. Volumes 1 and 3 at x = 0
            // and x = 4 give (0 + 12) / 4 = 3.
            acc += (nq.Inverse() * (FromBt(c->NodePose().getOrigin()) - np)) * v;
            total += v;
        }
        b.com = total > 0 ? acc / total : Vec3{};
    }
    btTransform frame = MakeTransform(np + nq * b.com, nq);

    // Bullet's inner bounding tree is switched on only above eight children.
    auto compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderSlot* c = b.children[i];
        c->rel = frame.inverseTimes(c->NodePose());
        // Must equal the position in both the compound and b.children: SlotOfPoint uses Bullet's
        // child index to look up the collider.
        c->childIndex = int(i);
        c->poseVersion = c->node().poseVersion();
        compound->addChildShape(c->rel, c->shape.get());
    }
    for (ColliderSlot* w : b.wheels) {
        w->rel = frame.inverseTimes(w->NodePose());
        w->poseVersion = w->node().poseVersion();
    }
    btRigidBody* body = b.body.get();
    body->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                               : compound.get());
    // This frees the old compound, so the body must already point at the new shape.
    b.compound = std::move(compound);
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    // Needs the new shape and pose for inertia, bounds and frozen axes, and must precede
    // AddBodyToWorld, because addRigidBody reads the gravity and kinematic flags.
    ConfigureBody(b);
    AddBodyToWorld(b);
    PlaceFollowers(b);
    b.poseVersion = n.poseVersion();
}

void Impl::ConfigureBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    // Kept here so that the end of the method can put them back, less whatever the constraints or
    // kinematic mode rule out.
    btVector3 lin = body->getLinearVelocity(), ang = body->getAngularVelocity();
    bool kin = rb.isKinematic();
    uint32_t c = rb.constraints();
    // Read before setMassProps, which marks a body of zero mass as static. Writing these flags
    // back afterwards leaves a kinematic body kinematic only.
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kin) {
        body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setLinearFactor(btVector3(1, 1, 1));
    } else {
        float m = rb.mass();
        btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);
        if (!b.children.empty()) b.compound->calculateLocalInertia(m, inertia);
        // Bullet reads zero inertia as an axis that cannot turn; the floor keeps that for the
        // freezes below.
        for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], 1e-4f * m);
        body->setMassProps(m, inertia);
        // Frozen rotation: no inertia can turn the body about those of its own axes.
        btVector3 inv = body->getInvInertiaDiagLocal();
        if (c & FreezeRotationX) inv.setX(0);
        if (c & FreezeRotationY) inv.setY(0);
        if (c & FreezeRotationZ) inv.setZ(0);
        body->setInvInertiaDiagLocal(inv);
        body->setLinearFactor(LinearFactor(c));
        // The world-space tensor is cached, so it has to be recomputed after the inverse inertia
        // was edited.
        body->updateInertiaTensor();
    }
    body->setCollisionFlags(flags);
    int rf = body->getFlags();
    bool gravity = rb.useGravity() && !kin;
    // With the flag set, addRigidBody does not overwrite the body's gravity with the world's.
    if (gravity) rf &= ~BT_DISABLE_WORLD_GRAVITY;
    else rf |= BT_DISABLE_WORLD_GRAVITY;
    if (c & FreezeRotation) rf &= ~(BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                    BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body->setFlags(rf);
    body->setGravity(gravity ? dynamics.getGravity() : btVector3(0, 0, 0));
    body->setDamping(BulletDamping(rb.drag()), BulletDamping(rb.angularDrag()));
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // Continuous detection is ours (ClampFastBodies): Bullet's only serves convex shapes.
    b.ccdRadius = 0;
    if (rb.collisionDetectionMode() == CollisionDetectionMode::Continuous && !kin) {
        btVector3 mn, mx;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = (mx - mn) * 0.5f;
        // Based on the thinnest side: half extents of 0.5, 0.1 and 1 give 0.8 × 0.1 = 0.08 m. Very
        // thin shapes get at least 5 mm.
        b.ccdRadius = std::max(0.005f, 0.8f * std::min({ext.x(), ext.y(), ext.z()}));
    }
    if (kin) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body->setLinearVelocity(lin * LinearFactor(c));
        body->setAngularVelocity(ProjectFrozenAngular(*body, c, ang));
    }
    b.kinematic = kin;
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
}

// The filter is the union over all children, so it admits pairs that only some of them want.
// Without children both values are 0 and PairFilter rejects every pair.
void Impl::AddBodyToWorld(BodySlot& b) {
    if (b.inBulletWorld) return;
    uint32_t group = 0, mask = 0;
    for (ColliderSlot* c : b.children) {
        group |= Physics::LayerBit(c->layer);
        mask |= MaskOf(*c);
    }
    b.group = int(group);
    b.mask = int(mask);
    dynamics.addRigidBody(b.body.get(), b.group, b.mask);
    b.inBulletWorld = true;
}

void Impl::RemoveBodyFromWorld(BodySlot& b) {
    if (!b.inBulletWorld) return;
    WakeNeighbours(b.body.get());
    dynamics.removeRigidBody(b.body.get());
    b.inBulletWorld = false;
}

// Takes each follower's offset afresh from the scene, so the body must already stand at its final
// pose. The broadphase bounds are updated at once, not left at the old place.
void Impl::PlaceFollowers(BodySlot& b) {
    const btTransform& t = b.body->getWorldTransform();
    for (ColliderSlot* f : b.followers) {
        f->rel = t.inverseTimes(f->NodePose());
        f->object->setWorldTransform(t * f->rel);
        f->poseVersion = f->node().poseVersion();
        dynamics.updateSingleAabb(f->object.get());
    }
}

void Impl::RefreshFilter(btCollisionObject* o, int group, int mask) {
    btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr;
    if (!proxy) return;
    WakeNeighbours(o);
    // Written into the old proxy because refreshBroadphaseProxy copies group and mask from it into
    // the new one.
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    // A new proxy drops every pair (and contact) the old filter had let in.
    dynamics.refreshBroadphaseProxy(o);
}

void Impl::UpdateBodyFilter(BodySlot& b) {
    if (!b.inBulletWorld) return;
    uint32_t group = 0, mask = 0;
    for (ColliderSlot* c : b.children) {
        group |= Physics::LayerBit(c->layer);
        mask |= MaskOf(*c);
    }
    // An equal union keeps the proxy and its contacts. A change in one child's mask can be hidden
    // by the others, which is why IgnoreLayerCollision sets group to -1 first.
    if (int(group) == b.group && int(mask) == b.mask) return;
    b.group = int(group);
    b.mask = int(mask);
    RefreshFilter(b.body.get(), b.group, b.mask);
}

// Something without contact response holds nothing up, so a trigger wakes nobody here.
void Impl::WakeNeighbours(btCollisionObject* o) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (p && o->hasContactResponse()) WakeAround(p->m_aabbMin, p->m_aabbMax);
}

// Goes by bounding boxes alone, so bodies that are merely close wake too.
void Impl::WakeAround(const btVector3& mn, const btVector3& mx) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            // The user index tells what the user pointer is; lone colliders carry a ColliderSlot
            // there, and the cast below would be wrong for them.
            if (o->getUserIndex() == kBodyObject) {
                auto* b = static_cast<BodySlot*>(o->getUserPointer());
                if (!b->kinematic) b->body->activate(true);
            }
            return true;
        }
    } waker;
    broadphase.aabbTest(mn, mx, waker);
}

}  // namespace cr::physics_detail
