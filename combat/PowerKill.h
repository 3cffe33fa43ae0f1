#pragma once
// How a super power kills: the named message "ImmediateDeath" sent upward from each collider it
// reaches, which the character controller's health answers by dying at once. When the health
// above that collider is known, it is killed first with the player as the attacker, so that
// civilians killed by a power count as the player's kills for the police; the message that
// follows then finds it dead already and only reaches whoever else answers it.
#include <cstdint>

#include "platform/math/Math.h"

namespace cr {

class Collider;
class Entity;

namespace powers {

/// The player's character, or null when the gameplay controller or its player is missing.
Entity* PlayerAttacker();
/// Kills what `hit` belongs to (see above); the attacker himself (a collider of his or of his
/// children) is spared. `attacker` may be null.
void KillByPower(Collider& hit, Entity* attacker);
/// Kills everything within `radius` of `center` on `layers`; returns how many colliders it
/// reached. Queries see colliders where the last physics step left them.
int KillWithin(const Vec3& center, float radius, uint32_t layers);
/// A layer is in a mask when the mask's bit at the layer's number is set.
inline bool InMask(int layer, uint32_t mask) {
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

}  // namespace powers
}  // namespace cr
