/*
 * Switches which item entities of a character are active. StartEquipUnequip checks the request and
 * starts the Equip task, which empties the hands, waits equipTime and shows the new set through
 * ItemSetManager::Activate. The pending index outlives a stopped task, so OnEnable can finish a
 * switch that deactivation cut short.
 */
#include "platform/character/ItemSets.h"

#include "platform/animation/Animator.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/log/Debug.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
bool Holds(const ItemSet& s, const Entity* e) {
    for (auto& r : s.items)
        if (r.get() == e) return true;
    return false;
}
}  // namespace

const ItemSet* ItemSetManager::set(int index) const {
    return index >= 0 && index < static_cast<int>(itemSets.size()) ? &itemSets[index] : nullptr;
}

bool ItemSetManager::Activate(int index) {
    // -1 is valid and means no set: with three sets, -1 to 2 pass and 3 is refused.
    if (index < -1 || index >= static_cast<int>(itemSets.size())) {
        Debug::LogError("character: " + entity().name + " has no item set " +
                        std::to_string(index) + " (it has " + std::to_string(itemSets.size()) +
                        ")");
        return false;
    }
    const ItemSet* next = set(index);
    // Hide first, then show: an item shared by both sets stays shown without a flicker of
    // OnDisable/OnEnable.
    for (auto& s : itemSets)
        for (auto& r : s.items)
            if (Entity* e = r.get(); e && !(next && Holds(*next, e))) e->SetActive(false);
    if (next)
        for (auto& r : next->items)
            if (Entity* e = r.get()) e->SetActive(true);
    active_ = index;
    if (auto* anim = GetComponent<Animator>(); anim && anim->HasParameter("ItemSet"))
        anim->SetInteger("ItemSet", index);
    return true;
}

void ItemSetManager::Start() {
    // Items start as the template left them; from the first frame only the equipped set shows.
    int keep = active_;
    // The active index may already be set here, because Activate can be called before Start; that
    // set's items are left as they are.
    for (auto& s : itemSets)
        for (auto& r : s.items)
            if (Entity* e = r.get(); e && !(set(keep) && Holds(*set(keep), e))) e->SetActive(false);
}

bool EquipAbility::StartEquipUnequip(int index) {
    auto* items = GetComponent<ItemSetManager>();
    if (!items || index < -1 || index >= static_cast<int>(items->itemSets.size())) {
        Debug::LogError("character: cannot equip item set " + std::to_string(index) + " on " +
                        entity().name);
        return false;
    }
    if (auto* loco = GetComponent<CharacterLocomotion>();
        loco && loco->mode() != CharacterMode::OnFoot)
        return false;
    if (auto* h = GetComponent<Health>(); h && !h->IsAlive()) return false;
    // A newer request replaces the running one: the old task must stop first, or it would still
    // show its own set after its wait.
    StopTask("Equip");
    pending_ = index;
    // With no wait, or while the component is off, the switch is made at once instead of through a
    // task.
    if (equipTime <= 0 || !isActiveAndEnabled()) {
        items->Activate(index);
        pending_ = -1;
        return true;
    }
    StartTask("Equip", Equip(index));
    return true;
}

Task EquipAbility::Equip(int index) {
    auto* items = GetComponent<ItemSetManager>();
    if (items) items->Activate(-1);
    co_await Seconds(equipTime);
    // Looked up again because the manager may have gone during the wait.
    items = GetComponent<ItemSetManager>();
    if (items) items->Activate(index);
    pending_ = -1;
}

void EquipAbility::OnEnable() {
    if (pending_ < 0) return;
    if (auto* items = GetComponent<ItemSetManager>()) items->Activate(pending_);
    pending_ = -1;
}

void EquipAbility::Start() {
    if (startSet >= 0) StartEquipUnequip(startSet);
}

}  // namespace cr
