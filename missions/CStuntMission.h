#pragma once
// The stunt mission, offered by the stunt dealer. On activation it shows its briefing lines in
// the statement box, starts the mission clock and places its capture points; the player must
// pass the required number of them in any vehicle before the clock runs out. The clock running
// out, the player's death or ending the mission from the pause menu fail it.
//
// The points collected so far live in the shared game state (MGameManager::stuntCapturePointCount),
// not here: the capture point that reaches the count passes the mission.
#include <string>
#include <vector>

#include "missions/MissionBriefing.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"

namespace cr {

class WaypointPath;

class CStuntMission : public Component {
public:
    /// Briefing lines, shown one after another; a mission holds at least one.
    std::vector<std::string> missionStatment;
    /// The path the dealer's cut-scene camera flies while the briefing runs.
    Ref<WaypointPath> cameraPath;
    /// Capture point i is made from template i (a StuntPoint with a trigger collider) ...
    std::vector<const Template*> capturePointTemplate;
    /// ... at node i's position and rotation. This list decides how many points are placed.
    std::vector<NodeRef> capturePointSpawnPoint;
    /// Seconds each briefing line stays (game time).
    float delay = 3;
    /// Shown on the mission-passed banner; no coins change hands.
    int reward = 1000;
    /// Points to collect; may be fewer than the points placed.
    int totalPointsToCapture = 3;
    /// The clock's start value.
    int minutes = 1;
    int seconds = 30;
    /// The next briefing line to show.
    int index = 0;

    void SkipIntro();
    void ActivateSkipButton();
    void SpawnCapturePoints();
    /// Listener of the four mission-end events: the mission entity switches off.
    void OnMissionEnded();

    void OnEnable() override;
    void OnDisable() override;

private:
    Task UpdateMissionStatment();

    // Every line stays `delay` seconds.
    MissionBriefing briefing_{*this, missionStatment, delay, index};
    std::vector<Ref<Entity>> spawned_;
};

}  // namespace cr
