#pragma once
// A mission target ("officer"). It does not fight back: it walks its patrol route (a line walked
// back and forth, or a closed loop) or, with `standWatch`, stands where it was placed. Once its
// sight check (TargetFOV) sees the player it runs along its route for the rest of its life.
// Dead() counts the kill toward an officer-elimination mission; the target's template wires it
// to the death. Targets and gang members share that one count.
//
// Animation parameter: "Speed" (float, the travelling speed; 0 when standing).
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class Animator;
class NavMeshAgent;
class WaypointGroup;

class MTargetEnemeyAI : public Component {
public:
    Ref<NavMeshAgent> agent;
    /// The route, given by SetMe (or set in the scene for a `testing` target).
    Ref<WaypointGroup> waypointGroup;
    /// The waypoint it is heading for.
    NodeRef curWayPoint;
    /// The route is a loop (the first waypoint follows the last) rather than a line.
    bool closePath = false;
    /// Index of the waypoint last reached.
    int waypointNumber = 0;
    /// Stands still where it was placed until it notices the player.
    bool standWatch = false;
    /// The patrol task has started (it never ends by itself).
    bool isPatroling = false;
    /// Patrols from activation on, without a mission calling SetMe (a target placed by hand).
    bool testing = false;
    bool countBackwards = false;
    Ref<Animator> anim;
    /// Agent speeds, units per second: patrol, flight, and the one used now.
    float walkSpeed = 1;
    float runSpeed = 2;
    float speedAmt = 1;

    void OnEnable() override;

    /// Gives the target its route: it heads for the first waypoint and, unless it stands
    /// watch, starts walking it.
    void SetMe(WaypointGroup* wg);
    /// It has seen the player: from now on it runs along its route.
    void OnHit();
    /// Counts the kill toward an officer-elimination mission (call once per death).
    void Dead();

    /// The waypoint after waypoint `n` (the one just reached), walking the route as a loop or
    /// back and forth; turning round at either end flips `countBackwards`.
    Node* PickNextWaypoint(Node* current, int n);
    void TravelToPoint(Vec3 p);
    /// "Speed" for a travelling speed (0 for none).
    void SetSpeed(float speed);

    /// A waypoint closer than this counts as reached, units.
    static constexpr float kReachDistance = 2.5f;
    /// Seconds between two patrol steps.
    static constexpr float kPatrolPeriod = 1;

private:
    Task Patrol();
    void HeadForFirstWaypoint();
};

}  // namespace cr
