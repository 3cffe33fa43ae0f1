#pragma once
// The rocket launchers of the armed vehicles, active while the player drives one; Fire() is the
// vehicle's fire button.
//
//   FireRocket      aims at the point under the HUD cross-hair, or locks on to whatever lies in
//                   front of the muzzle (within 30 degrees) and aims `hitTreshold` above it.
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
