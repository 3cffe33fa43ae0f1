#pragma once
// A gang member. It walks its patrol route on the navigation mesh (a line walked back and forth,
// or a closed loop), now and then stopping to watch for 5 s. When its sight check (MEnemyFOV)
// sees the player it stops, turns to him and a second later starts shooting: one ray shot per
// `shootDelay` seconds with a random spread, `damage` to the player when the ray meets him first
// (a shot into his vehicle, a wall or anyone else hurts nobody), and a reload of `reloadTime`
// after every `magazineSize` shots; seeing the player again cuts a reload short and starts it
// over, so he never stands with an empty gun for good. When the player slips out of sight it
// runs to where he stood and, unless it sees him again, walks its route again from the first
// waypoint 10 s later.
//
// The mission that places a member calls SetMe with its route right after creating it; a
// failed or restarted mission destroys every member. Dead() counts the kill for an
// officer-elimination mission; the member's template wires it to the death.
//
// Animation parameters: "AnimState" (int: 0 standing, 1 walking, 2 running, 3 shooting) and
// "Attack" (bool).
#include "platform/audio/AudioClip.h"
#include "platform/math/Math.h"
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class Animator;
class AudioSource;
class NavMeshAgent;
class WaypointGroup;

class MEnemyAI : public Component {
public:
    Ref<NavMeshAgent> agent;
    Ref<WaypointGroup> waypointGroup;
    /// The waypoint it is heading for.
    NodeRef curWayPoint;
    /// The route is a loop (the first waypoint follows the last) rather than a line.
    bool closePath = false;
    bool stopAndWatchOnWaypoint = false;
    /// Stops at a waypoint only one time in three.
    bool stopAndWatchOnWaypointRandomly = false;
    /// Shooting at the player (set a second after the attack began).
    bool isAttacking = false;
    /// Seconds between two patrol steps.
    float patrolDelay = 2.5f;
    /// Index of the waypoint last reached.
    int waypointNumber = 0;
    bool isStandingWatching = false;
    bool countBackwards = false;
    Ref<Animator> anim;
    /// Agent speeds, units per second: patrol, chase, and the one used toward a waypoint.
    float walkSpeed = 1;
    float runSpeed = 2;
    float speedAmt = 1;
    /// Least time between two shots, seconds; `tempDelay` counts toward the next.
    float shootDelay = 1;
    float tempDelay = 0;
    /// The muzzle: shots start here, along its forward axis.
    NodeRef shootPoint;
    ClipPtr shootClip;
    ClipPtr reloadClip;
    Ref<AudioSource> audioSource;
    /// Added to each component of the (unit) shot direction: a random value in
    /// [-spreadFactor, spreadFactor]. 100 sends nearly every shot wide; 0.03 puts most within a
    /// metre at 30 units.
    float spreadFactor = 100;
    int magazineSize = 30;
    /// Shots left in the magazine.
    int bulletCount = 0;
    float damage = 3;
    /// Seconds.
    float reloadTime = 1;
    /// Shown while shooting, hidden on reload and when the attack ends.
    Ref<Entity> muzzleFlash;
    /// Direction of the last shot (not normalised).
    Vec3 direction{};
    /// Faced while attacking and run to when chasing; the player's node unless set.
    NodeRef target;
    bool isReloading = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Gives the member its route: it heads for the first waypoint and starts patrolling.
    void SetMe(WaypointGroup* wg);
    /// Seen: stops everything it was doing, stands, faces the player and starts shooting a
    /// second later.
    void Attack();
    void AttackDelay();
    /// Lost sight while attacking: runs to the target's position and patrols again 10 s later.
    void ChaseEnemey();
    /// Counts the kill toward an officer-elimination mission (call once per death).
    void Dead();
    /// A failed or restarted mission: the member is removed.
    void OnMissionEnded();

    /// "AnimState" for a speed: running above walkSpeed while on a path, walking above 0.
    void SetSpeed(float speed);
    void TravelToPoint(Vec3 p);
    /// The waypoint after waypoint `n` (the one just reached), walking the route as a loop or
    /// back and forth; turning round at either end flips `countBackwards`.
    Node* PickNextWaypoint(Node* current, int n);
    void Shoot();

    /// A waypoint closer than this counts as reached, units.
    static constexpr float kReachDistance = 2.5f;
    static constexpr float kWatchTime = 5;
    static constexpr float kAimTime = 1;
    static constexpr float kGiveUpTime = 10;
    static constexpr float kShotRange = 100;

private:
    Task Patrol();
    Task StopAndWatch();
    Task Reload();
    Task GoBackToPatrol();
    void FaceTowards(const Vec3& point);
    void HideMuzzleFlash();
};

}  // namespace cr
