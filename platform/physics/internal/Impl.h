#pragma once
// The physics world's private state: the Bullet world, the slots of everything simulated, the
// layer matrix, ignored pairs, the contact pairs of the last step and the callback queue.
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/Geometry.h"
#include "platform/physics/internal/Slots.h"

namespace cr::physics_detail {

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

/// Keeps out of Bullet's pair cache the pairs that could never touch: besides layers, two
/// solid things nothing can push (static, kinematic: a kinematic body changing kind is put in
/// the world again, so its pairs are looked at afresh). A city of parked and carried things
/// would otherwise hold thousands of pairs that every step walks and throws away.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// Bullet's dispatcher, told which object pairs are worth a narrow-phase test.
class Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, Impl* impl)
        : btCollisionDispatcher(config), impl_(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    Impl* impl_;
};

/// A touching pair after a step (or an ended one being reported).
struct PairState {
    uint64_t key = 0;
    uint32_t a = 0, b = 0;  // collider ids, a < b
    bool trigger = false;
};

/// One callback to make, to one side of a pair.
struct PendingEvent {
    enum Type : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };
    Type type = CollisionEnter;
    Ref<Collider> self, other;
    Ref<Rigidbody> selfBody;  // the receiving side's body (its entity hears it too)
    Ref<Rigidbody> otherBody;
    std::vector<ContactPoint> contacts;
    Vec3 normal, relativeVelocity, impulse;
};

