#pragma once
// The rocket launchers of the armed vehicles, active while the player drives one; Fire() is the
// vehicle's fire button.
//
//   FireRocket      aims at the point under the HUD cross-hair, or locks on to a gang member,
//                   pedestrian or traffic car in front of the muzzle (within 30 degrees) and
//                   aims `hitTreshold` above it. The streets, houses and trees share the
//                   people's layer, so the lock-on tells a target by its tag: a sweep that
//                   first meets anything else has found nothing.
//   FireTankRocket  turns the tank turret's aim node toward a traffic car, pedestrian or gang
//                   member in front of it, and back to its rest aim when there is none.
#include <cstdint>

#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class AudioSource;
class Camera;

class FireRocket : public Component {
public:
    NodeRef firePoint;
    NodeRef orgionalFireRotation;
    Ref<Camera> cam;
    Ref<AudioSource> shootingAudioSource;
    float aimAssistSize = 2;
    NodeRef enemyIdicator;
    float range = 100;
    uint32_t ignoreMask = Physics::kAllLayers;
    uint32_t ignoreMaskForCrossHair = Physics::kAllLayers;
    float hitTreshold = 1;
    bool isAimAssistFire = false;
    NodeRef crossHair;
    bool isDroneFire = true;
    Ref<Entity> tempRocket;
    Vec3 direction{};
    /// What the lock-on holds now, or none.
    Ref<Entity> lockedTarget;

    /// Tags the lock-on takes for a target, in the order they are tested.
    static constexpr const char* kLockTags[] = {"Enemy", "Pedestrain", "FemalePedestrain", "TrafficCar"};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Fire();

private:
    void TakeFromController();
};

class FireTankRocket : public Component {
public:
    NodeRef firePoint;
    NodeRef fireRotation;
    NodeRef orgionalFireRotation;
    Ref<Camera> cam;
    Ref<AudioSource> shootingAudioSource;
    float aimAssistSize = 2;
    NodeRef enemyIdicator;
    float range = 100;
    uint32_t ignoreMask = Physics::kAllLayers;
    /// How high above a locked target's feet the turret aims, units. A turret whose muzzle
    /// stands lower than this sends its rockets over a person's head: the scene sets it for
    /// its tanks.
    float aimHeight = 4;
    /// What the turret is turned toward now, or none.
    Ref<Entity> lockedTarget;

    /// Tags the turret locks on to, in the order they are tested.
    static constexpr const char* kLockTags[] = {"TrafficCar", "Pedestrain", "FemalePedestrain", "Enemy"};

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Fire();

private:
    void TakeFromController();
};

}  // namespace cr
