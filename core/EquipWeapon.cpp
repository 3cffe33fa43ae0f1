/*
 * Reaches the equip ability through the controller's player and his locomotion, and does nothing
 * if a link in that chain is missing.
 */
#include "core/EquipWeapon.h"

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/ItemSets.h"

namespace cr {

void EquipWeapon::Start() {
    Invoke("FirstTimeWeaponEquip", 0.5f, [this] { FirstTimeWeaponEquip(); });
}

// `GunNumber` is read when the delay ends, not in Start.
void EquipWeapon::FirstTimeWeaponEquip() { EquipSelectedWeapon(MGameManager::Instance().GunNumber); }

void EquipWeapon::EquipSelectedWeapon(int num) {
    MGameController* gc = MGameController::Instance;
    Node* player = gc ? gc->player.get() : nullptr;
    if (!player) return;
    auto* locomotion = player->entity().GetComponent<CharacterLocomotion>();
    if (!locomotion) return;
    if (auto* equip = locomotion->GetAbility<EquipAbility>()) equip->StartEquipUnequip(num);
}

void MLift::OnEnable() {
    // Without a controller at this moment the lift stays unmarked until it is enabled again.
    if (MGameController::Instance) MGameController::Instance->InitScreenIndicator(&node());
}

}  // namespace cr
