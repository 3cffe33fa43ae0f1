#pragma once
// The stunt dealer's missions in the open world: each is an inactive mission entity with its
// briefing, its clock, the cut-scene camera path and the city's stunt places its gates stand on.
//
//   DealerMissionLists missions;
//   BuildStuntMissions(w, *gc, *city, missions);   // before BuildDealers(w, *gc, *city, missions)
//
// A gate ("StuntGate") is an arch over the road with a trigger box spanning it, turned to face
// along the road it stands on, and a mark on the minimap.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "scenes/missions/MissionScene.h"

namespace cr {

class World;
class MGameController;
class CStuntMission;
struct City;
struct Template;

/// One stunt mission as scene data.
struct StuntMissionPlan {
    std::string name;
    std::vector<std::string> statements;
    /// City stunt places ("stunt1".."stunt8"), one gate each, in this order.
    std::vector<std::string> gates;
    int pointsToCapture = 3;
    int minutes = 1, seconds = 30;
};

/// The stunt dealer's missions, in the order he offers them.
const std::vector<StuntMissionPlan>& StuntMissionPlans();

/// The capture point template: the arch, its trigger and its minimap mark.
const Template* StuntGateTemplate();

/// Appends the stunt missions, built from the city's stunt places, to
/// missions["MCarStuntsDealer"]. A plan naming a place the city lacks logs one line and goes
/// without that gate.
void BuildStuntMissions(World& w, MGameController& gc, City& city, DealerMissionLists& missions);

/// Builds one stunt mission entity (inactive) from gates given as positions and yaws, with a
/// cut-scene path from `from` to the first gate. Tests and scenes without a city use it.
CStuntMission* BuildStuntMission(World& w, const StuntMissionPlan& plan, const Vec3& from,
                                 const std::vector<std::pair<Vec3, float>>& gates);

/// The yaw (degrees, 0 = +z) of the road nearest `p` in the city, or `fallback` when no road
/// runs within a road's width of it.
float StuntGateYaw(const City& city, const Vec3& p, float fallback);

}  // namespace cr
