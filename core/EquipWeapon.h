#pragma once
// Equips the player's guns: the starting gun half a second after the player appears, and the
// gun the player picks from the HUD's gun cycle.
#include "platform/scene/Component.h"

namespace cr {

class EquipWeapon : public Component {
public:
    void Start() override;
    /// Equips the game state's starting gun (item set GunNumber).
    void FirstTimeWeaponEquip();
    /// Asks the player's equip ability for item set `num`; nothing without a player or ability.
    void EquipSelectedWeapon(int num);
};

/// A lift: shows an objective indicator over itself while active.
class MLift : public Component {
public:
    void OnEnable() override;
};

}  // namespace cr
