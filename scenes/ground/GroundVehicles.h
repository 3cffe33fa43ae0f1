#pragma once
// The open world's bikes, motorcycles and tanks: parked ones the player can take, the riders of
// traffic bikes, and the traffic bike made rideable.
//
// For the OpenWorld scene, inside its build (after the HUD and the traffic spawner):
//   AddGroundVehicles(w, *gc, city);                         // a few parked by hand
//   MakeTrafficBikeTemplatesDrivable(TrafficVehicleTemplates());  // before the spawner fills
// For the console's `give KIND` (car, bike, motorcycle, tank, armedtank):
//   MakeDrivableVehicle(w, kind, position, yaw)
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Template.h"

namespace cr {

class Entity;
class MGameController;
class World;
struct City;

enum class GroundVehicleKind { Bike, Motorcycle, Tank, ArmedTank };

/// "bike", "motorcycle", "tank", "armedtank"; false for anything else.
bool ParseGroundVehicleKind(std::string_view text, GroundVehicleKind& kind);
const char* GroundVehicleKindName(GroundVehicleKind kind);

/// The rider template of traffic bikes (its MBikeTrafficDriver switched off), and the
/// gameplay controller's `bikeDrivers` list when it is empty.
inline constexpr const char* kBikeRiderTemplate = "TrafficBikeRider";
void RegisterBikeRiderTemplates();
void WireBikeRiderTemplates(MGameController& gc);

/// Animation ids the drive abilities hand to the character.
inline constexpr int kBikeAnimatorID = 2;
inline constexpr int kTankAnimatorID = 3;

/// Parked vehicles in the template store; each builds the vehicle as the child "Body" of the
/// instantiated root (as the traffic templates do).
inline constexpr const char* kParkedBikeTemplate = "ParkedBike";
inline constexpr const char* kParkedMotorcycleTemplate = "ParkedMotorcycle";
inline constexpr const char* kParkedTankTemplate = "ParkedTank";
inline constexpr const char* kParkedArmedTankTemplate = "ParkedArmedTank";
std::vector<const Template*> GroundVehicleTemplates();

/// A parked vehicle of `kind` standing on the ground at `position`, facing `yaw` degrees, with
/// its drive source: a bike carries a MotobikeDriveSource, a motorcycle a MotorcycleDriveSource,
/// a tank a TankDriveSource, an armed tank an ArmedTankDriveSource (both with the turret and
/// the HUD's fire buttons, brake button and cross-hair).
Entity* BuildGroundVehicle(World& w, GroundVehicleKind kind, const Vec3& position, float yaw);

/// For `give KIND`: "car" (a parked player car), "bike", "motorcycle", "tank" or "armedtank",
/// ready to be entered. Null, with a "vehicles: ..." error line, for any other kind.
Entity* MakeDrivableVehicle(World& w, std::string_view kind, const Vec3& position, float yaw);

/// A few parked bikes, motorcycles and tanks by hand: by the city's plaza, or beside the start
/// points on the plain field without a city. Spots taken by a building are skipped.
std::vector<Entity*> AddGroundVehicles(World& w, MGameController& gc, City* city);

/// Makes a traffic bike rideable: the bike (the entity with the BikeController below the
/// carrier) gets a MotobikeDriveSource with its rider's seat, the ride start beside it, the
/// traffic sensor and the stand-in collider it uses in traffic. Anything else is left alone.
void MakeTrafficBikeDrivable(Entity& vehicle);
/// Wraps each template so that every bike it builds goes through MakeTrafficBikeDrivable
/// (once per template, however often it is called).
void MakeTrafficBikeTemplatesDrivable(const std::vector<const Template*>& templates);

}  // namespace cr
