/*
 * Drives a gang member through patrol, attack and chase, using named tasks and the isAttacking
 * flag. SetMe starts the Patrol task, which moves from waypoint to waypoint. The sight check calls
 * Attack, which stops the tasks and sets the flag after a delay; from then on Update turns the
 * member and fires. When sight is lost ChaseEnemey clears the flag, and GoBackToPatrol later
 * starts Patrol afresh. Reloading runs as a task beside these and only holds back the shots.
 */
#include "combat/MEnemyAI.h"

#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/MDeadDialog.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/flight/Effects.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/Template.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
bool IsPartOf(const Entity& e, const Node& root) {
    return &e.node() == &root || e.node().IsChildOf(&root);
}

// A vehicle the player drives is tagged "Player" too, but a shot into it hurts nobody: only the
// player's own health takes damage.
bool IsPlayersOwn(const Health& health) {
    MGameController* gc = MGameController::Instance;
    // With no controller to name the player, any health reached through a "Player" tag counts as
    // his.
    if (!gc) return true;
    return gc->player.entity() == &health.entity();
}
}  // namespace

void MEnemyAI::OnEnable() {
    bulletCount = magazineSize;
    // The magazine is full again: a reload cut short when it last left play is over.
    isReloading = false;
    // A target set beforehand is kept; the player is only the default.
    if (!target)
        if (MGameController* gc = MGameController::Instance) target = gc->player;
    // These three are paired with the removals in OnDisable. A handler left behind would still be
    // bound to this member after it is gone.
    MOutOfTimeDialog::OnMissionFailed.Add(this, &MEnemyAI::OnMissionEnded);
    MDeadDialog::OnMissionFailed.Add(this, &MEnemyAI::OnMissionEnded);
    MPauseDialog::OnMissionRestart.Add(this, &MEnemyAI::OnMissionEnded);
}

void MEnemyAI::OnDisable() {
    MOutOfTimeDialog::OnMissionFailed.Remove(this, &MEnemyAI::OnMissionEnded);
    MDeadDialog::OnMissionFailed.Remove(this, &MEnemyAI::OnMissionEnded);
    MPauseDialog::OnMissionRestart.Remove(this, &MEnemyAI::OnMissionEnded);
}

void MEnemyAI::SetMe(WaypointGroup* wg) {
    waypointGroup = wg;
    if (wg && wg->Count() == 0) wg->Collect();  // its first frame has not come yet
    curWayPoint = wg ? wg->At(0) : nullptr;
    if (!wg || !curWayPoint) Debug::LogWarning("gang: " + entity().name + " has a route without waypoints");
    // A second call with another route must not leave two patrol loops steering the same agent.
    StopTask("Patrol");
    StartTask("Patrol", Patrol());
}

void MEnemyAI::SetSpeed(float speed) {
    Animator* a = anim.get();
    if (!a) return;
    NavMeshAgent* ag = agent.get();
    // With walkSpeed 1 and runSpeed 2, a speed of 2 gives state 2 while the agent has a path, but
    // state 1 without one.
    if (speed > walkSpeed && ag && ag->hasPath())
        a->SetInteger("AnimState", 2);
    else if (speed > 0)
        a->SetInteger("AnimState", 1);
    else
        a->SetInteger("AnimState", 0);
}

void MEnemyAI::TravelToPoint(Vec3 p) {
    if (NavMeshAgent* a = agent.get()) {
        a->SetDestination(p);
        // A watch pause or an attack stops the agent and sets its speed to 0, so both have to be
        // undone here.
        a->Resume();
        a->speed = speedAmt;
    }
    SetSpeed(speedAmt);
}

Node* MEnemyAI::PickNextWaypoint(Node* current, int n) {
    // The cr:: prefix selects the free function; the bare name would find this member and call
    // itself.
    return cr::PickNextWaypoint(waypointGroup.get(), current, n, closePath, countBackwards);
}

