/*
 * Switches a bike's first two wheels on or off, and turns the player to a vehicle's heading by yaw
 * alone.
 */
#include "vehicles/GroundDriveSteps.h"

#include <cmath>

#include "core/MGameController.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/BikeController.h"

namespace cr::ground_drive {

void SetBikeWheels(BikeController* bike, bool enabled) {
    if (!bike) return;
    // The size check lets a bike with fewer than two wheels through; empty slots are skipped.
    for (size_t i = 0; i < 2 && i < bike->wheels.size(); ++i) {
        CarWheel* wheel = bike->wheels[i].get();
        if (!wheel) continue;
        if (WheelCollider* physics = wheel->collider()) physics->SetEnabled(enabled);
        wheel->SetEnabled(enabled);
    }
}

void TurnPlayerToHeading(const Node& vehicle) {
    MGameController* gc = MGameController::Instance;
    Node* player = gc ? gc->player.get() : nullptr;
    if (!player) return;
    const Vec3 f = vehicle.forward();
    // Forward (1, 0, 0) gives atan2(1, 0), 90 degrees; (0, 0, 1) gives 0, as does a vehicle
    // pointing straight up or down.
    const float yaw = (f.x * f.x + f.z * f.z) > 1e-8f ? std::atan2(f.x, f.z) * kRad2Deg : 0.f;
    if (auto* loco = player->entity().GetComponent<CharacterLocomotion>()) loco->SetYaw(yaw);
    else player->SetRotation(Quat::Euler(0, yaw, 0));
}

}  // namespace cr::ground_drive
