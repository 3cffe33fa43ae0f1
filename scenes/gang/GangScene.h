#pragma once
// The armed gang members that missions place in the city, and their patrol routes.
//
//   if (Entity* route = city.Place("route", "stolen1/guards")) {
//       Entity* m = w.Instantiate(GangMemberTemplate(w), pos, rot);
//       m->GetComponent<MEnemyAI>()->SetMe(RouteGroup(*route));
//   }
// (City::Place is null for an unknown name, where `city.routes[name]` would hand back an empty
// reference.) SpawnGangOnRoute below does both steps for a few members at once.
//
// A member is a capsule figure in gang colours, tagged "Enemy", with a capsule collider, health,
// a navigation agent, an animation controller ("AnimState", "Attack"), MEnemyAI with a rifle
// (the "ShootPoint" child, a muzzle flash, the gun shot and reload clips) and an "Eyes" child at
// head height carrying MEnemyFOV. The eyes' forward axis points straight up, so the view band
// (60 to 120 degrees off that axis) is a ring round the member: he sees the street all round
// him, up to 30 degrees above or below his eye line. Death calls MEnemyAI::Dead() once, stops
// him and takes the body away a few seconds later.
#include <vector>

#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"

namespace cr {

class World;
class WaypointGroup;

inline constexpr const char* kGangMemberTemplate = "GangMember";

/// Template tuning (the components' own defaults are the wide-open ones).
inline constexpr float kGangSpread = 0.03f;     // about a metre of scatter at 30 units
inline constexpr float kGangHealth = 80;
inline constexpr float kGangWalkSpeed = 1.5f;    // metres per second on patrol
inline constexpr float kGangRunSpeed = 4.5f;     // chasing
inline constexpr float kGangEyeHeight = 1.6f;    // the eyes above the feet
inline constexpr float kGangBodyStays = 4;       // seconds a body lies before it is taken away

/// The armed gang member's template "GangMember", registered in the template store on the
/// first call (the store outlives worlds, so later calls return the same one).
const Template* GangMemberTemplate(World& w);

/// The patrol route of a route entity (the city's `routes` map holds entities whose children are
/// the waypoints): adds a WaypointGroup on first use and collects its waypoints at once, so a
/// member given the route can head off in the same frame.
WaypointGroup* RouteGroup(Entity& route);

/// Puts `count` members on a route, one on each of its first waypoints (round again from the
/// first when there are more members than waypoints), facing along the route, and sends them
/// on patrol. Nothing is placed on a route without waypoints.
std::vector<Entity*> SpawnGangOnRoute(World& w, Entity& route, int count);

/// The gang in a world, as the console shows it.
struct GangStateInfo {
    int members = 0;    // live members in play
    int attacking = 0;  // of them, shooting at the player (the second of aiming not counted)
    int chasing = 0;    // after the player: from losing sight of him while shooting until
                        // they see him again or, 10 s later, walk back to their route
    int reloading = 0;  // of them, reloading
    int killed = 0;     // members that died in this world
    std::vector<Vec3> at;  // where the live members stand, in the order they were made
};
GangStateInfo GangState(World& w);

}  // namespace cr
