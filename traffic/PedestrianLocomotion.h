#pragma once
// Drives a walker's locomotion parameters from a speed and a turn angle: "Speed" (damped over
// 0.1 s, straight through while standing in "Locomotion.Idle"), "AngularSpeed" = angle / 0.2
// (damped over 0.25 s while walking or blending, else straight through) and "Direction" = angle
// (held still while turning on the spot or blending, else straight through). Main thread only.
#include "platform/scene/Object.h"

namespace cr {

class Animator;

class PedestrianLocomotion {
public:
    PedestrianLocomotion() = default;
    explicit PedestrianLocomotion(Animator* animator);

    /// `speed` in units per second, `angleDegrees` the wanted turn (−45..45 from the AI).
    void Do(float speed, float angleDegrees);

private:
    Ref<Animator> animator_;
};

}  // namespace cr
