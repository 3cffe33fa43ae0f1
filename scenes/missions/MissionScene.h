#pragma once
// The missions' part of the open world: the three dealers at the city's dealer places with the
// dealer registry and the cut-scene camera, and the mission dialogs on the HUD.
//
//   BuildDealers(world, *gc, *city);                   // after the city and the controller
//   BuildMissionHud(world, *gc, &hud.canvas->node());  // after the rest of the HUD
//
// Dialog buttons are named after what they do, under their dialog: "OutOfTimeDialog/GetMoreTime",
// "OutOfTimeDialog/CloseDialog", "OutOfTimeDialog/Restart", "OutOfTimeDialog/GoHome",
// "DeadDialog/RefillHealth", "DeadDialog/CloseDialog", "DeadDialog/Restart", "DeadDialog/GoHome",
// "PauseDialog/ResumeGam", "PauseDialog/CloseDialog", "PauseDialog/Restart", "PauseDialog/GoHome",
// and "PauseButton" on the HUD opens the pause menu.
#include <map>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"

namespace cr {

class MGameController;
class MDealers;
class WaypointPath;
struct City;

/// The mission entities each dealer kind offers, in order, by kind name ("MCarStollenDealer",
/// "MCarStuntsDealer", "MOfficersDealer"). They should be inactive; each carries its camera
/// path as a WaypointPath on itself or below.
using DealerMissionLists = std::map<std::string, std::vector<Entity*>>;

struct MissionDealers {
    MDealers* registry = nullptr;
    Entity* objectiveCamera = nullptr;
    /// The dealer entities by kind; a kind whose place the city lacks is missing (logged).
    std::map<std::string, Entity*> dealers;
};

/// Puts the three dealers at the city's dealer places (the place entities get the dealer
/// components, a trigger box, a figure and a minimap mark), the registry, and the cut-scene
/// camera as the controller's objectCamera.
MissionDealers BuildDealers(World& w, MGameController& gc, City& city, const DealerMissionLists& missions = {});
/// The same at given positions (scenes without a city map, tests).
MissionDealers BuildDealersAt(World& w, MGameController& gc, const std::map<std::string, Vec3>& places,
                              const DealerMissionLists& missions = {});

/// Builds the mission-passed banner, the out-of-time, dead and pause dialogs and the pause
/// button under `hudCanvas`, and points the controller at them. Panels of those names already
/// under the canvas (placeholders) are replaced.
void BuildMissionHud(World& w, MGameController& gc, Node* hudCanvas);

/// A dealer's mission as it is first built (between w.BeginBuild() and w.EndBuild()): the
/// inactive entity `name` carrying the mission component with its briefing and its clock.
template <class Mission>
Mission* AddMissionEntity(World& w, const std::string& name, const std::vector<std::string>& statements,
                          int minutes, int seconds) {
    Entity* e = w.CreateEntity(name);
    e->SetActive(false);
    auto* m = e->AddComponent<Mission>();
    m->missionStatment = statements;
    m->minutes = minutes;
    m->seconds = seconds;
    return m;
}

/// The cut-scene that starts at the dealer: the camera rises over `from` and flies `height`
/// above the streets to over `to`. The path is the mission's child "CameraPath".
WaypointPath* RiseAndFlyCameraPath(World& w, Entity& mission, const Vec3& from, const Vec3& to, float height);

/// The objective marker on the HUD, "ScreenIndicator": a round mark with the distance under it.
/// The missions share this one template, registered in the store on the first call.
inline constexpr const char* kScreenIndicatorTemplate = "ScreenIndicator";
const Template* ScreenIndicatorTemplate();

/// The console's "mission" state section as a JSON object: current, timer, timerRunning,
/// dealersOffered, dialogs, indicators, stuntPoints (collected, required, left, at).
std::string MissionStateJson(World& w);

}  // namespace cr
