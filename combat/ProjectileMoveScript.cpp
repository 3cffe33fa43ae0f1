#include "combat/ProjectileMoveScript.h"

#include <string_view>

#include "combat/RocketPools.h"
#include "core/MGameController.h"
#include "platform/character/Health.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace cr {

void ProjectileMoveScript::Awake() {
    if (!body) body = GetComponent<Rigidbody>();
}

void ProjectileMoveScript::OnEnable() {
    if (Rigidbody* b = body.get()) {
        b->WakeUp();
        b->SetVelocity(node().forward() * rockets::kRocketSpeed);
    }
    Invoke("DeActivateAfterTime", deActivationTime, [this] { DeActivateAfterTime(); });
    if (weaponType == Type::Rocket) {
        if (MGameController* gc = rockets::Controller()) gc->InitRedRocketMuzzle(node().position(), Quat{});
    }
}

void ProjectileMoveScript::Stop() {
    entity().SetActive(false);
    if (weaponType == Type::Rocket) {
        if (MGameController* gc = rockets::Controller(); gc && gc->redRocketObjectPool)
            node().SetParent(gc->redRocketObjectPool.get(), true);
    }
    if (Rigidbody* b = body.get()) b->Sleep();
}

void ProjectileMoveScript::DeActivateAfterTime() { Stop(); }

void ProjectileMoveScript::OnCollisionEnter(const Collision& collision) {
    // One contact ends the flight; a second contact reported in the same step is ignored.
    if (!entity().activeInHierarchy()) return;
    CancelInvoke("DeActivateAfterTime");
    Entity* other = collision.collider ? &collision.entity() : nullptr;
    Ref<Entity> target(other);
    Stop();
    if (collision.contacts.empty()) return;
    const ContactPoint& contact = collision.contacts.front();
    const Vec3 point = contact.point;
    const Quat rotation = Quat::FromTo(Vec3::Up(), contact.normal);
    if (weaponType == Type::Rocket) {
        if (MGameController* gc = rockets::Controller()) gc->InitRedRocketHit(point, rotation);
    }
    other = target.get();
    if (!other) return;
    bool tagged = false;
    for (std::string_view tag : kTargetTags) tagged = tagged || other->CompareTag(tag);
    if (!tagged) return;
    Health* health = other->GetComponent<Health>();
    if (!health) health = other->GetComponentInParent<Health>();
    if (!health) return;
    Entity* attacker = shooter.get() ? shooter.get() : &entity();
    health->Kill(point, Vec3::Zero(), attacker);
}

}  // namespace cr
