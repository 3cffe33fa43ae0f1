#pragma once
// The officer dealer's mission in the open world: an inactive mission entity with its briefing,
// its clock (3:30), the cut-scene camera path over the streets where the officers meet, and the
// squad: four officers (mission targets that flee along their routes once they see the player)
// and three armed gang members guarding them, at the city's "officers1/..." spots. Any four of
// the seven killed pass it; the sniper rifle in the player's gun cycle is the tool for it.
//
//   DealerMissionLists missions;
//   BuildOfficerMissions(w, *gc, *city, missions);   // before BuildDealers(w, *gc, *city, missions)
//
// An officer ("OfficerTarget") is a capsule figure in a grey suit and hat, tagged "Enemy", with a
// capsule collider, health, a navigation agent, an animation controller ("Speed"),
// MTargetEnemeyAI and an "Eyes" child looking straight up with TargetFOV (the view band is then a
// ring round him), and a minimap mark the mission shows. A guard ("OfficerGangMember") is the
// gang's armed member with such a mark. Either one's death takes its mark off the map.
#include <string>
#include <vector>

#include "scenes/missions/MissionScene.h"

namespace cr {

class World;
class MGameController;
class OKMission;
struct City;
struct Template;

inline constexpr const char* kOfficerTargetTemplate = "OfficerTarget";
/// The same officer standing watch at his spot until he sees the player.
inline constexpr const char* kOfficerSentryTemplate = "OfficerTargetStanding";
inline constexpr const char* kOfficerGangTemplate = "OfficerGangMember";

/// Template tuning.
inline constexpr float kTargetHealth = 60;       // three pistol shots, one from the sniper rifle
inline constexpr float kTargetWalkSpeed = 1.2f;  // metres per second on his round
inline constexpr float kTargetRunSpeed = 4.5f;   // fleeing
inline constexpr float kTargetBodyStays = 4;     // seconds a body lies before it is taken away

/// One officer mission as scene data: city spot and route names.
struct OfficerMissionPlan {
    std::string name;
    std::vector<std::string> statements;
    /// Officers at these spots walk the routes of the same index.
    std::vector<std::string> targets, routes;
    /// Officers (by index) that stand watch at their spot until they see the player.
    std::vector<int> standing;
    /// Guards at these spots, standing there.
    std::vector<std::string> guards;
    int toKill = 4;
    int reward = 1000;
    int minutes = 3, seconds = 30;
};

/// The officer dealer's missions, in the order he offers them.
const std::vector<OfficerMissionPlan>& OfficerMissionPlans();

/// The officer's and the guard's templates, registered on the first call.
const Template* OfficerTargetTemplate(World& w, bool standWatch = false);
const Template* OfficerGangTemplate(World& w);

/// Builds one mission entity (inactive) from a plan and the city's places; places the city
/// lacks are left out with a warning.
OKMission* BuildOfficerMission(World& w, City& city, const OfficerMissionPlan& plan);

/// Appends the officer missions to missions["MOfficersDealer"].
void BuildOfficerMissions(World& w, MGameController& gc, City& city, DealerMissionLists& missions);

}  // namespace cr