struct Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    PairFilter pairFilter;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    btEmptyShape emptyShape;

    uint32_t layerRows[32];
    std::set<uint64_t> ignoredPairs;
    uint32_t nextColliderId = 1, nextBodyId = 1;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::unordered_map<uint32_t, ColliderSlot*> byId;
    std::vector<ColliderSlot*> pendingResolve;
    // Shapes replaced or left behind, kept until the bodies using them have been rebuilt.
    std::vector<std::pair<std::unique_ptr<btCollisionShape>, std::shared_ptr<MeshShape>>> retiredShapes;
    std::map<const TriangleMesh*, std::weak_ptr<MeshShape>> meshCache;
    bool structureDirty = false;
    bool posesDirty = true;
    uint64_t poseSyncFrame = ~0ull;
    uint64_t steps = 0;

    std::vector<PairState> pairs;  // touching after the last step, sorted by key
    std::deque<PendingEvent> events;
    bool draining = false;

    // --- registration (PhysicsWorld.cpp) ---
    ColliderSlot* AddCollider(Collider& c);
    /// Takes a collider out; `quiet` skips the exit callbacks (the collider is being deleted).
    void RemoveCollider(Collider& c, bool quiet = false);
    void ForgetIgnores(const Collider& c);
    void ColliderChanged(ColliderSlot& s, bool placement);
    BodySlot* AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(BodySlot& b);
    void MarkSubtreeForResolve(Node& root);
    void QueueResolve(ColliderSlot& s);

    // --- keeping Bullet in step with the scene (PhysicsWorld.cpp, PhysicsBodies.cpp) ---
    /// Structure first (new, removed, re-parented things), then poses once per frame (or
    /// always, with force).
    void Sync(bool forcePoses);
    void SyncStructure();
    void SyncPoses();
    void Resolve(ColliderSlot& s);
    void Detach(ColliderSlot& s);
    void AddOwnObject(ColliderSlot& s);
    void RemoveOwnObject(ColliderSlot& s);
    void RebuildBody(BodySlot& b);
    void ConfigureBody(BodySlot& b);
    void AddBodyToWorld(BodySlot& b);
    void RemoveBodyFromWorld(BodySlot& b);
    void PlaceFollowers(BodySlot& b);
    void RefreshFilter(btCollisionObject* o, int group, int mask);
    void UpdateBodyFilter(BodySlot& b);
    /// Wakes the bodies in a box (a static collider moved there or away from there).
    void WakeAround(const btVector3& mn, const btVector3& mx);
    /// Wakes the bodies around a solid object that goes away or stops touching things.
    void WakeNeighbours(btCollisionObject* o);
    BodySlot* FindOwner(const Collider& c) const;

    // --- shapes (PhysicsShapes.cpp) ---
    void BuildShape(ColliderSlot& s);
    std::shared_ptr<MeshShape> MeshFor(const std::shared_ptr<const TriangleMesh>& data);
    void RetireShape(ColliderSlot& s);
    float Volume(const ColliderSlot& s) const;

    // --- the step (PhysicsWorld.cpp, PhysicsWheels.cpp) ---
    void Step(float dt);
    void StepWheels(float dt);
    void WriteBack();
    /// Fast bodies asked to be swept: stopped where they first met something during the step.
    void ClampFastBodies();
    /// A fast body stopped at its first touch in this step: the touch is a contact of this step
    /// (read by ProcessContacts), even when the body then slides off along a slanted surface
    /// and Bullet's manifold has dropped the point by the time contacts are read.
    struct SweptTouch {
        ColliderSlot* self;   // the fast body's collider
        ColliderSlot* other;  // what it met
        Vec3 point;           // on the other's surface
        Vec3 normal;          // from the other toward the fast body
    };
    std::vector<SweptTouch> sweptTouches;

    // --- filtering and contacts (PhysicsContacts.cpp) ---
    uint32_t Row(int layer) const { return layerRows[layer & 31]; }
    bool LayersCollide(int a, int b) const { return (Row(a) >> (b & 31)) & 1u; }
    /// The layers a collider may touch: its layer's row less its own exclusions.
    uint32_t MaskOf(const ColliderSlot& s) const { return Row(s.layer) & ~s.exclude; }
    bool ShouldCollide(const ColliderSlot& a, const ColliderSlot& b) const;
    bool Ignored(const ColliderSlot& a, const ColliderSlot& b) const;
    void CleanPairsOf(btCollisionObject* o);
    void CleanPairsOf(ColliderSlot& s);
    void ProcessContacts();
    void EndPairsOf(ColliderSlot& s, bool ownSideHears);
    void Deliver();
    ColliderSlot* SlotOfPoint(const btCollisionObject* o, int childIndex) const;

    // --- queries (PhysicsQueries.cpp) ---
    struct RayFilter {
        uint32_t mask = ~0u;
        bool triggers = true;
        const BodySlot* skipBody = nullptr;      // a wheel's own car
        const ColliderSlot* ignoredBy = nullptr; // skip colliders ignored with this one
        bool layerRowOnly = false;
    };
    /// A collider a batch of short rays may meet, where it stands.
    struct Candidate {
        ColliderSlot* slot;
        btTransform pose;
    };
    /// One broadphase walk for several rays in the same box (a car's four wheels).
    void GatherCandidates(const btVector3& mn, const btVector3& mx, uint32_t mask, const BodySlot* skip,
                          std::vector<Candidate>& out);
    bool RayAgainst(const std::vector<Candidate>& candidates, const Vec3& o, const Vec3& d, float maxT,
                    const RayFilter& f, RaycastHit& out, ColliderSlot** outSlot);
    bool RayClosest(const Vec3& o, const Vec3& d, float maxT, const RayFilter& f, RaycastHit& out,
                    ColliderSlot** outSlot = nullptr);
    /// Closest sphere sweep; `t` is how far the centre travels before it touches.
    bool SweepClosest(const Vec3& o, float radius, const Vec3& d, float maxT, const RayFilter& f, float& t,
                      ColliderSlot** outSlot = nullptr, Vec3* outNormal = nullptr);
    bool Accepts(const ColliderSlot& s, const RayFilter& f) const;
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers);
    }
};

/// Angular velocity with the parts about frozen body axes taken out.
btVector3 ProjectFrozenAngular(const btRigidBody& body, uint32_t constraints, const btVector3& w);
btVector3 LinearFactor(uint32_t constraints);

inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// Finds the impl of a component's world, or null when that world has no physics yet.
Impl* ImplOf(const Component& c);
/// The impl of a component's world, created on first use.
Impl& EnsureImpl(const Component& c);

}  // namespace cr::physics_detail
