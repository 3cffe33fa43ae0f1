#include "combat/MEnemyFOV.h"

#include <cmath>

#include "combat/MEnemyAI.h"
#include "core/MGameController.h"
#include "platform/log/Debug.h"

namespace cr {

namespace {
// The player's chest, which the ray aims at; null without a player.
bool PlayerChest(Vec3& out) {
    MGameController* gc = MGameController::Instance;
    Node* player = gc ? gc->player.get() : nullptr;
    if (!player) return false;
    out = player->position() + Vec3::Up();
    return true;
}
}  // namespace

void MEnemyFOV::OnEnable() {
    StopTask("FOVCheck");  // switched off and on again without leaving play: one check at a time
    StartTask("FOVCheck", FOVCheck());
}

Task MEnemyFOV::FOVCheck() {
    co_await Seconds(kCheckPeriod);
    Check();
    StartTask("FOVCheck", FOVCheck());
}

float MEnemyFOV::AngleToPlayer() const {
    Vec3 chest;
    if (!PlayerChest(chest)) return 0;
    return Angle(chest - node().position(), node().forward());
}

void MEnemyFOV::Check() {
    Vec3 chest;
    if (!PlayerChest(chest)) return;
    MEnemyAI* ai = enemyAI.get();
    const Vec3 from = node().position();
    const Vec3 d = chest - from;
    const float angle = Angle(d, node().forward());
    // The member's own colliders and triggers (mission areas, spawn points) block no view.
    const Node& self = ai ? ai->node() : node();
    Entity* seenEntity = nullptr;
    for (const RaycastHit& hit : Physics::RaycastAll(from, d, kSightRange, ignoreMask, QueryTriggerInteraction::Ignore)) {
        Entity& e = hit.entity();
        if (&e.node() == &self || e.node().IsChildOf(&self)) continue;
        seenEntity = &e;
        break;
    }
    if (!seenEntity) return;
    Entity& seen = *seenEntity;
    if (seen.CompareTag("Player") || seen.CompareTag("CarPlayer")) {
        if (std::fabs(90 - angle) < kBandHalfWidth && ai && !ai->isAttacking) ai->Attack();
    } else if (ai && ai->isAttacking) {
        Debug::Log("Chase");
        ai->ChaseEnemey();
    }
}

}  // namespace cr
