#pragma once
// Colliders: the shapes the physics world knows an entity by. A collider on an entity with a
// Rigidbody, or below one in the tree (down to the next Rigidbody), is part of that body and
// moves with it; a collider with no body above it is static. A trigger collider pushes nothing:
// it reports OnTriggerEnter/Stay/Exit instead of contacts.
//
// The layer of a collider is its entity's layer, read again whenever it changes. Disabling a
// collider, deactivating its entity or destroying it takes it out of the simulation at once;
// pairs it was touching then report their exit to the side that is still there (and, when only
// the collider was switched off, to its own entity too), before the call returns.
//
// Callbacks go to the enabled components of the collider's entity and of its body's entity.
// Contacts need a moving (non-kinematic) body on one side; triggers a body of any kind.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/Bounds.h"
#include "platform/scene/Component.h"

namespace cr {

class Entity;
class Node;
class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
struct Impl;
}

/// One point where two colliders touch.
struct ContactPoint {
    Vec3 point;               // world position, on the surface of the other collider
    Vec3 normal;              // unit, pointing from the other collider toward this one
    float separation = 0;     // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter/Exit hands to each side. Pointers are valid during the callback; keep
/// a Ref<> to anything you hold on to.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, or null
    Collider* thisCollider = nullptr;  // our collider of the pair
    std::vector<ContactPoint> contacts;  // empty on exit
    Vec3 normal;                       // mean contact normal, from the other toward us
    /// Velocity of the other body minus ours, taken before the physics step in which the
    /// contact began (after the step the two have already stopped each other).
    Vec3 relativeVelocity;
    /// Total impulse the contact gave our side during that step (N·s).
    Vec3 impulse;

    Entity& entity() const;  // the other collider's entity
    Node& node() const;
    size_t contactCount() const { return contacts.size(); }
};

class Collider : public Component {
public:
    enum class Kind : uint8_t { Box, Sphere, Capsule, Plane, Mesh, Wheel };

    ~Collider() override;

    Kind kind() const { return kind_; }

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    /// Layers this collider never touches (contacts and triggers), beside what the layer
    /// matrix already keeps apart; queries still find it. A bit per layer, 0 by default.
    uint32_t excludeLayers() const { return excludeLayers_; }
    void SetExcludeLayers(uint32_t layers);

    /// Offset of the shape from the node, in the node's local frame (scaled with it).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);

    /// The Rigidbody this collider moves with (on its entity or the nearest ancestor), or null.
    Rigidbody* attachedRigidbody() const;

    /// The world box the collider covers at the node's current pose.
    Bounds bounds() const;

    /// Creation-order number within the world; breaks ties in query results. 0 until the
    /// collider first joins the simulation.
    uint32_t id() const { return id_; }

    /// In the simulation right now (enabled, entity active, shape valid).
    bool inSimulation() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(Kind kind) : kind_(kind) {}
    /// Size fields changed: the shape is rebuilt before the next step or query.
    void ShapeChanged();
    /// The shape's box in the node's local frame, unscaled, centre offset included.
    virtual Bounds LocalBounds() const = 0;

private:
    friend struct physics_detail::Impl;
    friend class PhysicsWorld;
    Kind kind_;
    bool isTrigger_ = false;
    uint32_t excludeLayers_ = 0;
    Vec3 center_{};
    uint32_t id_ = 0;
    physics_detail::ColliderSlot* slot_ = nullptr;
};

}  // namespace cr
