#pragma once
// What the physics world keeps for each collider and body it simulates.
//
// A solid collider that belongs to a body is a child shape of that body's compound. Every
// other collider has a Bullet object of its own: static when no body is above it, or a
// "follower" placed from its body after every step (triggers, and meshes under kinematic
// bodies: Bullet cannot mix contact and no-contact children in one object). A wheel has no
// shape at all; it is a ray the world casts every step.
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/Bullet.h"

namespace cr {
class Node;
}

namespace cr::physics_detail {

struct Impl;
struct BodySlot;
struct MeshShape;

enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

enum class Role : uint8_t {
    None,   // not placed (yet), or refused
    Child,  // a child shape of its owner's compound
    Own,    // its own Bullet object (static, or following its owner)
    Wheel,  // a ray cast for its owner
};

/// The exact sizes of a collider's shape, scale applied, for the queries.
struct ShapeDims {
    Vec3 half;               // box
    float radius = 0;        // sphere, capsule
    float halfSegment = 0;   // capsule: half the distance between the cap centres
    int axis = 1;            // capsule
    Vec3 meshScale{1, 1, 1};
};

/// One triangle mesh as Bullet sees it, shared by every collider that uses the same data.
struct MeshShape {
    std::shared_ptr<const TriangleMesh> data;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

struct ColliderSlot {
    Impl* impl = nullptr;
    Collider* collider = nullptr;
    uint32_t id = 0;
    Collider::Kind kind = Collider::Kind::Box;
    bool trigger = false;
    int layer = 0;
    uint32_t exclude = 0;  // the collider's excludeLayers, read when it is placed
    size_t index = 0;  // in Impl::colliders

    // Shape, rebuilt when sizes or the node's scale change.
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<MeshShape> mesh;
    ShapeDims dims;
    Vec3 builtScale{1, 1, 1};
    bool shapeDirty = true;
    bool shapeValid = false;

    // Place in the simulation.
    Role role = Role::None;
    BodySlot* owner = nullptr;
    int childIndex = -1;
    btTransform rel = btTransform::getIdentity();  // pose in the owner's body frame
    std::unique_ptr<btCollisionObject> object;      // Role::Own
    bool inBulletWorld = false;
    std::vector<Node*> chain;  // nodes from the collider's up to (not incl.) the owner's / root
    uint32_t poseVersion = 0;
    bool pendingResolve = false;
    int ignoreCount = 0;

    Node& node() const;
    /// World pose of the shape from the node: centre offset applied, scale not.
    btTransform NodePose() const;
    /// World pose of the shape as the simulation has it.
    btTransform SimPose() const;
    bool ChainIntact() const;
};

struct BodySlot {
    Impl* impl = nullptr;
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    size_t index = 0;  // in Impl::bodies

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> children;   // compound children, in childIndex order
    std::vector<ColliderSlot*> followers;  // own objects placed from this body
    std::vector<ColliderSlot*> wheels;
    Vec3 com;  // centre of mass in use, node-local axes
    uint32_t poseVersion = 0;
    bool rebuild = true;      // compound, mass or flags to redo
    bool inBulletWorld = false;
    bool kinematic = false;   // as Bullet has it now
    int group = 0, mask = 0;
    btVector3 preStepVelocity{0, 0, 0};
    btVector3 preStepOrigin{0, 0, 0};
    float ccdRadius = 0;  // > 0: swept between steps so it cannot tunnel

    Node& node() const;
    /// The body frame (centre of mass) that the node's current pose asks for.
    btTransform NodeFrame() const;
    bool dynamic() const { return !kinematic; }
};

inline Node& ColliderSlot::node() const { return collider->node(); }
inline Node& BodySlot::node() const { return rb->node(); }

}  // namespace cr::physics_detail
