/*
 * Works the car's door from the seated figure's activation: OnEnable fires the door trigger and
 * schedules CloseDoor, which fires it again.
 */
#include "vehicles/CarDriver.h"

#include "frontend/MAudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Entity.h"

namespace cr {

namespace {
constexpr float kCloseDoorDelay = 1.f;
}  // namespace

void CarDriver::Awake() {
    anim = GetComponent<Animator>();
}

void CarDriver::OnEnable() {
    if (MAudioManager* audio = MAudioManager::Instance) audio->OpenCarDoorClip();
    // The figure must be parented to the car before it is shown, as EnableDisableVehicle does, or
    // the door animator is not found.
    Node* parent = node().parent();
    carAnim = parent ? parent->entity().GetComponent<Animator>() : nullptr;
    if (Animator* a = carAnim.get()) a->SetTrigger("OpenCloseDoor");
    Invoke("CloseDoor", kCloseDoorDelay, [this] { CloseDoor(); });
}

void CarDriver::CloseDoor() {
    if (MAudioManager* audio = MAudioManager::Instance) audio->CloseCarDoorClip();
    if (Animator* a = carAnim.get()) a->SetTrigger("OpenCloseDoor");
}

void CarDriver::OnDisable() {
    if (Animator* a = anim.get()) a->SetTrigger("CarExit");
}

}  // namespace cr
