#include "missions/OKMission.h"

#include "combat/MEnemyAI.h"
#include "combat/MTargetEnemeyAI.h"
#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/MDeadDialog.h"
#include "missions/MDealers.h"
#include "missions/MMissionPassed.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace cr {
namespace {

constexpr const char* kOfficersKind = "MOfficersDealer";

Entity* StatementBox(MGameController& gc) {
    ui::Text* text = gc.dialogText.get();
    Node* parent = text ? text->node().parent() : nullptr;
    return parent ? &parent->entity() : nullptr;
}

}  // namespace

void OKMission::OnEnable() {
    MGameController* gc = MGameController::Instance;
    MGameManager::Instance().reward = reward;
    if (gc) {
        if (Entity* box = StatementBox(*gc)) box->SetActive(true);
        if (ui::Text* text = gc->dialogText.get()) text->text.clear();
        if (ui::Button* skip = gc->skipButton.get()) {
            // Hidden until the briefing has run two seconds, each time a briefing starts.
            skip->entity().SetActive(false);
            skip->onClick.Add(this, &OKMission::SkipIntro);
        }
    }
    Invoke("ActivateSkipButton", 2.f, [this] { ActivateSkipButton(); });
    briefing_ = true;
    index = 0;
    ShowStatement(index);
    index = 1;
    StartTask("UpdateMissionStatment", UpdateMissionStatment());
    SpawnEnemies();
    // Unlike the other missions the clock starts once the targets are out.
    if (gc) gc->SetTime(minutes, seconds);
    MOutOfTimeDialog::OnMissionFailed.Add(this, &OKMission::OnMissionEnded);
    MMissionPassed::MissionPassedEvent.Add(this, &OKMission::OnMissionEnded);
    MDeadDialog::OnMissionFailed.Add(this, &OKMission::OnMissionEnded);
    MPauseDialog::OnMissionRestart.Add(this, &OKMission::OnMissionEnded);
}

void OKMission::OnDisable() {
    if (MGameController* gc = MGameController::Instance)
        if (ui::Button* skip = gc->skipButton.get()) skip->onClick.Remove(this, &OKMission::SkipIntro);
    MOutOfTimeDialog::OnMissionFailed.Remove(this, &OKMission::OnMissionEnded);
    MMissionPassed::MissionPassedEvent.Remove(this, &OKMission::OnMissionEnded);
    MDeadDialog::OnMissionFailed.Remove(this, &OKMission::OnMissionEnded);
    MPauseDialog::OnMissionRestart.Remove(this, &OKMission::OnMissionEnded);
}

void OKMission::ShowStatement(int i) {
    MGameController* gc = MGameController::Instance;
    ui::Text* text = gc ? gc->dialogText.get() : nullptr;
    if (!text) return;
    text->text.clear();
    if (i >= 0 && i < static_cast<int>(missionStatment.size())) text->text = missionStatment[i];
}

// Every line stays `delay` seconds; after the last one the player gets the controls back.
Task OKMission::UpdateMissionStatment() {
    for (;;) {
        co_await Seconds(delay);
        if (index >= static_cast<int>(missionStatment.size())) break;
        ShowStatement(index);
        ++index;
    }
    EndIntro();
}

void OKMission::EndIntro() {
    briefing_ = false;
    if (MDealers* dealers = MDealers::Instance) dealers->DeActivateDealers();
    MGameController* gc = MGameController::Instance;
    if (!gc) return;
    if (Entity* box = StatementBox(*gc)) box->SetActive(false);
    gc->DisableOrEnablePlayer(true);
}

void OKMission::SkipIntro() {
    if (!briefing_) return;
    StopTask("UpdateMissionStatment");
    EndIntro();
}

void OKMission::ActivateSkipButton() {
    if (MGameController* gc = MGameController::Instance)
        if (ui::Button* skip = gc->skipButton.get()) skip->entity().SetActive(true);
}

void OKMission::SpawnEnemies() {
    spawned_.clear();
    MGameController* gc = MGameController::Instance;
    MGameManager& game = MGameManager::Instance();
    for (size_t i = 0; i < enemies.size(); ++i) {
        const Template* t = enemies[i];
        Node* at = i < spawnPoints.size() ? spawnPoints[i].get() : nullptr;
        if (!t || !at) {
            Debug::LogError("missions: " + entity().name + " has no target template or spawn point " +
                            std::to_string(i));
            continue;
        }
        Entity* target = Instantiate(t, at->position(), at->rotation());
        if (!target) continue;
        spawned_.emplace_back(target);
        if (isGangsterSquad) {
            if (auto* mark = target->GetComponentInChildren<MinimapMarker>(true)) {
                mark->SetActive(true);
                mark->Show();
            }
            game.MissionType = kOfficersKind;
            game.TotalGangsterToKill = gansterToKill;
            if (gc) gc->InitScreenIndicator(&target->node());
        }
        WaypointGroup* route = i < wayPoints.size() ? wayPoints[i].get() : nullptr;
        if (!route) continue;
        if (auto* gang = target->GetComponent<MEnemyAI>()) gang->SetMe(route);
        else if (auto* officer = target->GetComponent<MTargetEnemeyAI>()) officer->SetMe(route);
    }
    if (isGangsterSquad && gansterToKill > static_cast<int>(spawned_.size()))
        Debug::LogWarning("missions: " + entity().name + " asks for " + std::to_string(gansterToKill) +
                          " kills and places " + std::to_string(spawned_.size()) + " targets");
}

std::vector<Entity*> OKMission::Targets() const {
    std::vector<Entity*> out;
    for (auto& r : spawned_)
        if (Entity* e = r.get(); e && !e->destroyed()) out.push_back(e);
    return out;
}

// However the mission ends, the targets it placed go with it: officers left walking after a
// failure would pile up with every retry and, since every gang death counts, pass the next run
// with kills of the last one. A mission that ends while its briefing is still on screen (the
// pause menu, a death) gives the player his controls and camera back without hiding the
// dealers, which the failure has just brought back.
void OKMission::OnMissionEnded() {
    for (auto& r : spawned_)
        if (Entity* e = r.get()) Destroy(e);
    spawned_.clear();
    StopTask("UpdateMissionStatment");
    if (briefing_) {
        briefing_ = false;
        if (MGameController* gc = MGameController::Instance) {
            if (Entity* box = StatementBox(*gc)) box->SetActive(false);
            if (Entity* cam = gc->objectCamera.get()) cam->SetActive(false);
            gc->DisableOrEnablePlayer(true);
        }
    }
    entity().SetActive(false);
}

}  // namespace cr
