/*
 * Walks a character along a waypoint route in steps of one second: each step checks whether the
 * current waypoint is reached, picks the next one if so, and renews the agent's destination, speed
 * and animation. The steps read curWayPoint and speedAmt afresh, so a change of route or pace
 * takes hold at the next step. A route from SetMe, activation with testing set, or a hit can start
 * the walk.
 */
#include "combat/MTargetEnemeyAI.h"

#include <algorithm>

#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/animation/Animator.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshAgent.h"

namespace cr {

void MTargetEnemeyAI::OnEnable() {
    if (!testing) return;
    HeadForFirstWaypoint();
    speedAmt = walkSpeed;
    StartTask("Patrol", Patrol());
}

void MTargetEnemeyAI::HeadForFirstWaypoint() {
    WaypointGroup* wg = waypointGroup.get();
    if (wg && wg->Count() == 0) wg->Collect();  // its first frame has not come yet
    curWayPoint = wg ? wg->At(0) : nullptr;
    if (!curWayPoint) Debug::LogWarning("targets: " + entity().name + " has no route to walk");
}

void MTargetEnemeyAI::SetMe(WaypointGroup* wg) {
    waypointGroup = wg;
    HeadForFirstWaypoint();
    if (standWatch) return;
    speedAmt = walkSpeed;
    StopTask("Patrol");
    StartTask("Patrol", Patrol());
}

Node* MTargetEnemeyAI::PickNextWaypoint(Node* current, int n) {
    return cr::PickNextWaypoint(waypointGroup.get(), current, n, closePath, countBackwards);
}

void MTargetEnemeyAI::TravelToPoint(Vec3 p) {
    Debug::Log("Traving to Point");
    if (NavMeshAgent* a = agent.get()) {
        a->SetDestination(p);
        a->Resume();
        a->speed = speedAmt;
    }
    SetSpeed(speedAmt);
}

void MTargetEnemeyAI::SetSpeed(float speed) {
    Animator* a = anim.get();
    if (!a) return;
    // Zero and negative speeds are both written as 0.
    if (speed > 0) {
        if (speed > walkSpeed) Debug::Log("Spee");
        a->SetFloat("Speed", speed);
    } else {
        a->SetFloat("Speed", 0);
    }
}

Task MTargetEnemeyAI::Patrol() {
    for (;;) {
        isPatroling = true;
        Node* wp = curWayPoint.get();
        // At the default runSpeed of 2 it covers about 2 units between checks, less than the reach
        // distance of 2.5.
        if (wp && Distance(node().position(), wp->position()) < kReachDistance) {
            WaypointGroup* wg = waypointGroup.get();
            // A negative index, for a waypoint outside the group, is raised to 0, so picking goes
            // on as from the first one.
            waypointNumber = wg ? std::max(0, wg->IndexOf(wp)) : 0;
            curWayPoint = PickNextWaypoint(wp, waypointNumber);
        }
        // Without a route (none given, or its waypoints gone) it stays where it is.
        if (Node* next = curWayPoint.get()) TravelToPoint(next->position());
        SetSpeed(speedAmt);
        co_await Seconds(kPatrolPeriod);
    }
}

void MTargetEnemeyAI::OnHit() {
    // A target standing watch has no patrol task yet and gets one here; a walking one keeps its
    // own.
    if (!isPatroling) StartTask("Patrol", Patrol());
    speedAmt = runSpeed;
    // Set directly, as the patrol step would apply the new speed only up to a second later.
    if (NavMeshAgent* a = agent.get()) a->speed = runSpeed;
    SetSpeed(runSpeed);
}

void MTargetEnemeyAI::Dead() {
    MGameManager& gm = MGameManager::Instance();
    if (gm.MissionType != "MOfficersDealer") return;
    gm.GangsterKilledCount += 1;
    // With a total of 3, the third counted kill completes the mission.
    if (gm.GangsterKilledCount >= gm.TotalGangsterToKill)
        if (MGameController* gc = MGameController::Instance) gc->MissionComplete();
}

}  // namespace cr
