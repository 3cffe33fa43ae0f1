/*
 * Turns a line-of-sight test into orders for a gang member. FOVCheck repeats Check, which builds
 * the line to the player, finds the first thing on it and compares that with the member's
 * isAttacking flag to choose between Attack, ChaseEnemey and no change. The two free functions
 * keep no state, so other eyes can share them.
 */
#include "combat/MEnemyFOV.h"

#include <cmath>

#include "combat/MEnemyAI.h"
#include "core/MGameController.h"
#include "platform/log/Debug.h"

namespace cr {

bool LineToPlayer(const Node& eye, SightLine& out) {
    MGameController* gc = MGameController::Instance;
    Node* player = gc ? gc->player.get() : nullptr;
    if (!player) return false;
    out.toChest = player->position() + Vec3::Up() - eye.position();
    out.angle = Angle(out.toChest, eye.forward());
    return true;
}

Entity* FirstSeen(Vec3 from, Vec3 dir, float range, uint32_t mask, const Node& self) {
    // Taking the first foreign hit as the one seen counts on the hits coming nearest first.
    for (const RaycastHit& hit : Physics::RaycastAll(from, dir, range, mask, QueryTriggerInteraction::Ignore)) {
        Entity& e = hit.entity();
        if (&e.node() == &self || e.node().IsChildOf(&self)) continue;
        return &e;
    }
    return nullptr;
}

void MEnemyFOV::OnEnable() {
    StopTask("FOVCheck");  // switched off and on again without leaving play: one check at a time
    StartTask("FOVCheck", FOVCheck());
}

Task MEnemyFOV::FOVCheck() {
    for (;;) {
        co_await Seconds(kCheckPeriod);
        Check();
    }
}

float MEnemyFOV::AngleToPlayer() const {
    SightLine line;
    return LineToPlayer(node(), line) ? line.angle : 0;
}

void MEnemyFOV::Check() {
    SightLine line;
    if (!LineToPlayer(node(), line)) return;
    MEnemyAI* ai = enemyAI.get();
    // The member's own colliders and triggers (mission areas, spawn points) block no view.
    Entity* seenEntity = FirstSeen(node().position(), line.toChest, kSightRange, ignoreMask, ai ? ai->node() : node());
    // A ray that meets nothing changes nothing: an attack under way goes on.
    if (!seenEntity) return;
    Entity& seen = *seenEntity;
    if (seen.CompareTag("Player") || seen.CompareTag("CarPlayer")) {
        // An angle of 75 gives 15 and passes; 130 gives 40 and fails.
        if (std::fabs(90 - line.angle) < kBandHalfWidth && ai && !ai->isAttacking) ai->Attack();
    } else if (ai && ai->isAttacking) {
        Debug::Log("Chase");
        ai->ChaseEnemey();
    }
}

}  // namespace cr
