#pragma once
// Rocket hit and launch effects switch themselves off after a fixed time and go back to their
// pools; machine-gun effects are only switched off where they are.
#include <cstdint>

#include "platform/scene/Component.h"

namespace cr {

enum class Type : int32_t { Rocket = 0, MachineGun = 1 };

/// On a hit effect: off after 1 s, then back under the controller's hitObjectPool.
class HitVFXDeActivate : public Component {
public:
    Type weaponType = Type::Rocket;

    void OnEnable() override;
    void DeActivate();
};

/// On a launch effect (muzzle flash): off after 0.2 s, then back under muzzleObjectPool.
class MuzzleFlashDeActivate : public Component {
public:
    Type weaponType = Type::Rocket;

    void OnEnable() override;
    void DeActivate();
};

/// Destroys its own entity `delay` seconds after activation (one-off effects).
class DestroyAfterTime : public Component {
public:
    float delay = 5.f;
    void OnEnable() override;
};

/// Same behaviour as DestroyAfterTime.
class ZDestroyAfterTime : public Component {
public:
    float delay = 5.f;
    void OnEnable() override;
};

}  // namespace cr
