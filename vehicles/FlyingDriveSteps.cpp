/*
 * Tells the flying sources whether a contact was with the player, and turns him to a craft's
 * heading after a flight.
 */
#include "vehicles/FlyingDriveSteps.h"

namespace cr::flying_drive {

bool IsPlayerSide(const Collision& c) {
    Entity& other = c.entity();
    if (other.CompareTag("CarPlayer")) return true;
    MGameController* gc = Gc();
    Node* player = gc ? gc->player.get() : nullptr;
    // Climbing the parents makes a hit on a child node of the player count; with no player the
    // loop is skipped.
    for (Node* n = &other.node(); player && n; n = n->parent())
        if (n == player) return true;
    return false;
}

void FaceCraftHeading(const Node& craft) {
    MGameController* gc = Gc();
    Vec3 f = craft.forward();
    // A nose pointing straight up or down leaves no usable heading, so the yaw falls back to 0.
    float yaw = (f.x * f.x + f.z * f.z) > 1e-8f ? std::atan2(f.x, f.z) * kRad2Deg : 0.f;
    if (CharacterLocomotion* loco = gc ? gc->playerLocomotion.get() : nullptr) {
        loco->SetYaw(yaw);
    } else if (Node* player = gc ? gc->player.get() : nullptr) {
        if (auto* l = player->entity().GetComponent<CharacterLocomotion>()) l->SetYaw(yaw);
        else player->SetRotation(Quat::Euler(0, yaw, 0));
    }
}

}  // namespace cr::flying_drive
