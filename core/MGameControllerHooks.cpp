// The gameplay controller's hooks into the police, the super powers and the vehicle rockets.
// The kill report, the super powers and the rockets belong to those subsystems; until they are
// part of the game those hooks are named operations that change nothing.
#include "core/MGameController.h"
#include "platform/log/Debug.h"

namespace cr {

void MGameController::StartTimer() {}

void MGameController::ActivatePolice() {
    Debug::Log("Police Activate");
    if (Entity* e = policeSpawnPoint.get()) e->SetActive(true);
    onPoliceActivate.Raise();
}

void MGameController::DeActivatePolice() {
    if (Entity* e = policeSpawnPoint.get()) e->SetActive(false);
    Debug::Log("I AM DeActivate");
    onPoliceDActivate.Raise();
}

void MGameController::Busting(bool b) {
    isBusting = b;
    if (b) ActiveBusted();
}

void MGameController::ActiveBusted() {
    if (Entity* e = bustedObj.get()) e->SetActive(true);
}

void MGameController::perform(int num, float inputHoldTime) {}
void MGameController::SuperPowerEnd1() {}
void MGameController::CallExplosion() {}
void MGameController::UltiStartEffect() {}
void MGameController::UltiEndEffect() {}
void MGameController::SpawnLeftHandFireBall() {}
void MGameController::SpawnRightHandFireBall() {}
void MGameController::SpawnBigBang() {}
void MGameController::InitRedRocketMuzzle(Vec3 position, Quat rotation) {}
void MGameController::InitRedRocketHit(Vec3 position, Quat rotation) {}

}  // namespace cr
