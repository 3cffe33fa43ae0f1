#include "missions/StuntPoint.h"

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "frontend/MAudioManager.h"
#include "missions/MOutOfTimeDialog.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace cr {

void StuntPoint::OnEnable() { MOutOfTimeDialog::OnMissionFailed.Add(this, &StuntPoint::OnMissionEnded); }

void StuntPoint::OnDisable() { MOutOfTimeDialog::OnMissionFailed.Remove(this, &StuntPoint::OnMissionEnded); }

void StuntPoint::OnMissionEnded() { Destroy(&entity()); }

namespace {
// The player's vehicle is tagged "Player" on its root, while some of its colliders sit on parts
// below it: a helicopter in flight touches with its hull and tail boom only. A part counts as
// the body it moves with.
bool IsPlayer(const Collider& other) {
    if (other.entity().CompareTag("Player")) return true;
    const Rigidbody* body = other.attachedRigidbody();
    return body && body->entity().CompareTag("Player");
}
}  // namespace

void StuntPoint::OnTriggerEnter(Collider& other) {
    if (collected_ || !IsPlayer(other)) return;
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
