// The gameplay controller's hooks into the police, the super powers and the vehicle rockets.
// The super powers and the rockets belong to those subsystems; until they are part of the game
// those hooks are named operations that change nothing.
#include "core/MGameController.h"
#include "platform/log/Debug.h"
#include "police/MPoliceController.h"

namespace cr {

namespace {
// The police check: 10 s after the first kill of a series, the kills counted by then decide.
// Fewer than 3 are forgiven; more make the player wanted and start (or raise) the chase.
Task PoliceCheck(MGameController* gc) {
    gc->isPoliceTimerRunning = true;
    co_await Seconds(10);
    gc->isPoliceTimerRunning = false;
    if (gc->normalPeopleKilled < 3) {
        Debug::Log("----polce calling time out");
        gc->normalPeopleKilled = 0;
        co_return;
    }
    Debug::Log("=--------police is called-----");
    Entity* police = gc->policeController.get();
    MPoliceController* controller = police ? police->GetComponent<MPoliceController>() : nullptr;
    if (!controller) {
        Debug::LogError("police: the gameplay controller has no police controller to call");
        co_return;
    }
    controller->UpdateStars(WantedStarsForKills(gc->normalPeopleKilled));
    if (!police->activeInHierarchy()) police->SetActive(true);
}
}  // namespace

void MGameController::StartTimer() {
    Debug::Log("-----poilce call 1");
    normalPeopleKilled += 1;
    // A check cut short (the controller was switched off meanwhile) must not block the next.
    if (isPoliceTimerRunning && !IsTaskRunning("PoliceCheck")) isPoliceTimerRunning = false;
    if (!isPoliceTimerRunning) {
        Debug::Log("---- yes police checking");
        StartTask("PoliceCheck", PoliceCheck(this));
    }
}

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
