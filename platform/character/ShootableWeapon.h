#pragma once
// A gun held by a character: while its item is active and the owner's "fire" button is held (or
// Fire() is called), it shoots at `fireRate` shots a second. A shot is a ray from the look
// source (the third-person camera) along its view, or from the character's chest along his
// facing when there is none, out to `range`; the Health it hits (on the collider's entity or its
// nearest parent that has one) takes `damage` with the hit point, a push along the ray and the
// shooter as attacker. The muzzle flash entity is shown for `muzzleFlashTime` after each shot.
// Each shot raises the named event "OnWeaponFired" on the owner; while the owner's "fire" or
// "zoom" button is held on foot, his Animator's bool "Aim" (where it has one) is set.
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

struct ShotResult {
    bool hit = false;
    Vec3 point{};
    Vec3 normal{};
    Entity* entity = nullptr;  // the entity of the collider hit
    bool damaged = false;      // a living Health took the damage
};

class ShootableWeapon : public Component {
public:
    float damage = 10.f;
    float fireRate = 8.f;       // shots per second
    float range = 100.f;
    float force = 5.f;          // push handed to the Health with each hit
    uint32_t hitMask = ~0u;     // layers a shot can hit
    int magazineSize = 30;      // 0: never reloads
    float reloadTime = 1.5f;
    Ref<Entity> muzzleFlash;    // shown briefly after each shot
    float muzzleFlashTime = 0.05f;
    /// Reads the player's "fire" button (player weapons); AI callers use Fire().
    bool useInput = true;

    /// One shot now if the gun is ready (cadence, ammunition); what it hit.
    ShotResult Fire();
    int bulletsLeft() const { return bullets_; }
    bool isReloading() const { return reloading_; }
    /// Shots fired, and of them the ones a living Health took, since the gun was made (the
    /// HUD's reticle opens with each shot and shows a mark for each hit).
    int shotsFired() const { return shotsFired_; }
    int hitsLanded() const { return hitsLanded_; }
    /// The character carrying this gun (the nearest CharacterLocomotion above it), or null.
    Entity* owner() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetAim(bool aim);
    ShotResult Shoot();
    /// The flash, the tracer to `end` and the hit puff (visual only; nothing when effects are off).
    void ShowShot(const Vec3& end, const Vec3& dir, const ShotResult& r) const;
    Task Reload();
    double nextShotTime_ = 0;
    int bullets_ = 0;
    bool reloading_ = false;
    int shotsFired_ = 0, hitsLanded_ = 0;
};

}  // namespace cr
