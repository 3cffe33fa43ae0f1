#pragma once
// The physics of one world: a Bullet world stepped at the fixed step on the main thread,
// with the bodies, colliders and wheels of the world's entities, the layer matrix, per-pair
// ignores, contact and trigger callbacks and the queries behind Physics::. Get it with
// world.System<PhysicsWorld>(); the components find it themselves.
//
// Each step: bring bodies up to date with nodes moved by game code, push the wheels, step,
// move the nodes of the bodies that moved, then report contacts and triggers that began,
// stayed (triggers) or ended. The same inputs give the same results run after run.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace cr {

namespace physics_detail {
struct Impl;
}

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    World& world() const { return world_; }

    void FixedStep(float dt) override;
    /// Steps the physics alone (benchmarks and tools); the frame loop calls FixedStep.
    void Simulate(float dt);

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    bool queriesHitTriggers = true;

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    uint32_t LayerCollisionMask(int layer) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance, uint32_t layerMask,
                                       QueryTriggerInteraction triggers);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                    float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                         QueryTriggerInteraction triggers);
    void SyncTransforms();

    struct Stats {
        int bodies = 0;           // rigid bodies in the simulation
        int sleepingBodies = 0;
        int colliders = 0;        // colliders in the simulation (wheels included)
        int touchingPairs = 0;    // contact and trigger pairs touching after the last step
        uint64_t steps = 0;
    };
    Stats stats() const;

    physics_detail::Impl& impl() { return *impl_; }

private:
    World& world_;
    std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace cr