Task MEnemyAI::Patrol() {
    for (;;) {
        // This ends the loop for good, so whatever ends an attack has to start a new Patrol task.
        if (isAttacking) co_return;
        Node* wp = curWayPoint.get();
        // The test runs once per patrolDelay. At the default speedAmt of 1 the member covers 1 *
        // 2.5 = 2.5 units between tests, which the reach of 2.5 on either side of the waypoint
        // catches. Much higher speeds or delays could carry it past unnoticed.
        if (wp && Distance(node().position(), wp->position()) < kReachDistance) {
            WaypointGroup* wg = waypointGroup.get();
            waypointNumber = wg ? wg->IndexOf(wp) : 0;
            if (!stopAndWatchOnWaypoint) {
                // The new waypoint is used further down in the same pass, so the member walks on
                // without waiting a step.
                curWayPoint = PickNextWaypoint(wp, waypointNumber);
            } else if (!isStandingWatching) {
                // A 5 s watch outlasts the 2.5 s between patrol steps, so the isStandingWatching
                // test keeps later steps from starting a second watch.
                Debug::Log("WW");
                const bool watch = !stopAndWatchOnWaypointRandomly || Random::Range(0, 3) == 1;
                if (watch) {
                    if (NavMeshAgent* a = agent.get()) {
                        a->Stop();
                        a->speed = 0;
                    }
                    SetSpeed(0);
                    Debug::Log("Stoped And Watching");
                    StartTask("StopAndWatch", StopAndWatch());
                } else {
                    curWayPoint = PickNextWaypoint(wp, waypointNumber);
                }
            }
        }
        if (!isStandingWatching) {
            if (Node* next = curWayPoint.get()) TravelToPoint(next->position());
            // This overrides the animation TravelToPoint chose from speedAmt: on patrol the member
            // is shown walking even if speedAmt is above walkSpeed.
            SetSpeed(walkSpeed);
        }
        co_await Seconds(patrolDelay);
    }
}

Task MEnemyAI::StopAndWatch() {
    isStandingWatching = true;
    co_await Seconds(kWatchTime);
    // The next waypoint is picked only after the pause, from the index Patrol stored on arrival.
    curWayPoint = PickNextWaypoint(curWayPoint.get(), waypointNumber);
    isStandingWatching = false;
}

void MEnemyAI::Attack() {
    if (Animator* a = anim.get()) a->SetBool("Attack", true);
    // Patrol, a watch pause, the return to patrol and a reload in progress all end here. A
    // reload cut short starts over, so the member is never left with an empty gun for good.
    StopAllTasks();
    if (isReloading) StartTask("Reload", Reload());
    // The call is named so that ChaseEnemey and GoBackToPatrol can cancel it before it fires.
    Invoke("AttackDelay", kAimTime, [this] { AttackDelay(); });
    if (NavMeshAgent* a = agent.get()) {
        a->Stop();
        a->speed = 0;
    }
    if (MGameController* gc = MGameController::Instance)
        if (Node* p = gc->player.get()) FaceTowards(p->position());
}

// The flag lets Update shoot, ends any Patrol loop, and tells the sight check that losing the
// player now means a chase.
void MEnemyAI::AttackDelay() { isAttacking = true; }

void MEnemyAI::Update() {
    if (!isAttacking) return;
    if (Node* t = target.get()) FaceTowards(t->position());
    // During a reload the member keeps turning with its target but holds its fire.
    if (!isReloading) Shoot();
}

void MEnemyAI::FaceTowards(const Vec3& point) {
    // Upright, whatever the height difference.
    const Vec3 at = node().position();
    const Vec3 flat{point.x, at.y, point.z};
    // A point straight above or below flattens onto the member's own position and leaves no
    // direction to face.
    if (Distance(flat, at) > 1e-3f) node().LookAt(flat);
}

