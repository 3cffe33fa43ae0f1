/*
 * Reports a civilian's death to the game controller when the player caused it. The handlers are
 * registered while the component is enabled, and the reported flag they share limits this to one
 * report until a respawn or a new enabling clears it.
 */
#include "police/CivilianKillReporter.h"

#include "core/MGameController.h"
#include "platform/character/CharacterEvents.h"
#include "platform/scene/Entity.h"

namespace cr {

bool CivilianKillReporter::IsPlayerAttacker(const Entity* attacker) {
    // The walk goes upwards from the attacker, so a gun held by the player counts through its
    // parent. A null attacker skips the loop and gives false.
    for (const Node* n = attacker ? &attacker->node() : nullptr; n; n = n->parent()) {
        const Entity& e = n->entity();
        if (e.CompareTag("Player") || e.layer() == kPlayerVehicleLayer) return true;
    }
    return false;
}

void CivilianKillReporter::OnEnable() {
    reported = false;
    CharacterEvents::Register(&entity(), "OnDeath", this, &CivilianKillReporter::OnCivilianDeath);
    CharacterEvents::Register(&entity(), "OnRespawn", this,
                              &CivilianKillReporter::OnCivilianRespawn);
}

void CivilianKillReporter::OnDisable() {
    CharacterEvents::Unregister(&entity(), "OnDeath", this,
                                &CivilianKillReporter::OnCivilianDeath);
    CharacterEvents::Unregister(&entity(), "OnRespawn", this,
                                &CivilianKillReporter::OnCivilianRespawn);
}

void CivilianKillReporter::OnCivilianDeath(Vec3, Vec3, Entity* attacker) {
    if (reported || !IsPlayerAttacker(attacker)) return;
    MGameController* gc = MGameController::Instance;
    if (!gc) return;
    // Set only once a controller is found, so a death without one does not use up the report.
    reported = true;
    gc->StartTimer();
}

void CivilianKillReporter::OnCivilianRespawn() { reported = false; }

}  // namespace cr
