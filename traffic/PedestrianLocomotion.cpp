/*
 * Turns a wanted speed and turn angle into three animator parameters, choosing for each whether to
 * set it at once or ease it in, by the state layer 0 is in. Do keeps nothing between calls except
 * the animator, and it eases by the frame's delta time, so it is meant to run once per frame.
 */
#include "traffic/PedestrianLocomotion.h"

#include "platform/animation/Animator.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
constexpr float kSpeedDampTime = 0.1f;
constexpr float kAngularSpeedDampTime = 0.25f;
// A damping this long keeps the turn direction as it was while the feet are planted.
constexpr float kFrozenDampTime = 1000000.f;
constexpr float kAngleToAngularSpeed = 0.2f;
}  // namespace

PedestrianLocomotion::PedestrianLocomotion(Animator* animator) : animator_(animator) {}

void PedestrianLocomotion::Do(float speed, float angleDegrees) {
    Animator* a = animator_.get();
    if (!a) return;
    const float dt = Time::deltaTime();
    const bool inTransition = a->IsInTransition(0);
    const bool idle = a->IsInState(0, "Locomotion.Idle");
    const bool walking = a->IsInState(0, "Locomotion.WalkRun");
    const bool turningOnSpot = a->IsInState(0, "Locomotion.TurnOnSpot") ||
                               a->IsInState(0, "Locomotion.PlantNTurnLeft") ||
                               a->IsInState(0, "Locomotion.PlantNTurnRight");

    if (idle)
        a->SetFloat("Speed", speed);
    else
        a->SetFloat("Speed", speed, kSpeedDampTime, dt);

    // The angle is to be covered in 0.2 s: 45 degrees gives 225 degrees per second.
    const float angularSpeed = angleDegrees / kAngleToAngularSpeed;
    if (walking || inTransition)
        a->SetFloat("AngularSpeed", angularSpeed, kAngularSpeedDampTime, dt);
    else
        a->SetFloat("AngularSpeed", angularSpeed);

    // A blend counts as turning too, so the direction does not jump while one state fades into
    // another.
    if (turningOnSpot || inTransition)
        a->SetFloat("Direction", angleDegrees, kFrozenDampTime, dt);
    else
        a->SetFloat("Direction", angleDegrees);
}

}  // namespace cr
