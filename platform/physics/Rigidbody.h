#pragma once
// A body the physics world moves. Its shape is every collider on its entity and on the entities
// below it, down to the next Rigidbody. After each physics step the node follows the body; a
// node moved by game code moves the body with it (a dynamic body is teleported, a kinematic one
// is swept there and pushes what is in the way).
//
// Units: kg, m, s; angular velocities in radians per second, in world axes.
#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

namespace physics_detail {
struct BodySlot;
struct Impl;
}

enum class ForceMode : uint8_t {
    Force,           // N, spread over the next physics step, scaled by the mass
    Acceleration,    // m/s², spread over the next step, mass ignored
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, mass ignored
};

/// Constraints, or-ed together. Position freezes are along world axes; rotation freezes are
/// about the body's own axes (a bike frozen about z keeps its roll whatever its heading).
enum RigidbodyConstraints : uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

enum class CollisionDetectionMode : uint8_t {
    Discrete,
    /// Sweeps the body between steps so it cannot pass through thin walls (rockets, bullets).
    Continuous,
};

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float kg);  // clamped to at least 1e-4
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t c);
    /// Linear drag: velocity falls by drag × dt of itself each step (0 = none).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void SetCollisionDetectionMode(CollisionDetectionMode m);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);  // ignored while kinematic
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);  // ignored while kinematic

    /// Centre of mass in the node's local axes (world units, not scaled). Computed from the
    /// colliders' volumes until set; lower it for cars so they do not roll over.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    /// Velocity of a world point moving with the body.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    /// Puts the body to rest: it stops and stays until touched, pushed or woken.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    /// The body's pose, which is its node's world pose.
    Vec3 position() const;
    Quat rotation() const;
    /// Moves the node; for a kinematic body this is a sweep that pushes dynamic bodies.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    /// In the simulation right now (enabled and its entity active).
    bool inSimulation() const { return slot_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct physics_detail::Impl;
    friend class PhysicsWorld;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool comSet_ = false;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    uint32_t constraints_ = FreezeNone;
    Vec3 com_{};
    physics_detail::BodySlot* slot_ = nullptr;
};

}  // namespace cr
