#include "traffic/RigidObject.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace cr {

namespace {
bool HitsProp(const Collision& c) {
    if (!c.collider) return false;
    auto hits = [](const Entity& e) { return e.tag == "Player" || e.tag == "TrafficCar"; };
    // The tag may sit on the collider's entity or on the body it belongs to.
    return hits(c.entity()) || (c.rigidbody && hits(c.rigidbody->entity()));
}
}  // namespace

void RigidObject::Awake() {
    rigid = GetComponent<Rigidbody>();
    Entity* home = world().CreateEntity(entity().name + " home");
    home->node().SetPositionAndRotation(node().position(), node().rotation());
    home->SetActive(false);
    go = home;
}

void RigidObject::OnEnable() {
    if (Rigidbody* r = rigid.get()) r->Sleep();
}

void RigidObject::OnCollisionEnter(const Collision& c) {
    if (!HitsProp(c)) return;
    // Every hit starts the countdown again.
    StopTask("ResetTransform");
    StartTask("ResetTransform", ResetTransform());
}

void RigidObject::OnDestroy() {
    if (Entity* home = go.get()) world().Destroy(home);
}

Task RigidObject::ResetTransform() {
    isRunning = true;
    co_await Seconds(kReturnAfter);
    isRunning = false;
    Rigidbody* r = rigid.get();
    if (r) {
        r->SetVelocity({});
        r->SetAngularVelocity({});
        r->Sleep();
    }
    if (Entity* home = go.get()) node().SetPositionAndRotation(home->node().position(), home->node().rotation());
    // Put down at home, it settles on the ground in one step; then it rests until hit.
    co_await NextPhysicsStep();
    if (Rigidbody* settled = rigid.get()) settled->Sleep();
}

}  // namespace cr
