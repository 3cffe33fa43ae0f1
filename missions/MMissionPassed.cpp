/*
 * Shows the reward banner, removes completion markers when a mission fails, and opens an end
 * dialog after a delay. The banner animates on opening, raises MissionPassedEvent, and after its
 * timer calls the dealers back and switches itself off. The marker ties its listening to its own
 * activity and hands a completed mission to the gameplay controller.
 */
#include "missions/MMissionPassed.h"

#include <string>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "frontend/MAudioManager.h"
#include "missions/MDeadDialog.h"
#include "missions/MDealers.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace cr {

Event MMissionPassed::MissionPassedEvent;

void MMissionPassed::OnEnable() {
    ui::Text* reward = rewardText.get();
    if (reward) reward->text = "$" + std::to_string(MGameManager::Instance().reward);
    // Fade and scaling both take 2 s, which leaves the finished banner standing for 1 s before it
    // closes at 3 s.
    if (ui::CanvasGroup* g = missionPassedText.get()) tween::Alpha(g, 1, 2);
    if (MAudioManager::Instance) MAudioManager::Instance->PlayMissionCompleteAudio();
    if (reward) tween::Scale(&reward->entity(), Vec3{1.5f, 1.5f, 1.5f}, 2);
    Invoke("DeActivateMe", kShowSeconds, [this] { DeActivateMe(); });
    // Raised last: the reward text is already written, so a listener that resets the shared state
    // cannot change it.
    MissionPassedEvent.Raise();
}

// Back to how the banner starts, so the next mission's banner runs the same.
void MMissionPassed::OnDisable() {
    if (ui::CanvasGroup* g = missionPassedText.get()) {
        // The tween has to be killed first, or it could go on writing over the alpha reset below.
        tween::Kill(&g->entity());
        g->alpha = 0;
    }
    if (ui::Text* reward = rewardText.get()) {
        tween::Kill(&reward->entity());
        reward->node().SetLocalScale({1, 1, 1});
    }
}

void MMissionPassed::DeActivateMe() {
    // A pass raises none of the three events the registry listens to, so the banner has to bring
    // the dealers back itself.
    if (MDealers::Instance) MDealers::Instance->ActivateDealers();
    entity().SetActive(false);
}

// ------------------------------------------------------------------ completion marker

void MMissionCompleteEvent::OnEnable() {
    if (MGameController* gc = MGameController::Instance) gc->InitScreenIndicator(&node());
    MOutOfTimeDialog::OnMissionFailed.Add(this, &MMissionCompleteEvent::DestroyMe);
    MDeadDialog::OnMissionFailed.Add(this, &MMissionCompleteEvent::DestroyMe);
    MPauseDialog::OnMissionRestart.Add(this, &MMissionCompleteEvent::DestroyMe);
}

void MMissionCompleteEvent::OnDisable() {
    MOutOfTimeDialog::OnMissionFailed.Remove(this, &MMissionCompleteEvent::DestroyMe);
    MDeadDialog::OnMissionFailed.Remove(this, &MMissionCompleteEvent::DestroyMe);
    MPauseDialog::OnMissionRestart.Remove(this, &MMissionCompleteEvent::DestroyMe);
}

void MMissionCompleteEvent::MissionDone() {
    if (MGameController* gc = MGameController::Instance) gc->MissionComplete();
}

void MMissionCompleteEvent::DestroyMe() { world().Destroy(&entity()); }

// ------------------------------------------------------------------ delayed opener

void EnableEndDialog::OnEnable() {
    // Invoke counts game time, so the 5 s stand still while the game is paused.
    Invoke("Active", 5, [this] { Active(); });
}

void EnableEndDialog::Active() {
    if (Entity* d = endDialog.get()) d->SetActive(true);
}

}  // namespace cr
