/*
 * Turns messages into direct calls: OnMessage compares the name with the known ones and runs the
 * matching method, which calls the controller if there is one. A name that matches none is
 * ignored.
 */
#include "combat/UltiHandler.h"

#include "core/MGameController.h"
#include "platform/flight/Effects.h"

namespace cr {

void UltiHandler::UltiStartEffect() {
    if (auto* gc = MGameController::Instance) gc->UltiStartEffect();
}
void UltiHandler::UltiEndEffect() {
    if (auto* gc = MGameController::Instance) gc->UltiEndEffect();
}
void UltiHandler::SpawnLeftHandFireBall() {
    if (auto* gc = MGameController::Instance) gc->SpawnLeftHandFireBall();
}
void UltiHandler::SpawnRightHandFireBall() {
    if (auto* gc = MGameController::Instance) gc->SpawnRightHandFireBall();
}
void UltiHandler::SpawnBigBang() {
    // Comes before the controller is looked up, so the effect plays 0.2 above the avatar's node
    // even when there is no controller.
    effects::Play(EffectKind::Ulti, node().position() + Vec3::Up() * 0.2f);
    if (auto* gc = MGameController::Instance) gc->SpawnBigBang();
}

void UltiHandler::OnMessage(const Message& m) {
    if (m.name == "UltiStartEffect") UltiStartEffect();
    else if (m.name == "UltiEndEffect") UltiEndEffect();
    else if (m.name == "SpawnLeftHandFireBall") SpawnLeftHandFireBall();
    else if (m.name == "SpawnRightHandFireBall") SpawnRightHandFireBall();
    else if (m.name == "SpawnBigBang") SpawnBigBang();
}

}  // namespace cr
