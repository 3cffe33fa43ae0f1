#pragma once
// Ready-made vehicles in one call, for scenes, tests and the console's `give KIND`.
//
// A car, tank or bike entity is built as:
//   <name>                 Rigidbody, BoxCollider (the body; lowered centre of mass),
//                          CarController / BikeController, CarCameraConfig (disabled),
//                          MeshRenderer (the body box)
//     Wheel_FL, Wheel_FR,  WheelCollider + CarWheel   (a bike has Wheel_F and Wheel_R)
//     Wheel_RL, Wheel_RR
//       Mesh               MeshRenderer (wheel), posed by its CarWheel each frame
//     Seat                 where the driver sits (the drive source's DriverLocation)
// `position` is the point on the ground under the vehicle's middle: the vehicle is placed with
// its wheels resting there and its body's bottom `groundClearance` above it. Everything is on
// layer `layer`; the engine is off and `activeControl` clear, as for a parked car. Nothing is added for the game's own roles (drive
// sources, health, traffic components): scenes add those.
#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace cr {

class Entity;
class World;

enum class VehicleKind { Car, Tank, Bike, Motorcycle };

struct VehicleParams {
    std::string name = "Car";
    Vec3 position{};  // on the ground
    float yaw = 0;  // degrees about y
    /// Body box, units (x width, y height, z length). A zero size takes the kind's default.
    Vec3 bodySize{};
    /// Kilograms; 0 takes the kind's default.
    float mass = 0;
    /// 0 takes the kind's default.
    float wheelRadius = 0;
    float groundClearance = 0.25f;
    Color color{0.8f, 0.1f, 0.1f, 1.f};
    bool useNOS = false;
    int layer = 0;
};

/// Builds a vehicle of `kind`. Returns the root entity (never null).
Entity* BuildVehicle(World& world, VehicleKind kind, const VehicleParams& params = {});
inline Entity* BuildCar(World& w, const VehicleParams& p = {}) {
    return BuildVehicle(w, VehicleKind::Car, p);
}
inline Entity* BuildTank(World& w, const VehicleParams& p = {}) {
    return BuildVehicle(w, VehicleKind::Tank, p);
}
inline Entity* BuildBike(World& w, const VehicleParams& p = {}) {
    return BuildVehicle(w, VehicleKind::Bike, p);
}
inline Entity* BuildMotorcycle(World& w, const VehicleParams& p = {}) {
    return BuildVehicle(w, VehicleKind::Motorcycle, p);
}

/// A template whose root carries a ready-made vehicle (traffic, parked and mission vehicles):
/// `body`, built where the root stands, becomes the root's child "Body" keeping its place, and
/// the root takes the vehicle's `tag` and `layer`. The player's commands name such a vehicle by
/// its root, not by "Body".
void PutVehicleBodyUnder(Entity& root, Entity& body, const std::string& tag, int layer);

/// "car", "tank", "bike", "motorcycle" (the console's names); false for anything else.
bool ParseVehicleKind(std::string_view text, VehicleKind& kind);
const char* VehicleKindName(VehicleKind kind);

}  // namespace cr
