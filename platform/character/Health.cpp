/*
 * Keeps an owner's hit points and turns their loss into events. Damage subtracts, records where
 * the hit came from and raises OnHealthDamage, then hands over to Die at zero; Kill skips the
 * arithmetic and the invincible check. Once Die has cleared the alive flag, both are ignored until
 * Reset.
 */
#include "platform/character/Health.h"

#include <cmath>

#include "platform/character/CharacterEvents.h"

namespace cr {

void Health::Awake() {
    if (!awake_) {
        value_ = maxHealth;
        awake_ = true;
    }
}

bool Health::Damage(float amount) {
    return Damage(amount, node().position(), Vec3{}, nullptr);
}

bool Health::Damage(float amount, const Vec3& position, const Vec3& force, Entity* attacker) {
    // The negated comparison also turns away NaN, which fails every ordering test; isfinite stops
    // infinity.
    if (!alive_ || invincible || !(amount > 0) || !std::isfinite(amount)) return false;
    value_ = std::max(0.f, value_ - amount);
    lastPosition_ = position;
    lastForce_ = force;
    lastAttacker_ = attacker;
    // Listeners run inside Raise and may destroy this component, so the reference is tested before
    // members are read again.
    Ref<Health> self(this);
    CharacterEvents::Raise(&entity(), "OnHealthDamage", amount, position, force, attacker);
    if (!self || !alive_) return false;  // a listener may have killed or destroyed us
    if (value_ <= 0) {
        Die();
        return true;
    }
    return false;
}

void Health::Kill(const Vec3& position, const Vec3& force, Entity* attacker) {
    if (!alive_) return;
    lastPosition_ = position;
    lastForce_ = force;
    lastAttacker_ = attacker;
    value_ = 0;
    Die();
}

void Health::Die() {
    // Cleared before the event goes out, so a listener that calls Damage or Kill cannot cause a
    // second death.
    alive_ = false;
    value_ = 0;
    Entity* attacker = lastAttacker_.get();
    CharacterEvents::Raise(&entity(), "OnDeath", lastPosition_, lastForce_, attacker);
}

void Health::Reset() {
    bool wasDead = !alive_;
    awake_ = true;
    alive_ = true;
    value_ = maxHealth;
    if (wasDead) CharacterEvents::Raise(&entity(), "OnRespawn");
}

void Health::Heal(float amount) {
    if (!alive_ || !(amount > 0) || !std::isfinite(amount)) return;
    value_ = std::min(maxHealth, value_ + amount);
}

void Health::OnMessage(const Message& m) {
    if (m.name == "ImmediateDeath") Kill(node().position(), Vec3{}, nullptr);
}

}  // namespace cr
