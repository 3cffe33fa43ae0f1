#pragma once
// The world's record of which vehicle the player drives. A drive source registers its car when
// the player gets in and again when he gets out; the HUD and the cameras read it back.
// Registering a car hands it the player's controls (its `activeControl`) and takes them from
// the car registered before; registering it as not controllable keeps it registered (the HUD
// still shows it) while the player's stick no longer drives it.
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace cr {

class CarController;

class VehicleRegistry : public EngineSystem {
public:
    explicit VehicleRegistry(World&) {}

    void RegisterPlayerVehicle(CarController* car, bool controllable = true);
    /// The registered car, or null (none yet, or destroyed).
    CarController* playerVehicle() const;

    void SceneUnloaded() override { player_.reset(); }

private:
    Ref<CarController> player_;
};

/// The current world's registry, for game code.
namespace Vehicles {
void RegisterPlayerVehicle(CarController* car, bool controllable = true);
CarController* PlayerVehicle();
}  // namespace Vehicles

}  // namespace cr
