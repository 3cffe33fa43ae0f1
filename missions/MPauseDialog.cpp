#include "missions/MPauseDialog.h"

#include "core/MGameManager.h"
#include "missions/internal/DialogCommon.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/scene/World.h"

namespace cr {

Event MPauseDialog::OnMissionRestart;

namespace {
constexpr float kFade = 1.f;
constexpr float kClose = 1.1f;
}  // namespace

void MPauseDialog::OnEnable() {
    dialogs::Fade(cGroup.get(), 1, kFade);
    Invoke("PauseGame", kClose, [this] { PauseGame(); });
}

void MPauseDialog::PauseGame() {
    dialogs::SetPlay(0, 0);
    dialogs::RequestInterstitial();
}

void MPauseDialog::ResumeGam() {
    dialogs::SetPlay(1, 1);
    Leave();
}

void MPauseDialog::CloseDialog() {
    dialogs::SetPlay(1, 1);
    MGameManager::Instance().ResetMe();
    Leave();
    OnMissionRestart.Raise();
}

void MPauseDialog::Restart() {
    CloseDialog();
    dialogs::LoadScene(*this, world().sceneName());
}

void MPauseDialog::GoHome() {
    CancelInvoke("PauseGame");
    dialogs::SetPlay(1, 1);
    MGameManager::Instance().ResetMe();
    dialogs::LoadScene(*this, "MainMenu");
}

void MPauseDialog::DeActivateMe() { entity().SetActive(false); }

// Resumed within the first 1.1 s, the pause still due from the opening would stop game time
// with the dialog gone and its game-time close never coming: it is called off.
void MPauseDialog::Leave() {
    CancelInvoke("PauseGame");
    dialogs::Fade(cGroup.get(), 0, kFade);
    Invoke("DeActivateMe", kClose, [this] { DeActivateMe(); });
}

}  // namespace cr
