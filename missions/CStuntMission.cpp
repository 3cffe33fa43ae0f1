#include "missions/CStuntMission.h"

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/MDeadDialog.h"
#include "missions/MDealers.h"
#include "missions/MMissionPassed.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "missions/MTimer.h"
#include "platform/log/Debug.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace cr {
namespace {

Entity* StatementBox(MGameController& gc) {
    ui::Text* text = gc.dialogText.get();
    Node* parent = text ? text->node().parent() : nullptr;
    return parent ? &parent->entity() : nullptr;
}

}  // namespace

void CStuntMission::OnEnable() {
    MGameController* gc = MGameController::Instance;
    MGameManager& game = MGameManager::Instance();
    game.reward = reward;
    if (gc) gc->SetTime(minutes, seconds);
    game.totalPointsToCapture = totalPointsToCapture;
    if (gc) {
        if (Entity* box = StatementBox(*gc)) box->SetActive(true);
        if (ui::Text* text = gc->dialogText.get()) text->text.clear();
        if (ui::Button* skip = gc->skipButton.get()) {
            // Hidden until the briefing has run two seconds, each time a briefing starts.
            skip->entity().SetActive(false);
            skip->onClick.Add(this, &CStuntMission::SkipIntro);
        }
    }
    Invoke("ActivateSkipButton", 2.f, [this] { ActivateSkipButton(); });
    briefing_ = true;
    index = 0;
    ShowStatement(index);
    index = 1;
    StartTask("UpdateMissionStatment", UpdateMissionStatment());
    SpawnCapturePoints();
    MOutOfTimeDialog::OnMissionFailed.Add(this, &CStuntMission::OnMissionEnded);
    MMissionPassed::MissionPassedEvent.Add(this, &CStuntMission::OnMissionEnded);
    MDeadDialog::OnMissionFailed.Add(this, &CStuntMission::OnMissionEnded);
    MPauseDialog::OnMissionRestart.Add(this, &CStuntMission::OnMissionEnded);
}

void CStuntMission::OnDisable() {
    if (MGameController* gc = MGameController::Instance)
        if (ui::Button* skip = gc->skipButton.get()) skip->onClick.Remove(this, &CStuntMission::SkipIntro);
    MOutOfTimeDialog::OnMissionFailed.Remove(this, &CStuntMission::OnMissionEnded);
    MMissionPassed::MissionPassedEvent.Remove(this, &CStuntMission::OnMissionEnded);
    MDeadDialog::OnMissionFailed.Remove(this, &CStuntMission::OnMissionEnded);
    MPauseDialog::OnMissionRestart.Remove(this, &CStuntMission::OnMissionEnded);
}

void CStuntMission::ShowStatement(int i) {
    MGameController* gc = MGameController::Instance;
    ui::Text* text = gc ? gc->dialogText.get() : nullptr;
    if (!text) return;
    text->text.clear();
    if (i >= 0 && i < static_cast<int>(missionStatment.size())) text->text = missionStatment[i];
}

// Every line stays `delay` seconds; after the last one the player gets the controls back.
Task CStuntMission::UpdateMissionStatment() {
    for (;;) {
        co_await Seconds(delay);
        if (index >= static_cast<int>(missionStatment.size())) break;
        ShowStatement(index);
        ++index;
    }
    EndIntro();
}

void CStuntMission::EndIntro() {
    briefing_ = false;
    if (MDealers* dealers = MDealers::Instance) dealers->DeActivateDealers();
    MGameController* gc = MGameController::Instance;
    if (!gc) return;
    if (Entity* box = StatementBox(*gc)) box->SetActive(false);
    gc->DisableOrEnablePlayer(true);
}

void CStuntMission::SkipIntro() {
    StopAllTasks();
    EndIntro();
}

void CStuntMission::ActivateSkipButton() {
    if (MGameController* gc = MGameController::Instance)
        if (ui::Button* skip = gc->skipButton.get()) skip->entity().SetActive(true);
}

void CStuntMission::SpawnCapturePoints() {
    spawned_.clear();
    for (size_t i = 0; i < capturePointSpawnPoint.size(); ++i) {
        Node* at = capturePointSpawnPoint[i].get();
        const Template* t = i < capturePointTemplate.size() ? capturePointTemplate[i] : nullptr;
        if (!at || !t) {
            Debug::LogError("missions: " + entity().name + " has no capture point template or place " +
                            std::to_string(i));
            continue;
        }
        if (Entity* e = Instantiate(t, at->position(), at->rotation())) spawned_.emplace_back(e);
    }
    if (static_cast<int>(spawned_.size()) < totalPointsToCapture)
        Debug::LogWarning("missions: " + entity().name + " places " + std::to_string(spawned_.size()) +
                          " capture points of the " + std::to_string(totalPointsToCapture) + " it asks for");
}

// However the mission ends, what it started goes with it:
// - the points it placed: one left standing after a pass (more placed than needed), a death or
//   the pause menu would still count on the reset shared counters and pass a mission nobody is
//   playing;
// - the clock: given up from the dead dialog or the pause menu it would run on and open the
//   out-of-time dialog over free play (a pass or a time-out has stopped it already);
// - a briefing still on screen (the pause menu, a death): the player gets his controls and
//   camera back, without hiding the dealers the failure has just brought back.
void CStuntMission::OnMissionEnded() {
    for (auto& p : spawned_)
        if (Entity* e = p.get()) Destroy(e);
    spawned_.clear();
    if (MGameController* gc = MGameController::Instance) {
        if (MTimer* t = gc->timer.get()) t->entity().SetActive(false);
        if (briefing_) {
            if (Entity* box = StatementBox(*gc)) box->SetActive(false);
            if (Entity* cam = gc->objectCamera.get()) cam->SetActive(false);
            gc->DisableOrEnablePlayer(true);
        }
    }
    briefing_ = false;
    entity().SetActive(false);
}

}  // namespace cr
