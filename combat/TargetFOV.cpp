#include "combat/TargetFOV.h"

#include <cmath>

#include "combat/MTargetEnemeyAI.h"
#include "core/MGameController.h"

namespace cr {

namespace {
// The player's chest, which the ray aims at; false without a player.
bool PlayerChest(Vec3& out) {
    MGameController* gc = MGameController::Instance;
    Node* player = gc ? gc->player.get() : nullptr;
    if (!player) return false;
    out = player->position() + Vec3::Up();
    return true;
}
}  // namespace

void TargetFOV::OnEnable() {
    // A target that has seen the player keeps running; its eyes do not open again.
    if (!spotted_) StartTask("FOVCheck", FOVCheck());
}

Task TargetFOV::FOVCheck() {
    for (;;) {
        co_await Seconds(kCheckPeriod);
        if (Check()) co_return;
    }
}

float TargetFOV::AngleToPlayer() const {
    Vec3 chest;
    if (!PlayerChest(chest)) return 0;
    return Angle(chest - node().position(), node().forward());
}

bool TargetFOV::Check() {
    if (spotted_) return true;
    Vec3 chest;
    if (!PlayerChest(chest)) return false;
    MTargetEnemeyAI* ai = enemyAI.get();
    const Vec3 from = node().position();
    const Vec3 d = chest - from;
    const float angle = Angle(d, node().forward());
    // The target's own colliders and triggers (mission areas, spawn points) block no view.
    const Node& self = ai ? ai->node() : node();
    Entity* seen = nullptr;
    for (const RaycastHit& hit : Physics::RaycastAll(from, d, kSightRange, ignoreMask, QueryTriggerInteraction::Ignore)) {
        Entity& e = hit.entity();
        if (&e.node() == &self || e.node().IsChildOf(&self)) continue;
        seen = &e;
        break;
    }
    if (!seen || !seen->CompareTag("Player") || !(std::fabs(90 - angle) < kBandHalfWidth)) return false;
    spotted_ = true;
    if (ai) ai->OnHit();
    return true;
}

}  // namespace cr
