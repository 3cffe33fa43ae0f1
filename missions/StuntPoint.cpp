#include "missions/StuntPoint.h"

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "frontend/MAudioManager.h"
#include "missions/MOutOfTimeDialog.h"
#include "platform/physics/Collider.h"

namespace cr {

void StuntPoint::OnEnable() { MOutOfTimeDialog::OnMissionFailed.Add(this, &StuntPoint::OnMissionEnded); }

void StuntPoint::OnDisable() { MOutOfTimeDialog::OnMissionFailed.Remove(this, &StuntPoint::OnMissionEnded); }

void StuntPoint::OnMissionEnded() { Destroy(&entity()); }

void StuntPoint::OnTriggerEnter(Collider& other) {
    if (collected_ || !other.entity().CompareTag("Player")) return;
    MGameController* gc = MGameController::Instance;
    if (!gc || !(gc->isPlayerInCar || gc->isPlayerOnBike || gc->isPlayerFlying)) return;
    collected_ = true;
    if (MAudioManager* audio = MAudioManager::Instance) audio->PlayObjectCollectedAudio();
    MGameManager& game = MGameManager::Instance();
    ++game.stuntCapturePointCount;
    if (game.stuntCapturePointCount >= game.totalPointsToCapture) gc->MissionComplete();
    Destroy(&entity());
}

}  // namespace cr
