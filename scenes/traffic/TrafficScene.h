#pragma once
// The open world's traffic: the spawner on its own entity with its scene values, over the
// city's lanes, and the container its vehicles live under.
//
//   City* city = BuildCity(world, mapPath);
//   MTSTrafficSpawner* traffic = BuildTrafficSpawner(world, *city);
//
// The gameplay controller of the world (when there is one) gets the spawner as its
// `trafficSpawner` and moves it to the player once a second.
#include <vector>

#include "traffic/MTSTrafficSpawner.h"

namespace cr {

class World;
struct City;
class MGameController;

struct TrafficSceneOptions {
    /// Templates and frequencies; empty: the open world's mix (TrafficVehicleMix()).
    std::vector<MTSTrafficSpawner::TSSpawnVehicles> cars;
    int amount = 50;
    int totalAmountOfCars = 50;
    bool disableMultiThreading = false;
    /// Null: the world's gameplay controller, if any.
    MGameController* controller = nullptr;
};

/// Adds "TrafficSpawner" (at the city's first start point, on the ground) and "TrafficCars".
/// The pool is built on the spawner's first frame.
MTSTrafficSpawner* BuildTrafficSpawner(World& w, City& city, const TrafficSceneOptions& options = {});

}  // namespace cr
