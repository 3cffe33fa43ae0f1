#pragma once
// The city of the open world, built from its map file: roads with two lanes each way joined at
// junctions, sidewalks with pedestrian lanes, buildings, kerbs and trees as static colliders, the
// navigation mesh, and the places the game needs (player start points, dealers, parked-vehicle
// and police spawn points, parking and stunt points, mission spots, patrol routes).
//
//   City* city = BuildCity(world, "data/city.map");   // null, with "city: ..." lines, on a bad map
//   city->lanes->lanes()                                // the lane graph for the traffic spawner
//   city->startPoints[0]->node().position()
//
// The City lives on the root entity "City" and goes with the scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/lanes/LaneGraphManager.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "scenes/city/CityLayout.h"

namespace cr {

class World;

/// Layers of what the city puts in the physics world.
namespace CityLayers {
constexpr int kStatic = 0;            // ground, sidewalks and kerbs, buildings, trees
constexpr int kCarSpawnPoint = 20;    // parked cars, tanks and motorcycles
constexpr int kHeliSpawnPoint = 21;
constexpr int kJetpackSpawnPoint = 22;
constexpr int kPoliceSpawnPoint = 23;
}  // namespace CityLayers

struct CityOptions {
    /// The navigation mesh cache; empty: next to the map, its extension replaced by ".navmesh".
    std::string navCachePath;
    bool buildNavMesh = true;
    bool colliders = true;
    /// The police spawn points wait inactive until the police are switched on.
    bool policeSpawnPointsActive = false;
    float spawnPointRadius = 1.5f;
};

/// What the console's `state city` prints.
struct CityInfo {
    Vec2 min, max;  // x, z
    std::vector<Vec3> startPoints;
    std::vector<std::pair<std::string, Vec3>> dealers;  // by name
    /// {"min": [x, z], "max": [x, z], "startPoints": [[x, y, z], ...], "dealers": {...}}
    std::string ToJson() const;
};

struct CityStats {
    size_t lanes = 0, lanePoints = 0, junctions = 0, connectors = 0, joins = 0;
    size_t roadTiles = 0, buildings = 0, sidewalkSlabs = 0, trees = 0, colliders = 0;
    size_t navTriangles = 0;
    bool navMesh = false;  // the navigation mesh is loaded
    double buildMs = 0;    // the whole build
    double navMs = 0;      // of which the navigation mesh (load or build)
};

struct City {
    std::string name;
    std::string mapPath;
    CityInfo info;
    CityStats stats;
    CityLayout layout;  // the geometry the city was built from (boxes, ground, road plan)

    Ref<Entity> root;
    Ref<LaneGraphManager> lanes;
    std::vector<Ref<Entity>> startPoints;
    std::vector<Ref<Entity>> carSpawnPoints, heliSpawnPoints, jetpackSpawnPoints, policeSpawnPoints;
    Ref<Entity> policeSpawnPointsRoot;  // their parent, switched on with the police
    std::map<std::string, Ref<Entity>> dealers;
    std::map<std::string, Ref<Entity>> parkingPoints, stuntPoints, spots;
    /// Patrol routes: an entity whose children are the waypoints, in order.
    std::map<std::string, Ref<Entity>> routes;

    /// Entity of a named place of any kind ("dealer", "parking", "stunt", "spot", "route"), or
    /// null.
    Entity* Place(const std::string& kind, const std::string& name) const;
    /// The ground point (y 0) under the first start point, or the origin without one: where the
    /// traffic and pedestrian spawners stand.
    Vec3 FirstStartOnGround() const;
};

/// Holds the city on its root entity.
class CityRoot final : public Component {
public:
    City city;
};

/// Builds the city of `mapPath` into `world`. Null, with one "city: ..." error line per fault,
/// when the map cannot be read; nothing is added to the world then.
City* BuildCity(World& world, const std::string& mapPath, const CityOptions& options = {});
/// The city of the world's loaded scene, or null.
City* FindCity(World& world);

}  // namespace cr
