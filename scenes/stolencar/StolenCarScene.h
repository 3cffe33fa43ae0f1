#pragma once
// The stolen-car dealer's missions in the open world: for each, a car to steal at a spot of the
// city, guarded by two gang members on a short patrol, and a parking point across town.
//
//   DealerMissionLists missions;
//   BuildStolenCarMissions(w, *gc, *city, missions);   // before BuildDealers(w, *gc, *city, missions)
//
// Each mission is an inactive entity "StolenCarMission<i>" carrying CSMission, with its camera
// path as the WaypointPath of its child "CameraPath". The templates: "StolenSportsCar" (a parked
// player car with StolenCar and a "car" minimap mark on the body built under the template's
// root), "ParkingPoint" (a trigger with MParkingPoint, a glowing pad, a beacon and a "parking"
// mark) and "ScreenIndicator" (the objective marker, when the controller has none yet).
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "scenes/missions/MissionScene.h"

namespace cr {

class MGameController;
struct City;

inline constexpr const char* kStolenCarTemplate = "StolenSportsCar";
inline constexpr const char* kParkingPointTemplate = "ParkingPoint";

/// The templates above, registered in the template store on the first call (the objective
/// marker's, ScreenIndicatorTemplate(), is the missions' shared one).
const Template* StolenCarTemplate();
const Template* ParkingPointTemplate();

/// One stolen-car mission, scene data.
struct StolenCarMissionSetup {
    std::string name = "StolenCarMission";
    std::vector<std::string> statements;
    int minutes = 1;
    int seconds = 30;
    /// Where the cars to steal stand, facing each node's heading.
    std::vector<Node*> carSpots;
    Node* parkingSpot = nullptr;
    /// Guards start on these and all walk `guardRoute` (an entity whose children are the
    /// waypoints). No route, no spots or no gang template: no guards.
    std::vector<Node*> guardSpots;
    Entity* guardRoute = nullptr;
};

/// The mission entity (inactive) with its CSMission and camera path, from `setup`.
Entity* BuildStolenCarMission(World& w, const StolenCarMissionSetup& setup);

/// The open world's stolen-car missions from the city's spots ("stolen1/car", "stolen1/guard0",
/// "stolen1/guard1", route "stolen1/guards", ... "stolen2/...") and parking points, appended to
/// missions["MCarStollenDealer"] in order; the controller gets the indicator template if it has
/// none. A mission whose places the city lacks is left out with one line.
std::vector<Entity*> BuildStolenCarMissions(World& w, MGameController& gc, City& city, DealerMissionLists& missions);

}  // namespace cr
