/*
 * Handles what happens after the player dies. Opening fades the dialog in, subscribes to the
 * rewarded-ad event and mutes the sound; after a death in the air a still camera also replaces the
 * flight camera. A reward leads through ReviveAfterReward to Revive, while CloseDialog resets the
 * shared mission state, raises the failure event and respawns the player. Both routes restore
 * play, start the same delayed closing task and use BackFromTheAir to undo the camera swap.
 */
#include "missions/MDeadDialog.h"

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/internal/DialogCommon.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/character/Health.h"
#include "platform/flight/FlightCamera.h"
#include "platform/physics/Rigidbody.h"
#include "services/AdManager.h"

namespace cr {

Event MDeadDialog::OnMissionFailed;

void MDeadDialog::OnEnable() {
    dialogs::Fade(cGroup.get(), 1, 1);
    AdManager::RewardedAdDoneEvent.Add(this, &MDeadDialog::OnRewardedAdCompleted);
    PauseGame();
    MGameController* gc = MGameController::Instance;
    // A death on the ground needs no camera swap, so everything common to both cases has to come
    // before this return.
    if (!gc || !gc->isPlayerFlying) return;
    // Died in the air: a still camera stands where the flight camera was.
    if (FlightCamera* fc = gc->droneCamera.get()) {
        fc->distance = 0;
        fc->height = 0;
        if (Entity* dummy = DummyCamera.get()) dummy->node().SetPosition(fc->node().position());
        fc->entity().SetActive(false);
    }
    if (Entity* dummy = DummyCamera.get()) dummy->SetActive(true);
}

void MDeadDialog::OnDisable() {
    // The reward event is shared with the out-of-time dialog; left subscribed, this one would also
    // revive on a reward earned there.
    AdManager::RewardedAdDoneEvent.Remove(this, &MDeadDialog::OnRewardedAdCompleted);
}

void MDeadDialog::RefillHealth() { dialogs::RequestRewarded(); }

void MDeadDialog::OnRewardedAdCompleted() { StartTask("Revive", ReviveAfterReward()); }

Task MDeadDialog::ReviveAfterReward() {
    // The dialog goes off 1.5 s after the reward: 1 s here, then 0.5 s in Closing.
    co_await RealSeconds(kReviveDelay);
    Revive();
}

void MDeadDialog::Revive() {
    // Comes before the checks, so the dialog closes even when there is no controller or player to
    // revive.
    ResumeGame();
    MGameController* gc = MGameController::Instance;
    if (!gc || !gc->player) return;
    BackFromTheAir(*gc);
    if (auto* health = gc->player.entity()->GetComponent<Health>()) health->Reset();
}

void MDeadDialog::BackFromTheAir(MGameController& gc) {
    // Does nothing after a death on the ground, which lets both callers call it unconditionally.
    if (!gc.isPlayerFlying || !gc.player) return;
    if (Node* holder = gc.player->parent()) {
        holder->entity().SetActive(true);
        if (auto* body = holder->entity().GetComponent<Rigidbody>()) body->SetKinematic(false);
        holder->SetParent(nullptr, true);
    }
    if (FlightCamera* fc = gc.droneCamera.get()) fc->entity().SetActive(true);
    if (Entity* dummy = DummyCamera.get()) dummy->SetActive(false);
}

void MDeadDialog::ResumeGame() {
    dialogs::SetPlay(1, 1);
    StartClosing();
}

void MDeadDialog::DeActivateMe() { StartClosing(); }

void MDeadDialog::CloseDialog() {
    dialogs::SetPlay(1, 1);
    MGameManager::Instance().ResetMe();
    StartClosing();
    OnMissionFailed.Raise();
    // Giving up is no way out of the game: the player starts again where he came into the
    // city, at full health, instead of standing dead behind his controls.
    if (MGameController* gc = MGameController::Instance) {
        BackFromTheAir(*gc);
        gc->Respawn();
    }
}

void MDeadDialog::Restart() {
    CloseDialog();
    dialogs::LoadScene(*this, "OpenWorld");
}

// Unlike CloseDialog, this raises no failure event and respawns nobody, as the main menu is loaded
// next.
void MDeadDialog::GoHome() {
    dialogs::SetPlay(1, 1);
    MGameManager::Instance().ResetMe();
    dialogs::LoadScene(*this, "MainMenu");
}

// Time keeps running behind this dialog; only the sound goes.
void MDeadDialog::PauseGame() {
    dialogs::RequestInterstitial();
    dialogs::SetPlay(1, 0);
}

void MDeadDialog::StartClosing() { StartTask("Closing", Closing()); }

Task MDeadDialog::Closing() {
    co_await RealSeconds(kCloseDelay);
    entity().SetActive(false);
}

}  // namespace cr
