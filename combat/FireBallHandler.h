#pragma once
// The ultimate power's fireballs and big bang. Each hangs where it was thrown for `DelayMove`
// seconds, then flies along its forward axis; 0.15 s later it blows up wherever it is, and
// earlier when it touches something on `Explodelayer`. The blast kills everything within
// `radius` on `ExplosionTriggerLayers`. The projectile is gone 2 s after it was thrown.
//
// Contacts need a moving body: the template gives the projectile a non-kinematic Rigidbody
// without gravity (moved by its node) and a collider.
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace cr {

class FireBallHandler : public Component {
public:
    float zSpeed = 1;     // units per second
    float DelayMove = 1;  // seconds before it moves
    const Template* Explosion = nullptr;
    bool Flag = false;    // moving and able to hit
    uint32_t Explodelayer = 0;
    float radius = 0;
    uint32_t ExplosionTriggerLayers = 0;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Collision& c) override;

    /// Kills everything within `radius` of `at` on `ExplosionTriggerLayers`.
    void SpawnExplosion(Node* at);
};

}  // namespace cr
