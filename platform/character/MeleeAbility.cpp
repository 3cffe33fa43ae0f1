/*
 * Throws bare-handed punches. Update turns the held button into Punch calls; Punch tests mode,
 * life, hands and time, sweeps a fist-sized shape forward from the chest, applies damage and push
 * to what it meets, then raises OnPunch.
 */
#include "platform/character/MeleeAbility.h"

#include "platform/character/CharacterEvents.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/character/ItemSets.h"
#include "platform/character/internal/Sweep.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace cr {
namespace {

constexpr float kChestHeight = 1.3f;
constexpr float kFistRadius = 0.25f;

}  // namespace

void MeleeAbility::Update() {
    if (!useInput || !Input::GetButton("fire")) return;
    auto* loco = GetComponent<CharacterLocomotion>();
    // Locomotion with its input switched off silences the button too; a character without
    // locomotion still punches.
    if (!loco || loco->useInput) Punch();
}

bool MeleeAbility::HandsEmpty() const {
    auto* sets = GetComponent<ItemSetManager>();
    if (!sets) return true;
    // During a switch the active set is -1, which would pass for empty hands, so a pending equip
    // is tested first.
    if (auto* equip = GetComponent<EquipAbility>(); equip && equip->isEquipping()) return false;
    const ItemSet* set = sets->set(sets->activeSet());
    return !set || set->items.empty();
}

bool MeleeAbility::Punch() {
    if (auto* loco = GetComponent<CharacterLocomotion>();
        loco && loco->mode() != CharacterMode::OnFoot)
        return false;
    if (auto* h = GetComponent<Health>(); h && !h->IsAlive()) return false;
    if (!HandsEmpty() || Time::time() < nextPunchTime_) return false;
    // With the default interval of 0.4, a punch at 2.0 s blocks the next until 2.4 s, however many
    // frames the button is held.
    nextPunchTime_ = Time::time() + punchInterval;
    const int side = punches_ % 2;
    ++punches_;

    Node* self = &node();
    auto own = [self](const Collider* c) {
        return c && (&c->node() == self || c->node().IsChildOf(self));
    };
    const Vec3 origin = self->position() + Vec3::Up() * kChestHeight;
    const Vec3 dir = self->forward();
    float d;
    Vec3 normal;
    Collider* col = nullptr;
    if (sweep::Cast(own, origin, kFistRadius, dir, reach, hitMask, d, normal, &col) && col) {
        const Vec3 point = origin + dir * d;
        if (Health* h = col->entity().GetComponentInParent<Health>();
            h && h->IsAlive() && h != GetComponent<Health>()) {
            h->Damage(damage, point, dir * force, &entity());
            ++hits_;
        }
        // Separate from the health test, so a loose body without Health is still pushed; kinematic
        // bodies are left alone.
        if (Rigidbody* body = col->attachedRigidbody(); body && !body->isKinematic())
            body->AddForceAtPosition(dir * force, point, ForceMode::Impulse);
    }
    CharacterEvents::Raise(&entity(), "OnPunch", side);
    return true;
}

}  // namespace cr
