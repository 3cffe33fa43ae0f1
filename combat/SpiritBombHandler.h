#pragma once
// The spirit ball: waits `DelayMove` seconds where it was thrown, then flies along its forward
// axis and kills every character on `Explodelayer` it passes through, flying on after each.
// It is gone 3 s after it was thrown. The template gives it a trigger collider and a kinematic
// Rigidbody.
#include <cstdint>

#include "platform/scene/Component.h"

namespace cr {

class SpiritBombHandler : public Component {
public:
    float zSpeed = 1;
    float DelayMove = 1;
    bool Flag = false;
    uint32_t Explodelayer = 0;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace cr
