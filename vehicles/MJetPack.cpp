/*
 * Writes a debug line with the entity's name when a collider tagged "Player" enters the trigger.
 */
#include "vehicles/MJetPack.h"

#include "platform/log/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Entity.h"

namespace cr {

void MJetPack::OnTriggerEnter(Collider& other) {
    Entity& e = other.entity();
    if (e.CompareTag("Player")) Debug::Log("Player   " + e.name);
}

}  // namespace cr
