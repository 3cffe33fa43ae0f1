#include "missions/CStuntMission.h"

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/log/Debug.h"

namespace cr {

void CStuntMission::OnEnable() {
    MGameManager& game = MGameManager::Instance();
    game.reward = reward;
    if (MGameController* gc = MGameController::Instance) gc->SetTime(minutes, seconds);
    game.totalPointsToCapture = totalPointsToCapture;
    briefing_.Begin(*this, &CStuntMission::SkipIntro, &CStuntMission::ActivateSkipButton,
                    &CStuntMission::UpdateMissionStatment);
    SpawnCapturePoints();
    MissionBriefing::ListenForEnd(*this, &CStuntMission::OnMissionEnded);
}

void CStuntMission::OnDisable() {
    briefing_.Close(*this, &CStuntMission::SkipIntro);
    MissionBriefing::StopListeningForEnd(*this, &CStuntMission::OnMissionEnded);
}

// Every line stays `delay` seconds; after the last one the player gets the controls back.
Task CStuntMission::UpdateMissionStatment() { return briefing_.Statements(); }

void CStuntMission::SkipIntro() { briefing_.Skip(); }

void CStuntMission::ActivateSkipButton() { MissionBriefing::ShowSkipButton(); }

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
    MissionBriefing::StopClock();
    briefing_.Abandon();
    entity().SetActive(false);
}

}  // namespace cr
