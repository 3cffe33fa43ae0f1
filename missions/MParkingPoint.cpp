/*
 * Completes a stolen-car mission when the player's collider enters while he is in a vehicle, then
 * removes the point so that it counts only once.
 */
#include "missions/MParkingPoint.h"

#include "core/MGameController.h"
#include "missions/MDealers.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

namespace cr {

void MParkingPoint::OnTriggerEnter(Collider& other) {
    MGameController* gc = MGameController::Instance;
    if (!gc || !gc->isPlayerInCar || gc->currentActiveMisson != MCarStollenDealer::kKind) return;
    if (other.entity().tag != "Player") return;
    gc->MissionComplete();
    world().Destroy(&entity());
}

}  // namespace cr
