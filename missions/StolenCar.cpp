#include "missions/StolenCar.h"

#include "core/MGameController.h"
#include "missions/MDealers.h"
#include "missions/MDeadDialog.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "platform/character/DriveAbility.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/scene/World.h"

namespace cr {

// Not on the mission-passed event: the car the player delivered stays his.
void StolenCar::OnEnable() {
    MOutOfTimeDialog::OnMissionFailed.Add(this, &StolenCar::OnMissionEnded);
    MDeadDialog::OnMissionFailed.Add(this, &StolenCar::OnMissionEnded);
    MPauseDialog::OnMissionRestart.Add(this, &StolenCar::OnMissionEnded);
}

void StolenCar::OnDisable() {
    MOutOfTimeDialog::OnMissionFailed.Remove(this, &StolenCar::OnMissionEnded);
    MDeadDialog::OnMissionFailed.Remove(this, &StolenCar::OnMissionEnded);
    MPauseDialog::OnMissionRestart.Remove(this, &StolenCar::OnMissionEnded);
}

void StolenCar::OnMessage(const Message& m) {
    if (m.name == "UpdateStolenCar") UpdateStolenCar();
}

void StolenCar::UpdateStolenCar() {
    if (auto* mark = GetComponent<MinimapMarker>()) mark->Remove();
    if (MCarStollenDealer* dealer = MCarStollenDealer::Instance) dealer->UpdateMissionProgress();
}

void StolenCar::OnMissionEnded() {
    // The player still in the car gets out first, the way a ride ends: a car taken away from
    // under him would leave him on foot with the driving controls, tagged as a driver.
    if (MGameController* gc = MGameController::Instance)
        if (DriveAbilityBase* ride = DriveAbilities::Current(gc->player.entity()); ride && ride->vehicle() == &entity())
            ride->StopRide();
    // A car built as the body under its template's otherwise empty root goes with that root.
    Entity* car = &entity();
    if (Node* parent = node().parent()) {
        Entity& holder = parent->entity();
        if (holder.name.ends_with("(Clone)") && parent->childCount() == 1 && holder.components().empty())
            car = &holder;
    }
    world().Destroy(car);
}

}  // namespace cr
