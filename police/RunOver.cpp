#include "police/RunOver.h"

#include "platform/character/Health.h"
#include "police/CivilianKillReporter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Entity.h"

namespace cr {

void RunOver::OnCollisionEnter(const Collision& c) {
    if (!c.rigidbody || c.relativeVelocity.Length() < killSpeed) return;
    Entity* vehicle = &c.rigidbody->entity();
    // Only the player's vehicle runs people over; traffic bumping into its own driver does not.
    if (!CivilianKillReporter::IsPlayerAttacker(vehicle)) return;
    auto* health = entity().GetComponentInParent<Health>();
    if (!health || !health->IsAlive()) return;
    Vec3 at = c.contacts.empty() ? node().position() : c.contacts.front().point;
    health->Kill(at, c.relativeVelocity * c.rigidbody->mass(), vehicle);
}

}  // namespace cr
