#pragma once
// Hit points of a character or a vehicle. Damage takes them down; at zero the owner dies once:
// the named event "OnDeath" (position, force, attacker) is raised on this entity
// (CharacterEvents) and nothing more is taken until Reset() revives it at full health.
// The upward named message "ImmediateDeath" (sent from any collider below this entity) kills at
// once. Other events raised here: "OnHealthDamage" (amount, position, force, attacker) after
// every damage that is taken, and "OnRespawn" after a reset of a dead owner.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class Health : public Component {
public:
    float maxHealth = 100;
    /// Takes no damage (and cannot be killed by damage); Kill still works.
    bool invincible = false;
    /// The character riding this vehicle, or none (set by flying drive sources).
    NodeRef playerCharacter;

    float value() const { return value_; }
    bool IsAlive() const { return alive_; }

    /// Takes `amount` (> 0) of health. Ignored while dead, for a non-positive or non-finite
    /// amount, or while invincible. Returns true when this damage killed the owner.
    bool Damage(float amount);
    bool Damage(float amount, const Vec3& position, const Vec3& force, Entity* attacker);
    /// Dies at once (once: a dead owner ignores further kills).
    void Kill(const Vec3& position, const Vec3& force, Entity* attacker);
    /// Back to full health, alive.
    void Reset();
    /// Adds health up to maxHealth (alive owners only).
    void Heal(float amount);

    /// Where the last damage or death came from.
    const Vec3& lastHitPosition() const { return lastPosition_; }
    const Vec3& lastHitForce() const { return lastForce_; }
    Entity* lastAttacker() const { return lastAttacker_.get(); }

    void Awake() override;
    void OnMessage(const Message& m) override;

private:
    void Die();

    float value_ = 100;
    bool alive_ = true;
    bool awake_ = false;
    Vec3 lastPosition_{};
    Vec3 lastForce_{};
    Ref<Entity> lastAttacker_;
};

}  // namespace cr
