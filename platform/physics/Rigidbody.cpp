/*
 * Holds a body's settings and passes commands on to its Bullet body. Setters store the value in
 * the component and mark the slot for a rebuild, so settings also survive while there is no slot.
 * Velocity, force and sleep calls need the live body and go through Built, which applies pending
 * structure first and gives null outside the simulation. Pushes and velocity changes are dropped
 * for kinematic bodies, and moves go to the node, reaching Bullet with the next pose sync.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/log/Debug.h"
#include "platform/physics/internal/Impl.h"
#include "platform/scene/Entity.h"
#include "platform/time/Time.h"

namespace cr {

using namespace physics_detail;

Rigidbody::~Rigidbody() {
    // The slot is already gone if OnDisable ran or the physics world was destroyed first; this
    // covers the remaining case.
    if (slot_)
        if (auto* impl = ImplOf(*this)) impl->RemoveBody(*this);
}

void Rigidbody::OnEnable() { EnsureImpl(*this).AddBody(*this); }

void Rigidbody::OnDisable() {
    if (slot_)
        if (auto* impl = ImplOf(*this)) impl->RemoveBody(*this);
}

namespace {
/// Game code handing in a NaN or an infinity gets a log line, and nothing reaches Bullet.
bool Sane(const Rigidbody& rb, const Vec3& v, const char* what) {
    if (Finite(v)) return true;
    Debug::LogError(std::string("physics: ") + what + " on \"" + rb.entity().name +
                    "\" is not a number; ignored");
    return false;
}

// The Bullet body of a Rigidbody in the simulation, with pending structure built first.
btRigidBody* Built(const Rigidbody& rb, BodySlot* slot) {
    if (!slot) return nullptr;
    CR_PHYSICS_MAIN_THREAD();
    // Makes SetMass followed at once by AddForce use the new mass. Only structure is brought up to
    // date here; poses of moved nodes are not.
    if (slot->rebuild || slot->impl->structureDirty) slot->impl->SyncStructure();
    return rb.inSimulation() ? slot->body.get() : nullptr;
}
}  // namespace

void Rigidbody::SetMass(float kg) {
    // Bullet treats zero mass as a static object, so a small positive mass is the least allowed.
    // The comparison below sees the clamped value: SetMass(0) and then SetMass(-5) rebuild once.
    kg = std::max(kg, 1e-4f);
    if (kg == mass_) return;
    mass_ = kg;
    if (slot_) slot_->impl->BodyChanged(*slot_);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (slot_) {
        // Meshes below may follow a kinematic body but not a dynamic one: place them again.
        slot_->impl->BodyChanged(*slot_);
        slot_->impl->MarkSubtreeForResolve(node());
    }
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    if (slot_) slot_->impl->BodyChanged(*slot_);
}

void Rigidbody::SetConstraints(uint32_t c) {
    // Unknown bits are dropped before comparing, so they cannot cause a rebuild.
    c &= FreezeAll;
    if (c == constraints_) return;
    constraints_ = c;
    if (slot_) slot_->impl->BodyChanged(*slot_);
}

void Rigidbody::SetDrag(float d) {
    // With 0 as first argument, std::max turns a NaN into 0 as well as a negative value.
    drag_ = std::max(0.f, d);
    if (slot_) slot_->impl->BodyChanged(*slot_);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.f, d);
    if (slot_) slot_->impl->BodyChanged(*slot_);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
    if (m == ccd_) return;
    ccd_ = m;
    if (slot_) slot_->impl->BodyChanged(*slot_);
}

Vec3 Rigidbody::velocity() const {
    btRigidBody* b = Built(*this, slot_);
    return b ? FromBt(b->getLinearVelocity()) : Vec3{};
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!Sane(*this, v, "SetVelocity")) return;
    btRigidBody* b = Built(*this, slot_);
    if (!b || isKinematic_) return;
    // Multiplied axis by axis, so a velocity set by hand obeys the frozen axes too.
    b->setLinearVelocity(ToBt(v) * LinearFactor(constraints_));
    b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    btRigidBody* b = Built(*this, slot_);
    return b ? FromBt(b->getAngularVelocity()) : Vec3{};
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!Sane(*this, w, "SetAngularVelocity")) return;
    btRigidBody* b = Built(*this, slot_);
    if (!b || isKinematic_) return;
    b->setAngularVelocity(ProjectFrozenAngular(*b, constraints_, ToBt(w)));
    b->activate(true);
}

// A centre set by hand is returned as stored. Otherwise it is the one worked out for the slot,
// which needs the pending structure built first.
Vec3 Rigidbody::centerOfMass() const {
    if (comSet_ || !slot_) return com_;
    Built(*this, slot_);
    return slot_ ? slot_->com : com_;
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    com_ = local;
    // Tells a centre set to zero on purpose from one that was never set.
    comSet_ = true;
    if (slot_) slot_->impl->BodyChanged(*slot_);
}

void Rigidbody::ResetCenterOfMass() {
    comSet_ = false;
    com_ = {};
    if (slot_) slot_->impl->BodyChanged(*slot_);
}

// Rotation and position apply, scale does not: a node at (1, 0, 0) turned half round the Y axis
// with centre (0, 0, 1) gives (1, 0, -1).
Vec3 Rigidbody::worldCenterOfMass() const {
    return node().position() + node().rotation() * centerOfMass();
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    if (!Sane(*this, f, "AddForce")) return;
    btRigidBody* b = Built(*this, slot_);
    if (!b || isKinematic_) return;
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(v); break;
        // Bullet divides by mass, so the mass-free modes multiply by it first. For mass 2, an
        // acceleration of 10 becomes a force of 20, and a velocity change of 3 an impulse of 6.
        // Forces act during the next step, impulses change the velocity at once.
        case ForceMode::Acceleration: b->applyCentralForce(v * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(v * mass_); break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) {
    AddForce(node().rotation() * f, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    if (!Sane(*this, f, "AddForceAtPosition") || !Sane(*this, p, "AddForceAtPosition")) return;
    btRigidBody* b = Built(*this, slot_);
    if (!b || isKinematic_) return;
    // The arm is measured from the centre of mass, not the node. A force (0, 0, 10) applied 2
    // along X gives the torque (0, -20, 0).
    btVector3 v = ToBt(f), rel = ToBt(p) - b->getCenterOfMassPosition();
    // Scaled before the cross product, so in the mass-free modes the torque grows with mass too
    // and the body's inertia still counts, unlike in AddTorque.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) v *= mass_;
    // The whole push turns the body, also the part a frozen axis keeps from moving it.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        b->applyCentralForce(v);
        b->applyTorque(rel.cross(v));
    } else {
        b->applyCentralImpulse(v);
        b->applyTorqueImpulse(rel.cross(v));
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    if (!Sane(*this, t, "AddTorque")) return;
    btRigidBody* b = Built(*this, slot_);
    if (!b || isKinematic_) return;
    btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(v); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
        // Mass-free modes change the spin directly (over one step for Acceleration).
        case ForceMode::Acceleration:
            // The share of one fixed step is added immediately: with a step of 0.02, an
            // acceleration of 5 adds 0.1 to the spin, and angularVelocity shows it right after the
            // call.
            b->setAngularVelocity(ProjectFrozenAngular(
                *b, constraints_, b->getAngularVelocity() + v * Clock::kFixedDeltaTime));
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(ProjectFrozenAngular(*b, constraints_, b->getAngularVelocity() + v));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) {
    AddTorque(node().rotation() * t, mode);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
    btRigidBody* b = Built(*this, slot_);
    if (!b) return {};
    // Adds the part that comes from spin: turning at (0, 2, 0), a point 1 along X from the centre
    // of mass moves an extra (0, 0, -2).
    return FromBt(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

void Rigidbody::Sleep() {
    btRigidBody* b = Built(*this, slot_);
    if (!b) return;
    // Motion and collected forces are cleared so that the body does not carry on with them when it
    // wakes.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
    // Forced, because Bullet's plain setter leaves a body alone whose deactivation is disabled.
    b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Built(*this, slot_)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Built(*this, slot_);
    // A body outside the simulation counts as not sleeping.
    return b && !b->isActive();
}

Vec3 Rigidbody::position() const { return node().position(); }
Quat Rigidbody::rotation() const { return node().rotation(); }
// Only the node moves here. The next SyncPoses sweeps a kinematic body to the new place, up to its
// teleport distance, and sets a dynamic one there directly.
void Rigidbody::MovePosition(const Vec3& p) { node().SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { node().SetRotation(q); }

}  // namespace cr
