#include "combat/PowerKill.h"

#include "core/MGameController.h"
#include "platform/character/Health.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Entity.h"

namespace cr::powers {

Entity* PlayerAttacker() {
    MGameController* gc = MGameController::Instance;
    return gc ? gc->player.entity() : nullptr;
}

void KillByPower(Collider& hit, Entity* attacker) {
    Entity& e = hit.entity();
    // A power never turns on the one who used it: the big bang still blows up after he is
    // back, a few metres in front of him.
    if (attacker && e.node().IsChildOf(&attacker->node())) return;
    if (Health* h = e.GetComponentInParent<Health>(); h && h->IsAlive())
        h->Kill(h->node().position(), Vec3{}, attacker);
    e.SendMessageUpwards("ImmediateDeath");
}

int KillWithin(const Vec3& center, float radius, uint32_t layers) {
    if (!(radius > 0)) return 0;
    std::vector<Collider*> found = Physics::OverlapSphere(center, radius, layers);
    // Keep handles: a death may switch off or remove colliders further down the list.
    std::vector<Ref<Collider>> hits(found.begin(), found.end());
    Entity* attacker = PlayerAttacker();
    int n = 0;
    for (auto& h : hits)
        if (Collider* c = h.get()) {
            KillByPower(*c, attacker);
            ++n;
        }
    return n;
}

}  // namespace cr::powers
