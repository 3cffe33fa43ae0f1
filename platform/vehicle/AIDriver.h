#pragma once
// The AI driver of police cars: chases a target, steers around what stands in the way, backs
// out when it is stuck and puts the car back on its wheels when it has rolled over.
//
// It drives the CarController on its entity through SetInputs(), so the controller must be
// enabled with `activeControl` and `externalController` set (a police car does that when the
// chase starts). Switching the AI driver off releases the pedals and steering; switching it on
// again resumes the chase from a clean state (no leftover reversing or recovery).
//
// Target: `target` when set, else the active entity tagged `targetTag` ("Player": the player's
// character on foot, or the car he drives, which is tagged "Player" while driven), looked up
// again every `retargetInterval` seconds.
//
// Sensing: three rays from the front of the car (ahead, and `sensorAngle` degrees to each
// side) against `obstacleMask`, as long as the car's stopping distance needs (between
// `minSensorLength` and `maxSensorLength`). To keep fifty police cars cheap, each car casts its
// rays only every `sensorInterval` physics steps (cars are spread over the steps) and steers
// on the last reading in between. The car's own colliders are never hit.
//
// States, in the order they win: Recovering (upside down or on its side for `flipTime` s, then
// set upright), Reversing (throttle on but hardly moving for `stuckTime` s: backs out with the
// wheel turned the other way for `reverseTime` s, longer while the way ahead is still shut
// within a few units, up to three times that; it gives up early if it backs into something), Arrived (within `stopDistance` of the target:
// brakes), Avoiding (an obstacle ahead: turns to the freer side and keeps that side for
// `avoidHoldTime` s after the way is clear), Chasing (steers at the target; slows for sharp
// turns; with the target behind it on a side a side ray finds shut, such as the houses along
// the road, it turns back the other way round until the target is ahead again), Idle (no
// target).
#include <cstdint>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/vehicle/CarController.h"

namespace cr {

enum class AIDriverState { Idle, Chasing, Avoiding, Arrived, Reversing, Recovering };
const char* AIDriverStateName(AIDriverState s);

class AIDriver : public Component {
public:
    NodeRef target;
    std::string targetTag = "Player";
    float retargetInterval = 1.f;

    /// Brakes to a stop within this 3D distance of the target, units.
    float stopDistance = 8.f;
    /// Cruising speed cap while chasing, km/h; corners are taken slower.
    float maxSpeed = 100.f;
    /// Speed cap for a turn of 90 degrees or more, km/h.
    float cornerSpeed = 25.f;

    uint32_t obstacleMask = ~0u;
    float sensorAngle = 28.f;
    float minSensorLength = 7.f;
    float maxSensorLength = 28.f;
    /// Height of the rays above the car's origin and how far ahead of it they start, units;
    /// the forward offset defaults to the front of the body.
    float sensorHeight = 0.6f;
    float sensorForwardOffset = 2.3f;
    int sensorInterval = 4;

    float avoidHoldTime = 1.2f;
    float stuckTime = 2.f;
    float reverseTime = 1.6f;
    float flipTime = 2.5f;

    void SetTarget(Node* node) { target = node; }
    Node* currentTarget() const { return chase_.get(); }
    AIDriverState state() const { return state_; }
    /// The inputs handed to the controller in the last physics step.
    const DriveInputs& inputs() const { return out_; }
    /// Free length of the three rays at the last reading (left, ahead, right), units;
    /// the ray's full length when nothing was hit.
    Vec3 sensorReadings() const { return {free_[0], free_[1], free_[2]}; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void FindTarget();
    void Sense(float length);
    DriveInputs Decide(float dt);

    Ref<CarController> car_;
    NodeRef chase_;
    AIDriverState state_ = AIDriverState::Idle;
    DriveInputs out_{};
    float free_[3] = {0, 0, 0};
    float sensedLength_ = 0;
    float retargetTimer_ = 0;
    float avoidTimer_ = 0;
    float avoidSide_ = 0;  // -1 left, +1 right, 0 none
    float turnBack_ = 0;   // turning back the other way round: -1 left, +1 right, 0 not
    float stuckTimer_ = 0;
    float reverseTimer_ = 0;
    float reversedFor_ = 0;
    float flipTimer_ = 0;
    uint32_t step_ = 0;
    uint32_t phase_ = 0;
};

}  // namespace cr
