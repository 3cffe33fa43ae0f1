#pragma once
// The officer-elimination mission, offered by the officer dealer. Coming on, it shows its
// briefing lines while the player's controls are away, places its targets (gang "officers" with
// the gang AI or the mission-target AI) at their spawn points and sends target i along waypoint
// group i, then starts the clock (3:30 unless the scene says otherwise). In a squad mission each
// target is marked on the minimap and on screen, and the mission passes once `gansterToKill`
// gang members of either kind have died (the AIs count the deaths). Running out of time, dying
// or restarting from the pause menu fails it.
#include <string>
#include <vector>

#include "missions/MissionBriefing.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/tasks/Task.h"

namespace cr {

class WaypointGroup;
class WaypointPath;

class OKMission : public Component {
public:
    /// The briefing lines, each shown `delay` seconds (at least one).
    std::vector<std::string> missionStatment;
    /// The dealer's cut-scene path over the mission.
    Ref<WaypointPath> cameraPath;
    /// Target templates, each with MEnemyAI or MTargetEnemeyAI and a minimap mark.
    std::vector<const Template*> enemies;
    /// Target i patrols group i; the list may be shorter (or empty), an entry may be empty.
    std::vector<Ref<WaypointGroup>> wayPoints;
    /// Target i is created at node i.
    std::vector<NodeRef> spawnPoints;
    float delay = 3;
    int reward = 1000;
    /// The targets are a squad to eliminate: marks, indicators and kill counting.
    bool isGangsterSquad = false;
    int gansterToKill = 3;
    int minutes = 3;
    int seconds = 30;
    /// The next briefing line.
    int index = 0;

    void OnEnable() override;
    void OnDisable() override;

    void SkipIntro();
    void ActivateSkipButton();
    void SpawnEnemies();
    /// Passed, failed or restarted: the mission goes off and takes its targets with it.
    void OnMissionEnded();

    /// The targets this run placed that are still in the world.
    std::vector<Entity*> Targets() const;
    /// The briefing is on screen (controls away).
    bool briefing() const { return briefing_.running(); }

private:
    Task UpdateMissionStatment();

    std::vector<Ref<Entity>> spawned_;
    // Every line stays `delay` seconds.
    MissionBriefing briefing_{*this, missionStatment, delay, index};
};

}  // namespace cr
