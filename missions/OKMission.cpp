#include "missions/OKMission.h"

#include "combat/MEnemyAI.h"
#include "combat/MTargetEnemeyAI.h"
#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapMarker.h"

namespace cr {
namespace {

constexpr const char* kOfficersKind = "MOfficersDealer";

}  // namespace

void OKMission::OnEnable() {
    MGameManager::Instance().reward = reward;
    briefing_.Begin(*this, &OKMission::SkipIntro, &OKMission::ActivateSkipButton, &OKMission::UpdateMissionStatment);
    SpawnEnemies();
    // Unlike the other missions the clock starts once the targets are out.
    if (MGameController* gc = MGameController::Instance) gc->SetTime(minutes, seconds);
    MissionBriefing::ListenForEnd(*this, &OKMission::OnMissionEnded);
}

void OKMission::OnDisable() {
    briefing_.Close(*this, &OKMission::SkipIntro);
    MissionBriefing::StopListeningForEnd(*this, &OKMission::OnMissionEnded);
}

// Every line stays `delay` seconds; after the last one the player gets the controls back.
Task OKMission::UpdateMissionStatment() { return briefing_.Statements(); }

void OKMission::SkipIntro() { briefing_.Skip(); }

void OKMission::ActivateSkipButton() { MissionBriefing::ShowSkipButton(); }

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
// with kills of the last one. Its clock stops too (see StopClock). A mission that ends while its briefing is still on screen (the
// pause menu, a death) gives the player his controls and camera back without hiding the
// dealers, which the failure has just brought back.
void OKMission::OnMissionEnded() {
    for (auto& r : spawned_)
        if (Entity* e = r.get()) Destroy(e);
    spawned_.clear();
    MissionBriefing::StopClock();
    briefing_.Abandon();
    entity().SetActive(false);
}

}  // namespace cr
