/*
 * Each frame this copies the physics wheel's rolling angle and pose to the component and its
 * visible model. Awake fills in a missing collider reference, and the queries answer zero, false
 * or null without one.
 */
#include "platform/vehicle/CarWheel.h"

#include "platform/physics/WheelCollider.h"

namespace cr {

void CarWheel::Awake() {
    if (!wheelCollider) wheelCollider = entity().GetComponent<WheelCollider>();
}

WheelCollider* CarWheel::collider() const { return wheelCollider.get(); }

float CarWheel::rpm() const {
    WheelCollider* w = wheelCollider.get();
    return w ? w->rpm() : 0.f;
}

bool CarWheel::isGrounded() const {
    WheelCollider* w = wheelCollider.get();
    return w && w->inSimulation() && w->isGrounded();
}

void CarWheel::LateUpdate() {
    WheelCollider* w = wheelCollider.get();
    if (!w) return;
    wheelRotation = w->rotationAngle();
    Entity* model = wheelModel.get();
    // The angle above is already stored, so it refreshes even for a wheel with no model.
    if (!model || !w->inSimulation()) return;
    Vec3 p;
    Quat r;
    w->GetWorldPose(p, r);
    model->node().SetPositionAndRotation(p, r);
}

}  // namespace cr
