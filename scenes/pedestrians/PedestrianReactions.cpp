/*
 * Ties a walker's health events to its reactions: while enabled it listens on its own entity,
 * passes damage on to the PedestrianController, and on death pauses the lane AI and schedules its
 * own deactivation.
 */
#include "scenes/pedestrians/PedestrianReactions.h"

#include "frontend/MAudioManager.h"
#include "platform/character/CharacterEvents.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/scene/Entity.h"
#include "traffic/PedestrianController.h"

namespace cr {

void PedestrianReactions::OnEnable() {
    // A Leave still pending from an earlier life would switch off a walker that has just been put
    // back into use.
    CancelInvoke("Leave");
    CharacterEvents::Register(&entity(), "OnHealthDamage", this, &PedestrianReactions::Hurt);
    CharacterEvents::Register(&entity(), "OnDeath", this, &PedestrianReactions::Died);
}

void PedestrianReactions::OnDisable() {
    CharacterEvents::Unregister(&entity(), "OnHealthDamage", this, &PedestrianReactions::Hurt);
    CharacterEvents::Unregister(&entity(), "OnDeath", this, &PedestrianReactions::Died);
}

void PedestrianReactions::Hurt() {
    if (auto* p = GetComponent<PedestrianController>()) p->IAmHit();
}

void PedestrianReactions::Died() {
    if (MAudioManager* audio = MAudioManager::Instance) {
        if (male)
            audio->PlayMenDieAudio();
        else
            audio->PlayWomenDieAudio();
    }
    if (auto* ai = GetComponent<TrafficCarAI>()) ai->Pause();
    Invoke("Leave", bodyStaysFor, [this] { entity().SetActive(false); });
}

}  // namespace cr
