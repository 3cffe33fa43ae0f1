#pragma once
// The open world's parked vehicles that come and go near the player, and the governor that
// lightens the scene on slow phones.
//
// For the OpenWorld scene, at the end of its build (after the pools, the cameras, the parked
// vehicles placed by hand and the traffic spawner):
//   BuildVehicleSpawners(w, *gc, city);
#include "platform/scene/Entity.h"

namespace cr {

class GameplayPerformance;
class JetPackSpawner;
class MGameController;
class MHeliSpawner;
class MPlayerCarSpawner;
class MTSTrafficSpawner;
class World;
struct City;

struct VehicleSpawnerOptions {
    /// Vehicles waiting in each pool (built switched off under the pool node).
    int poolCars = 6, poolHelis = 3, poolJetPacks = 4;
    /// Search radius around the player and send-back distance, metres.
    float carRadius = 60, heliRadius = 120, jetPackRadius = 80;
    /// The traffic whose amount the governor lowers; null: the scene's traffic spawner, if any.
    MTSTrafficSpawner* traffic = nullptr;
};

struct VehicleSpawners {
    Ref<MPlayerCarSpawner> cars;
    Ref<MHeliSpawner> helis;
    Ref<JetPackSpawner> jetPacks;
    Ref<GameplayPerformance> performance;
};

/// Fills the controller's three vehicle pools and adds the entity "VehicleSpawners" with the
/// three spawners (searching the city's car, helicopter and jetpack spawn point layers) and the
/// governor, which watches every camera in the scene. Works without a city too: the spawners
/// then find no points unless the scene adds some on those layers.
VehicleSpawners BuildVehicleSpawners(World& w, MGameController& gc, City* city,
                                     const VehicleSpawnerOptions& options = {});

}  // namespace cr
