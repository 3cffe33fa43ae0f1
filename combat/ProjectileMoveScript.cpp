/*
 * Runs one flight of a projectile that is switched on to fire and off to end, so the same object
 * can fly again. OnEnable sets the velocity and a timeout; either the timeout or the first contact
 * ends the flight through Stop, which for a rocket also returns it to the pool. A contact then
 * goes on to the hit effect and the kill.
 */
#include "combat/ProjectileMoveScript.h"

#include <algorithm>
#include <string_view>

#include "combat/RocketPools.h"
#include "core/MGameController.h"
#include "platform/character/Health.h"
#include "platform/flight/Effects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace cr {

void ProjectileMoveScript::Awake() {
    if (!body) body = GetComponent<Rigidbody>();
}

void ProjectileMoveScript::OnEnable() {
    trailStarted_ = false;
    if (Rigidbody* b = body.get()) {
        b->WakeUp();
        // The direction is read once, here, so the projectile must be placed and turned before it
        // is activated.
        b->SetVelocity(node().forward() * rockets::kRocketSpeed);
    }
    // With the default 1.5 seconds, a flight without contact covers about 150 units.
    Invoke("DeActivateAfterTime", deActivationTime, [this] { DeActivateAfterTime(); });
    if (weaponType == Type::Rocket) {
        if (MGameController* gc = rockets::Controller()) gc->InitRedRocketMuzzle(node().position(), Quat{});
    }
}

void ProjectileMoveScript::Update() {
    if (!effects::Enabled()) return;
    // A puff every metre of the flight, however long the frame: the trail stays whole when the
    // frames are slow. The first frame only marks where the rocket left.
    const Vec3 tail = node().position() - node().forward() * 0.6f;
    if (!trailStarted_) {
        trailStarted_ = true;
        trailFrom_ = tail;
        return;
    }
    const Vec3 path = tail - trailFrom_;
    // A path of 2.5 gives 2 puffs, at 1.25 and 2.5; a path of 20 is held to 16 puffs, 1.25 apart.
    const int puffs = std::min(int(path.Length() / kTrailSpacing), kMaxTrailPuffsPerFrame);
    for (int i = 1; i <= puffs; ++i)
        effects::Play(EffectKind::RocketTrail, trailFrom_ + path * (float(i) / float(puffs)), -node().forward());
    // A path too short for a puff keeps its start and adds up: two frames of 0.6 give one puff at
    // 1.2.
    if (puffs > 0) trailFrom_ = tail;
}

void ProjectileMoveScript::IgnoreShooter() {
    // Pairs left from an earlier launch are undone first, or the list would mix two shooters.
    ForgetShooter();
    Entity* from = shooter.get();
    Collider* own = GetComponent<Collider>();
    if (!from || !own) return;
    for (Collider* c : from->GetComponentsInChildren<Collider>(true)) {
        Physics::IgnoreCollision(*own, *c);
        ignored_.emplace_back(c);
    }
}

// Turns the collisions back on, since the next launch may come from another shooter. The list
// holds handles because a collider may be gone by the end of the flight.
void ProjectileMoveScript::ForgetShooter() {
    if (Collider* own = GetComponent<Collider>())
        for (const Ref<Collider>& r : ignored_)
            if (Collider* c = r.get()) Physics::IgnoreCollision(*own, *c, false);
    ignored_.clear();
}

void ProjectileMoveScript::Stop() {
    ForgetShooter();
    entity().SetActive(false);
    if (weaponType == Type::Rocket) {
        // Launching takes the pool's first child, so the rocket is switched off before it becomes
        // available there.
        if (MGameController* gc = rockets::Controller(); gc && gc->redRocketObjectPool)
            node().SetParent(gc->redRocketObjectPool.get(), true);
    }
    if (Rigidbody* b = body.get()) b->Sleep();
}

void ProjectileMoveScript::DeActivateAfterTime() {
    if (weaponType == Type::Rocket) ++rockets::Counts().expired;
    Stop();
}

void ProjectileMoveScript::OnCollisionEnter(const Collision& collision) {
    // One contact ends the flight; a second contact reported in the same step is ignored.
    if (!entity().activeInHierarchy()) return;
    // Otherwise the old timeout could count this flight as expired too, or cut short the next one.
    CancelInvoke("DeActivateAfterTime");
    Entity* other = collision.collider ? &collision.entity() : nullptr;
    // A handle, because the effects below run before the target is used again.
    Ref<Entity> target(other);
    Stop();
    // Without a contact point the flight still ends, but with no effect, tally or kill.
    if (collision.contacts.empty()) return;
    const ContactPoint& contact = collision.contacts.front();
    const Vec3 point = contact.point;
    const Quat rotation = Quat::FromTo(Vec3::Up(), contact.normal);
    if (weaponType == Type::Rocket) {
        if (MGameController* gc = rockets::Controller()) gc->InitRedRocketHit(point, rotation);
        effects::Play(EffectKind::Explosion, point, Vec3::Up());
        rockets::Tally& t = rockets::Counts();
        ++t.exploded;
        t.lastHit = target ? target->name : std::string();
        t.lastHitTag = target ? target->tag : std::string();
        t.lastHitAt = point;
    }
    other = target.get();
    if (!other) return;
    bool tagged = false;
    for (std::string_view tag : kTargetTags) tagged = tagged || other->CompareTag(tag);
    if (!tagged) return;
    Health* health = other->GetComponent<Health>();
    if (!health) health = other->GetComponentInParent<Health>();
    if (!health) return;
    // Stop clears only the ignored colliders, so the shooter is still known here.
    Entity* attacker = shooter.get() ? shooter.get() : &entity();
    // Hitting someone already dead does not add to the kill tally.
    const bool wasAlive = health->IsAlive();
    health->Kill(point, Vec3::Zero(), attacker);
    if (weaponType == Type::Rocket && wasAlive && !health->IsAlive()) ++rockets::Counts().kills;
}

}  // namespace cr
