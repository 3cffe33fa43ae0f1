#include "combat/TargetFOV.h"

#include <cmath>

#include "combat/MEnemyFOV.h"
#include "combat/MTargetEnemeyAI.h"

namespace cr {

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
    SightLine line;
    return LineToPlayer(node(), line) ? line.angle : 0;
}

bool TargetFOV::Check() {
    if (spotted_) return true;
    SightLine line;
    if (!LineToPlayer(node(), line)) return false;
    MTargetEnemeyAI* ai = enemyAI.get();
    // The target's own colliders and triggers (mission areas, spawn points) block no view.
    Entity* seen = FirstSeen(node().position(), line.toChest, kSightRange, ignoreMask, ai ? ai->node() : node());
    if (!seen || !seen->CompareTag("Player") || !(std::fabs(90 - line.angle) < kBandHalfWidth)) return false;
    spotted_ = true;
    if (ai) ai->OnHit();
    return true;
}

}  // namespace cr
