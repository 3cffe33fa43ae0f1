// The gameplay controller's hooks into the police, the super powers and the vehicle rockets.
// The super powers and the rockets belong to those subsystems; a hook whose subsystem is not
// part of the game yet is a named operation that changes nothing.
#include "core/MGameController.h"
#include "combat/RocketPools.h"
#include "combat/SuperPowers.h"
#include "platform/audio/AudioSource.h"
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

// The super powers live with the combat code; these are the controller's names for them.
void MGameController::perform(int num, float inputHoldTime) { superpowers::perform(*this, num, inputHoldTime); }
void MGameController::SuperPowerEnd1() { superpowers::SuperPowerEnd1(*this); }
void MGameController::CallExplosion() { superpowers::CallExplosion(*this); }
void MGameController::UltiStartEffect() { superpowers::UltiStartEffect(*this); }
void MGameController::UltiEndEffect() { superpowers::UltiEndEffect(*this); }
void MGameController::SpawnLeftHandFireBall() { superpowers::SpawnLeftHandFireBall(*this); }
void MGameController::SpawnRightHandFireBall() { superpowers::SpawnRightHandFireBall(*this); }
void MGameController::SpawnBigBang() { superpowers::SpawnBigBang(*this); }
void MGameController::InitRedRocketMuzzle(Vec3 position, Quat rotation) {
    rockets::TakeOrCreate(muzzleObjectPool.get(), redRocketMuzzleTemplate, position, rotation, "launch effect");
}
void MGameController::InitRedRocketHit(Vec3 position, Quat rotation) {
    rockets::TakeOrCreate(hitObjectPool.get(), redRocketHitTemplate, position, rotation, "hit effect");
    if (AudioSource* s = hitFXAudioSource.get()) s->Play();
}

}  // namespace cr
