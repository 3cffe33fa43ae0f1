#pragma once
// The open world's drivable cars and the people in them: the traffic drivers and police
// officers seated in cars, the player's seated figure, the doors, the traffic cars made
// drivable and a few parked player cars placed by hand.
//
// For the OpenWorld scene, inside its build (before its first frame):
//   MGameController* gc = ...;                  // the scene's gameplay controller
//   MTSTrafficSpawner* traffic = BuildTrafficSpawner(w, *city);
//   BuildVehicleScene(w, *gc, city, TrafficVehicleTemplates());
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Template.h"

namespace cr {

class Entity;
class MGameController;
class NavMeshAgent;
class World;
struct City;

/// Driver templates in the template store. Their MTrafficDriver is switched off: creating or
/// re-seating one never throws him out.
inline constexpr const char* kMaleDriverTemplate = "TrafficDriverMale";
inline constexpr const char* kFemaleDriverTemplate = "TrafficDriverFemale";
inline constexpr const char* kPoliceDriverTemplate = "PoliceDriver";
/// The animation id the car drive ability hands to the character for a car.
inline constexpr int kCarAnimatorID = 1;

/// The parts every seated driver figure carries on its root (traffic drivers, bike riders): a
/// capsule collider and a navigation agent the size of a seated person, both off until he gets
/// out, and the traffic driver's animation controller. Returns the agent.
NavMeshAgent* AddSeatedDriverBody(Entity& root);

/// Registers the driver templates (once per process).
void RegisterDriverTemplates();
/// The gameplay controller's driver template lists (`drivers`, `policeDrivers`), when empty.
void WireDriverTemplates(MGameController& gc);

/// Gives the seated figure of the player (a "<character>CarDriver" template) its door-opening
/// CarDriver component and the animation controller with the trigger "CarExit".
void AddCarDriverParts(Entity& figure);
/// Wraps the three characters' "<N>CarDriver" templates so that the figures they build carry
/// AddCarDriverParts (nothing for a template that already gives them a CarDriver).
void MakeCarDriverFiguresDrive();

/// Makes a traffic vehicle drivable: its car (the entity with the CarController: the vehicle
/// root, or the child the lane AI carries) gets a CarControllerDriveSource with its seats, a
/// door, the traffic sensor and the pause trigger, the body collider it uses while driven and
/// the stand-in collider it uses in traffic, a health and a navigation obstacle. Vehicles
/// without a car controller (traffic bikes) and vehicles that already carry a car drive source
/// are left as they are.
void MakeTrafficCarDrivable(Entity& vehicle);
/// Wraps each template so that every vehicle it builds goes through MakeTrafficCarDrivable
/// (once per template, however often it is called).
void MakeTrafficTemplatesDrivable(const std::vector<const Template*>& templates);

struct PlayerCarParams {
    std::string name = "PlayerCar";
    Vec3 position{};  // on the ground
    float yaw = 0;
    Color color{0.8f, 0.08f, 0.1f, 1};  // racing red, to stand out in the traffic
    bool useNOS = true;
};
/// A parked player car with its CarDriveSource, idle collider, door and pooler.
Entity* BuildPlayerCar(World& w, const PlayerCarParams& params);
/// Parks a few player cars by hand near the player's start points (in the city's plaza, or on
/// the plain field without a city), counted in the controller's `spawnedPlayerCars`.
std::vector<Entity*> AddPlayerCars(World& w, MGameController& gc, City* city);

/// Everything above for a scene: templates, the controller's driver lists, the figures, the
/// traffic templates given, and the parked cars.
void BuildVehicleScene(World& w, MGameController& gc, City* city,
                       const std::vector<const Template*>& trafficTemplates = {});

}  // namespace cr