void MEnemyAI::Shoot() {
    tempDelay += Time::deltaTime();
    if (!(tempDelay > shootDelay)) return;
    // Time beyond shootDelay is dropped, not carried over. With a delay of 1 and frames of 0.3 s,
    // shots fall every fourth frame, 1.2 s apart.
    tempDelay = 0;
    if (Entity* flash = muzzleFlash.get()) flash->SetActive(true);
    if (Animator* a = anim.get()) {
        a->SetInteger("AnimState", 3);
        a->SetBool("Attack", true);
    }
    if (AudioSource* source = audioSource.get(); source && shootClip) source->PlayOneShot(shootClip);
    CharacterEvents::Raise(&entity(), "OnWeaponFired");

    const Node* muzzle = shootPoint.get();
    const Vec3 forward = muzzle ? muzzle->forward() : node().forward();
    const float s = spreadFactor;
    direction = forward + Vec3{Random::Range(-s, s), Random::Range(-s, s), Random::Range(-s, s)};
    const Vec3 from = muzzle ? muzzle->position() : node().position() + Vec3{0, 1.4f, 0};
    // The first collider on the line takes the shot, leaving out the member's own and triggers
    // (sensors and spawn points stop no bullet).
    const RaycastHit* shot = nullptr;
    const std::vector<RaycastHit> hits =
        Physics::RaycastAll(from, direction, kShotRange, Physics::kAllLayers, QueryTriggerInteraction::Ignore);
    for (const RaycastHit& hit : hits) {
        Entity& hitEntity = hit.entity();
        if (IsPartOf(hitEntity, node())) continue;
        shot = &hit;
        if (hitEntity.CompareTag("Player"))
            if (Health* health = hitEntity.GetComponentInParent<Health>(); health && IsPlayersOwn(*health))
                health->Damage(damage, hit.point, direction.Normalized(), &entity());
        // The search ends at the first foreign collider whether or not it was hurt, so walls and
        // vehicles shield what is behind them.
        break;
    }
    if (effects::Enabled()) {
        const Vec3 along = direction.Normalized();
        // A shot that meets nothing is drawn to the end of its range, with straight up standing in
        // for the surface normal.
        effects::PlayShot(from, along, shot ? shot->point : from + along * kShotRange, shot != nullptr,
                          shot && shot->entity().GetComponentInParent<Health>(), shot ? shot->normal : Vec3::Up());
    }

    bulletCount -= 1;
    if (bulletCount <= 0) {
        HideMuzzleFlash();
        if (AudioSource* source = audioSource.get(); source && reloadClip) source->PlayOneShot(reloadClip);
        StartTask("Reload", Reload());
    }
}

Task MEnemyAI::Reload() {
    isReloading = true;
    co_await Seconds(reloadTime);
    // Update may call Shoot again from here on. The count stays at or below zero throughout the
    // wait, so the flag alone holds back fire.
    isReloading = false;
    bulletCount = magazineSize;
}

void MEnemyAI::ChaseEnemey() {
    CancelInvoke("AttackDelay");
    isAttacking = false;
    if (Animator* a = anim.get()) a->SetBool("Attack", false);
    HideMuzzleFlash();
    NavMeshAgent* a = agent.get();
    if (a) {
        a->Resume();
        a->speed = runSpeed;
    }
    SetSpeed(runSpeed);
    // The position is read once, so the member runs to where the target stood and does not follow
    // him further.
    if (a)
        if (Node* t = target.get()) a->SetDestination(t->position());
    StartTask("GoBackToPatrol", GoBackToPatrol());
}

Task MEnemyAI::GoBackToPatrol() {
    // If the player is seen again during this wait, Attack stops all tasks and nothing below
    // happens.
    co_await Seconds(kGiveUpTime);
    CancelInvoke("AttackDelay");
    isAttacking = false;
    if (Animator* a = anim.get()) a->SetBool("Attack", false);
    HideMuzzleFlash();
    WaypointGroup* wg = waypointGroup.get();
    Node* first = wg ? wg->At(0) : nullptr;
    if (!first) co_return;  // no route: it stays where the chase left it
    curWayPoint = first;
    if (NavMeshAgent* a = agent.get()) a->speed = walkSpeed;
    SetSpeed(walkSpeed);
    // The earlier loop ended with the attack, so the route needs a new one.
    StartTask("Patrol", Patrol());
}

void MEnemyAI::HideMuzzleFlash() {
    if (Entity* flash = muzzleFlash.get()) flash->SetActive(false);
}

void MEnemyAI::Dead() {
    MGameManager& gm = MGameManager::Instance();
    if (gm.MissionType != "MOfficersDealer") return;
    gm.GangsterKilledCount += 1;
    // Testing for equality completes the mission once: with a total of 3, the third kill does it
    // and a fourth does not.
    if (gm.GangsterKilledCount == gm.TotalGangsterToKill)
        if (MGameController* gc = MGameController::Instance) gc->MissionComplete();
}

void MEnemyAI::OnMissionEnded() { Destroy(&entity()); }

}  // namespace cr
