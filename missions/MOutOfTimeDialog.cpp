/*
 * Offers more time or surrender once the clock is out. Opening schedules a pause after the fade; a
 * reward resets the clock and resumes, while CloseDialog resets the mission state and raises the
 * failure event. Both leave through Leave, which cancels a pending pause and closes later.
 */
#include "missions/MOutOfTimeDialog.h"

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/internal/DialogCommon.h"
#include "platform/ui/CanvasGroup.h"
#include "services/AdManager.h"

namespace cr {

Event MOutOfTimeDialog::OnMissionFailed;

namespace {
constexpr float kFade = 1.f;
// Runs 0.1 s longer than the fade, so the fade is complete before the game freezes or the dialog
// goes.
constexpr float kClose = 1.1f;
}  // namespace

void MOutOfTimeDialog::OnEnable() {
    dialogs::Fade(cGroup.get(), 1, kFade);
    Invoke("PauseGame", kClose, [this] { PauseGame(); });
    AdManager::RewardedAdDoneEvent.Add(this, &MOutOfTimeDialog::OnRewardedAdCompleted);
}

void MOutOfTimeDialog::OnDisable() {
    AdManager::RewardedAdDoneEvent.Remove(this, &MOutOfTimeDialog::OnRewardedAdCompleted);
}

void MOutOfTimeDialog::GetMoreTime() { dialogs::RequestRewarded(); }

void MOutOfTimeDialog::OnRewardedAdCompleted() {
    // The clock is set to 3:00 before play resumes.
    if (MGameController* gc = MGameController::Instance) gc->SetTime(3, 0);
    ResumeGame();
}

void MOutOfTimeDialog::ResumeGame() {
    // Time must run again before Leave, whose delayed close would never come due in a frozen game.
    dialogs::SetPlay(1, 1);
    Leave();
}

void MOutOfTimeDialog::CloseDialog() {
    dialogs::SetPlay(1, 1);
    MGameManager::Instance().ResetMe();
    Leave();
    OnMissionFailed.Raise();
}

void MOutOfTimeDialog::Restart() {
    CloseDialog();
    dialogs::LoadScene(*this, "OpenWorld");
}

void MOutOfTimeDialog::GoHome() {
    // This path bypasses Leave, so it has to cancel the pending pause itself.
    CancelInvoke("PauseGame");
    dialogs::SetPlay(1, 1);
    MGameManager::Instance().ResetMe();
    dialogs::LoadScene(*this, "MainMenu");
}

void MOutOfTimeDialog::PauseGame() { dialogs::SetPlay(0, 0); }

void MOutOfTimeDialog::DeActivateMe() { entity().SetActive(false); }

// Fades out and closes. A pause still due from the opening would freeze the game behind a
// closed dialog (its close is a game-time call), so it is called off.
void MOutOfTimeDialog::Leave() {
    CancelInvoke("PauseGame");
    dialogs::Fade(cGroup.get(), 0, kFade);
    Invoke("DeActivateMe", kClose, [this] { DeActivateMe(); });
}

}  // namespace cr
