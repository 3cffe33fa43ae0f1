/*
 * Remembers one car as the player's and moves the activeControl flag with it; the free functions
 * pass calls to the current world's registry.
 */
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/vehicle/CarController.h"

namespace cr {

CarController* VehicleRegistry::playerVehicle() const { return player_.get(); }

void VehicleRegistry::RegisterPlayerVehicle(CarController* car, bool controllable) {
    CarController* previous = player_.get();
    // Registering the same car again skips this, while a null car still takes control from the
    // previous one.
    if (previous && previous != car) previous->activeControl = false;
    player_ = car;
    if (car) car->activeControl = controllable;
}

namespace Vehicles {

void RegisterPlayerVehicle(CarController* car, bool controllable) {
    if (World* w = World::Current()) w->System<VehicleRegistry>().RegisterPlayerVehicle(car, controllable);
}

CarController* PlayerVehicle() {
    World* w = World::Current();
    VehicleRegistry* r = w ? w->FindSystem<VehicleRegistry>() : nullptr;
    return r ? r->playerVehicle() : nullptr;
}

}  // namespace Vehicles
}  // namespace cr
