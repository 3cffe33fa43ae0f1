#pragma once
// The open world's street life besides the traffic: pedestrians walking the sidewalks (their own
// traffic spawner over the city's pedestrian lanes, kept around the player), loose props along
// the sidewalks, the four physical trash bins, and the debris and wreck templates.
//
//   City* city = BuildCity(world, mapPath);
//   BuildPedestrians(world, *city);
//
// Templates: "Pedestrain" and "FemalePedestrain" (tagged so), "StreetCone", "StreetBin",
// "Debris", "CarWreck".
#include <vector>

#include "traffic/MTSTrafficSpawner.h"

namespace cr {

class World;
struct City;
class Entity;

inline constexpr const char* kPedestrianTemplate = "Pedestrain";
inline constexpr const char* kFemalePedestrianTemplate = "FemalePedestrain";
inline constexpr const char* kDebrisTemplate = "Debris";
inline constexpr const char* kCarWreckTemplate = "CarWreck";

struct PedestrianSceneOptions {
    /// Walkers on the sidewalks at once around the player; the pool is as large.
    int amount = 30;
    /// Loose props put along the sidewalks (cones and bins), spread over the whole city.
    int props = 40;
    /// The walkers' spawner runs on the main thread: the city's one worker thread belongs to
    /// the traffic, and thirty walkers' steering and a 251-point lane scan a frame are cheap.
    bool disableMultiThreading = true;
};

struct PedestrianScene {
    MTSTrafficSpawner* spawner = nullptr;
    std::vector<Entity*> props;
    Entity* trashBins = nullptr;  // carries MTrashBodies
};

/// Registers the templates (once per process).
void RegisterPedestrianTemplates();
/// The walker mix for a spawner: both pedestrian templates, men a little more often.
std::vector<MTSTrafficSpawner::TSSpawnVehicles> PedestrianMix();

/// Adds "PedestrianSpawner" (following the player once a second), "Pedestrians" (its pool),
/// "StreetProps" and "TrashBodies" to the world.
PedestrianScene BuildPedestrians(World& w, City& city, const PedestrianSceneOptions& options = {});

}  // namespace cr
