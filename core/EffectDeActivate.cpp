/*
 * Ends effects a set time after they are enabled, by switching them off or destroying them. The
 * timers start in OnEnable, so an effect taken from its pool and switched on again gets a new one.
 */
#include "core/EffectDeActivate.h"

#include "core/MGameController.h"
#include "platform/scene/World.h"

namespace cr {

void HitVFXDeActivate::OnEnable() { Invoke("DeActivate", 1.f, [this] { DeActivate(); }); }

void HitVFXDeActivate::DeActivate() {
    // Comes first, so the effect goes off even when there is no controller or pool to take it.
    entity().SetActive(false);
    if (weaponType != Type::Rocket) return;
    if (auto* gc = MGameController::Instance; gc && gc->hitObjectPool)
        node().SetParent(gc->hitObjectPool.get(), true);
}

void MuzzleFlashDeActivate::OnEnable() { Invoke("DeActivate", 0.2f, [this] { DeActivate(); }); }

void MuzzleFlashDeActivate::DeActivate() {
    entity().SetActive(false);
    if (weaponType != Type::Rocket) return;
    if (auto* gc = MGameController::Instance; gc && gc->muzzleObjectPool)
        node().SetParent(gc->muzzleObjectPool.get(), true);
}

void DestroyAfterTime::OnEnable() { world().Destroy(&entity(), delay); }
void ZDestroyAfterTime::OnEnable() { world().Destroy(&entity(), delay); }

}  // namespace cr
