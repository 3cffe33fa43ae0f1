#pragma once
// The animation controller a humanoid template can start from. The locomotion and the drive
// abilities feed its parameters when the entity's Animator has them:
//   "Speed" (float, m/s), "Grounded" (bool), "Jump" (trigger), "Dead" (bool),
//   "VehicleID" (int, the vehicle's AnimatorID), "EnterVehicle", "ExitVehicle" (triggers),
//   "Driving" (bool), "ItemSet" (int, the equipped item set), "Aim" (bool, the gun raised to
//   fire: its fire or zoom button is held).
// States of the base layer: "Idle", "Walk", "Run", "Jump", "Fall", "Death", "EnterVehicle",
// "Drive", "ExitVehicle". Templates add their own parameters and states on top.
#include <memory>

#include "platform/animation/AnimatorController.h"

namespace cr {

/// `enterSeconds` and `exitSeconds` should match the drive abilities' enter and exit durations.
std::shared_ptr<AnimatorController> MakeCharacterAnimatorController(float enterSeconds = 1.2f,
                                                                    float exitSeconds = 1.f);

}  // namespace cr
