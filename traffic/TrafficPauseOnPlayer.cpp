/*
 * Pauses and disables the vehicle's lane AI when the player enters the trigger, and undoes both
 * when he leaves. Start must have found the AI first; without one the horn still sounds but
 * nothing is stopped.
 */
#include "traffic/TrafficPauseOnPlayer.h"

#include "frontend/MAudioManager.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Entity.h"

namespace cr {

void TrafficPauseOnPlayer::Start() {
    // On the vehicle, or on the carrier the lane AI moves with the vehicle on it.
    AiVehicle = GetComponent<TrafficCarAI>();
    if (!AiVehicle)
        if (Node* parent = node().parent())
            AiVehicle = parent->entity().GetComponent<TrafficCarAI>();
}

void TrafficPauseOnPlayer::OnTriggerEnter(Collider& other) {
    if (!other.entity().CompareTag("Player")) return;
    if (TrafficCarAI* ai = AiVehicle.get()) {
        ai->Pause();
        ai->SetEnabled(false);
    }
    if (MAudioManager* audio = MAudioManager::Instance) {
        if (isBike)
            audio->PlayBikeSound();
        else
            audio->PlayCarSound();
    }
}

void TrafficPauseOnPlayer::OnTriggerExit(Collider& other) {
    // `held` is read at the moment of leaving, so clearing it later does not by itself restart the
    // vehicle.
    if (!other.entity().CompareTag("Player") || held) return;
    if (TrafficCarAI* ai = AiVehicle.get()) {
        ai->Unpause();
        ai->SetEnabled(true);
    }
}

}  // namespace cr
