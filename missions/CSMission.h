#pragma once
// The stolen-car mission, offered by the stolen-car dealer. Its entity waits inactive in the
// scene; the dealer switches it on at the end of his cut-scene. It then starts the clock, cycles
// its statements in the dialog box (the first stays `delay` seconds, every later one 3.5 s, the
// skip button shows after 2 s), places the cars to steal with an indicator on each and, when
// `doHaveGuards`, gang members patrolling round them. Once the briefing ends (or is skipped) the
// dealers hide and the player gets his controls back.
//
// The first time the player gets into a marked car the car asks the dealer, and the dealer asks
// this mission (named message "SpawnParkPoint"), for the parking point: driving any car into it
// passes the mission. The clock running out, death or ending the mission from the pause menu
// fail it; the mission entity then switches itself off and the marked cars go.
#include <string>
#include <vector>

#include "missions/MissionBriefing.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/tasks/Task.h"

namespace cr {

class WaypointPath;
class WaypointGroup;

class CSMission : public Component {
public:
    /// Briefing lines, shown one after another (a mission holds at least one).
    std::vector<std::string> missionStatment;
    /// Not read by the mission; where the designer looked from.
    NodeRef CamPosition;
    /// The path the dealer's cut-scene camera flies.
    Ref<WaypointPath> cameraPath;
    /// Car templates to steal (each with a StolenCar and a minimap mark); car i at spawnPoint i.
    std::vector<const Template*> cars;
    std::vector<NodeRef> spawnPoint;
    /// Parking point templates (each with an MParkingPoint and a trigger) and where they go.
    std::vector<const Template*> parkingTemplate;
    std::vector<NodeRef> parkingSpawnPoint;
    /// Seconds the first statement stays; every later one stays 3.5 s.
    float delay = 3;
    /// Shown on the mission-passed banner as "$<reward>"; never credited.
    int reward = 1000;
    bool doHaveGuards = false;
    /// Guard i (a gang member template) stands at spawnPoints[i] and patrols guardsPath[i].
    std::vector<const Template*> guards;
    std::vector<NodeRef> spawnPoints;
    std::vector<Ref<WaypointGroup>> guardsPath;
    /// The clock's start value.
    int minutes = 1;
    int seconds = 30;
    /// The next statement to show.
    int index = 0;
    /// Which parking point (of parkingTemplate / parkingSpawnPoint) to place; stays 0.
    int carParkedCount = 0;

    /// The skip button's listener: ends the briefing at once.
    void SkipIntro();
    /// Shows the skip button (2 s into the briefing).
    void ActivateSkipButton();
    /// Places the cars to steal and, with guards, the guards.
    void SpawnEnemies();
    /// Places the parking point (again at the same place on every later call, replacing the
    /// one placed before) and points the indicators at it.
    void SpawnParkPoint();
    /// Listener of the mission-end events: switches the mission entity off.
    void OnMissionEnded();
    /// The briefing: waits, shows the next statement, and at the end gives the game back.
    Task UpdateMissionStatment();

    void OnEnable() override;
    void OnDisable() override;
    /// Answers "SpawnParkPoint" (from the stolen-car dealer) while the mission runs.
    void OnMessage(const Message& m) override;

    /// The briefing is still showing (from activation until it ends or is skipped).
    bool isBriefing() const { return briefing_.running(); }
    /// The parking point placed by this run of the mission, while it stands.
    Entity* parkingPoint() const { return parking_.get(); }

    /// How long every statement after the first stays, seconds.
    static constexpr float kLaterStatementSeconds = 3.5f;
    static constexpr float kSkipButtonDelay = MissionBriefing::kSkipButtonDelay;

private:
    MissionBriefing briefing_{*this, missionStatment, delay, index, kLaterStatementSeconds};
    Ref<Entity> parking_;
};

}  // namespace cr
