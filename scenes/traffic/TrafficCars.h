#pragma once
// The traffic vehicles: four car models and a bike, as templates in the template store.
//
// A traffic vehicle is a root entity carrying the traffic side (TrafficCarAI, SimpleVehicle,
// tag "TrafficCar", layer 10) with the ready-made vehicle built under it as the child "Body"
// (rigid body, colliders, wheels, car or bike controller, the "Seat"). In traffic the body is
// kinematic and the lane AI moves the root; its wheel physics and controller are off, as a
// drive source expects to find them before it hands the vehicle to the player.
#include <string>
#include <vector>

#include "platform/scene/Template.h"
#include "traffic/MTSTrafficSpawner.h"

namespace cr {

/// Layer of traffic vehicles (and of a vehicle the player has left).
inline constexpr int kTrafficVehicleLayer = 10;

/// Names of the traffic templates, cars first, the bike last.
const std::vector<std::string>& TrafficVehicleTemplateNames();
/// Registers the traffic templates (once) and returns them in the order of the names.
std::vector<const Template*> TrafficVehicleTemplates();
/// The open world's mix: each template with how many consecutive pool slots it fills first.
std::vector<MTSTrafficSpawner::TSSpawnVehicles> TrafficVehicleMix();

}  // namespace cr
