/*
 * Turns a map file into the city's entities, colliders, lane graph and navigation mesh. BuildCity
 * first reads the map, lays it out and builds the lanes without touching the world, and only then
 * creates the entity tree under "City", filling the City held by the CityRoot component as it
 * goes. Geometry comes from the CityLayout, places from the CityMap, and the height of the places
 * from the layout's ground. FindCity, City::Place and the JSON output later read what the build
 * stored.
 */
#include "scenes/city/City.h"

#include "platform/minimap/MinimapGround.h"

#include <nlohmann/json.hpp>

#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"
#include "scenes/city/CityLook.h"
#include "scenes/city/CityMap.h"

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuildInput.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"

namespace cr {
namespace {

// The dot counts as an extension only after the last slash: "data/city.map" gives
// "data/city.navmesh", while "maps.v2/city" keeps its folder name whole and gives
// "maps.v2/city.navmesh".
std::string DefaultCachePath(const std::string& mapPath) {
    const size_t slash = mapPath.find_last_of('/');
    const size_t dot = mapPath.find_last_of('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? mapPath.substr(0, dot)
                                 : mapPath;
    return stem + ".navmesh";
}

Entity* Group(World& world, Entity& parent, const std::string& name) {
    return world.CreateEntity(name, &parent.node());
}

Entity* PlaceEntity(World& world, Entity& parent, const std::string& name, const CityPlace& p) {
    Entity* e = world.CreateEntity(name, &parent.node());
    e->node().SetPositionAndRotation(p.position, Quat::Euler(0, p.yaw, 0));
    return e;
}

// Places stand on the ground they are on: sidewalks are a kerb higher than the road.
float GroundHeight(const CityLayout& layout, const Vec3& p) {
    // Bounds are inclusive, so a point exactly on the line between road and sidewalk gets the
    // sidewalk's height. Roads, parks, squares and building lots are laid out at 0, which is also
    // the answer for a point outside the map.
    for (const CityRect& r : layout.ground)
        if (r.kind == CityGround::Walkable && r.y > 0 && p.x >= r.x0 && p.x <= r.x1 && p.z >= r.z0 &&
            p.z <= r.z1)
            return r.y;
    return 0.f;
}

Entity* AddBox(World& world, Entity& parent, const std::string& name, const CityBox& b, size_t& count) {
    Entity* e = world.CreateEntity(name, &parent.node());
    e->SetLayer(CityLayers::kStatic);
    e->node().SetPosition(b.center);
    e->AddComponent<BoxCollider>()->SetSize(b.halfExtents * 2.f);
    ++count;
    return e;
}

// The layer is set even when colliders are off; the trigger sphere, which physics queries need to
// find the point, is added only with them.
void AddSpawnSphere(Entity& e, int layer, const CityOptions& options, size_t& count) {
    e.SetLayer(layer);
    if (options.colliders) {
        auto* sphere = e.AddComponent<SphereCollider>();
        sphere->SetRadius(options.spawnPointRadius);
        sphere->SetTrigger(true);
        ++count;
    }
}

}  // namespace

std::string CityInfo::ToJson() const {
    nlohmann::json j;
    j["min"] = {min.x, min.y};
    j["max"] = {max.x, max.y};
    j["startPoints"] = nlohmann::json::array();
    for (const Vec3& p : startPoints) j["startPoints"].push_back({p.x, p.y, p.z});
    j["dealers"] = nlohmann::json::object();
    for (const auto& [name, p] : dealers) j["dealers"][name] = {p.x, p.y, p.z};
    // Compact output on a single line. The replace handler swaps invalid UTF-8 in a dealer's name
    // for a replacement character, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The origin is also the answer when the first start's entity no longer exists.
Vec3 City::FirstStartOnGround() const {
    Vec3 at{};
    if (!startPoints.empty())
        if (Entity* start = startPoints.front().get()) at = start->node().position();
    return {at.x, 0, at.z};
}

// Picks the map for the kind, then uses find, so a miss adds no entry. An unknown kind, an unknown
// name and an entity that is gone each give null. Start and spawn points are kept in plain lists
// and cannot be looked up here.
Entity* City::Place(const std::string& kind, const std::string& name) const {
    const std::map<std::string, Ref<Entity>>* m = kind == "dealer"    ? &dealers
                                                  : kind == "parking" ? &parkingPoints
                                                  : kind == "stunt"   ? &stuntPoints
                                                  : kind == "spot"    ? &spots
                                                  : kind == "route"   ? &routes
                                                                      : nullptr;
    if (!m) return nullptr;
    auto it = m->find(name);
    return it == m->end() ? nullptr : it->second.get();
}

namespace {
// The minimap's picture of the city: its tiles by kind.
void SetMinimapGround(World& world, const CityMap& map) {
    // Tiles go in row by row, from row 0 and column 0. Whatever is not road, park or square, such
    // as a building digit, becomes a Block.
    std::vector<minimap::GroundTile> tiles;
    tiles.reserve(size_t(map.width()) * size_t(map.height()));
    for (int r = 0; r < map.height(); ++r)
        for (int c = 0; c < map.width(); ++c) {
            const char t = map.At(c, r);
            tiles.push_back(t == '=' ? minimap::GroundTile::Road
                            : t == 'P' ? minimap::GroundTile::Park
                            : t == '.' ? minimap::GroundTile::Square
                                       : minimap::GroundTile::Block);
        }
    world.System<minimap::Ground>().Set(map.origin, map.tileSize, map.width(), map.height(), std::move(tiles));
}
}  // namespace

City* FindCity(World& world) {
    CityRoot* root = world.FindObjectOfType<CityRoot>(true);
    return root ? &root->city : nullptr;
}

City* BuildCity(World& world, const std::string& mapPath, const CityOptions& options) {
    Stopwatch clock;
    std::vector<std::string> errors;
    std::optional<CityMap> map = ReadCityMap(mapPath, &errors);
    CityLayout layout;
    if (map && !LayOutCity(*map, layout, &errors)) map.reset();
    std::shared_ptr<LaneGraph> graph = std::make_shared<LaneGraph>();
    if (map) {
        std::string why;
        if (!layout.roads.Build(*graph, layout.laneOptions, &why) || !graph->Validate(&why))
            errors.push_back("city: " + mapPath + ": the roads make no lane graph: " + why);
        // One collected error is enough to reject the map, so a complaint from the reader counts
        // even if it still returned a map.
        if (!errors.empty()) map.reset();
    }
    if (!map) {
        for (const std::string& e : errors) Debug::LogError(e);
        return nullptr;
    }

    // Everything that can reject the map has run by now, so the early return above leaves no
    // half-built city behind. Keep new checks of the map before this line.
    world.BeginBuild();
    Entity* rootEntity = world.CreateEntity("City");
    City& city = rootEntity->AddComponent<CityRoot>()->city;
    city.name = map->name;
    city.mapPath = mapPath;
    city.root = rootEntity;

    // Lanes.
    Entity* lanesEntity = Group(world, *rootEntity, "LaneGraph");
    auto* manager = lanesEntity->AddComponent<LaneGraphManager>();
    manager->SetGraph(graph);
    city.lanes = manager;
    city.stats.lanes = graph->size();
    city.stats.lanePoints = graph->TotalPoints();
    city.stats.junctions = graph->junctionCount();
    city.stats.connectors = layout.roads.connectorCount();
    city.stats.joins = graph->JoinCount();
    city.stats.roadTiles = size_t(layout.roadTiles);

    // Static geometry.
    city.stats.buildings = layout.buildings.size();
    city.stats.sidewalkSlabs = layout.sidewalks.size();
    city.stats.trees = layout.trees.size();
    // Without colliders none of these entities exist, and the Dress and surface calls are skipped
    // with them. The counts above come from the layout and are filled either way.
    if (options.colliders) {
        Entity* ground = Group(world, *rootEntity, "Ground");
        ground->AddComponent<PlaneCollider>();
        DressGround(*ground, map->min(), map->max());
        ++city.stats.colliders;
        Entity* sidewalks = Group(world, *rootEntity, "Sidewalks");
        for (const CityBox& b : layout.sidewalks)
            DressSidewalk(*AddBox(world, *sidewalks, "Sidewalk", b, city.stats.colliders), b);
        Entity* buildings = Group(world, *rootEntity, "Buildings");
        for (const CityBox& b : layout.buildings)
            DressBuilding(*AddBox(world, *buildings, "Building", b, city.stats.colliders), b);
        Entity* trees = Group(world, *rootEntity, "Trees");
        for (const CityBox& b : layout.trees) DressTree(*AddBox(world, *trees, "Tree", b, city.stats.colliders), b);
        AddCitySurfaces(world, *rootEntity, *map, layout);
        // Spawn points are found by queries only: they touch nothing.
        auto& physics = world.System<PhysicsWorld>();
        // Each of the four layers is cut off from all 32, their own included, so spawn spheres do
        // not meet one another either.
        for (int layer : {CityLayers::kCarSpawnPoint, CityLayers::kHeliSpawnPoint,
                          CityLayers::kJetpackSpawnPoint, CityLayers::kPoliceSpawnPoint})
            for (int other = 0; other < 32; ++other) physics.IgnoreLayerCollision(layer, other, true);
    }

    // Places.
    auto lifted = [&](CityPlace p) {
        // The place arrives as a copy: its height is replaced here while the map keeps the one it
        // was read with.
        p.position.y = GroundHeight(layout, p.position);
        return p;
    };
    Entity* starts = Group(world, *rootEntity, "PlayerSpawnPoints");
    for (const CityPlace* p : map->PlacesOf("start")) {
        // The list's size before the push is the index, so the names run PlayerSpawnPoint0,
        // PlayerSpawnPoint1 and so on, matching positions in city.startPoints.
        Entity* e = PlaceEntity(world, *starts, "PlayerSpawnPoint" + std::to_string(city.startPoints.size()), lifted(*p));
        city.startPoints.push_back(e);
        city.info.startPoints.push_back(e->node().position());
    }
    Entity* dealers = Group(world, *rootEntity, "Dealers");
    for (const CityPlace* p : map->PlacesOf("dealer")) {
        Entity* e = PlaceEntity(world, *dealers, p->name, lifted(*p));
        city.dealers[p->name] = e;
        city.info.dealers.push_back({p->name, e->node().position()});
    }
    // One row per kind of spawn point: the kind as the map spells it, the parent group, the prefix
    // of the entity names, the physics layer and the City list to fill. A new kind needs a row
    // here, its own layer, and that layer in the collision loop above.
    struct SpawnKind {
        const char* kind;
        const char* group;
        const char* name;
        int layer;
        std::vector<Ref<Entity>>* list;
    } spawnKinds[] = {
        {"carspawn", "CarSpawnPoints", "CarSpawnPoint", CityLayers::kCarSpawnPoint, &city.carSpawnPoints},
        {"helispawn", "HeliSpawnPoints", "HeliSpawnPoint", CityLayers::kHeliSpawnPoint, &city.heliSpawnPoints},
        {"jetpackspawn", "JetpackSpawnPoints", "JetpackSpawnPoint", CityLayers::kJetpackSpawnPoint, &city.jetpackSpawnPoints},
        {"police", "PoliceSpawnPoints", "PoliceSpawnPoint", CityLayers::kPoliceSpawnPoint, &city.policeSpawnPoints},
    };
    for (auto& k : spawnKinds) {
        Entity* group = Group(world, *rootEntity, k.group);
        // The list's address identifies the police row. Switching the group rather than its points
        // lets one call on the parent turn them all on later.
        if (k.list == &city.policeSpawnPoints) {
            city.policeSpawnPointsRoot = group;
            group->SetActive(options.policeSpawnPointsActive);
        }
        for (const CityPlace* p : map->PlacesOf(k.kind)) {
            Entity* e = PlaceEntity(world, *group, k.name + std::to_string(k.list->size()), lifted(*p));
            AddSpawnSphere(*e, k.layer, options, city.stats.colliders);
            k.list->push_back(e);
        }
    }
    struct NamedKind {
        const char* kind;
        const char* group;
        std::map<std::string, Ref<Entity>>* map;
    } namedKinds[] = {{"parking", "ParkingPoints", &city.parkingPoints},
                      {"stunt", "StuntPoints", &city.stuntPoints},
                      {"spot", "Spots", &city.spots}};
    for (auto& k : namedKinds) {
        Entity* group = Group(world, *rootEntity, k.group);
        // Should a name occur twice within a kind, both entities are created but the map keeps the
        // later one.
        for (const CityPlace* p : map->PlacesOf(k.kind)) (*k.map)[p->name] = PlaceEntity(world, *group, p->name, lifted(*p));
    }
    Entity* routes = Group(world, *rootEntity, "Routes");
    for (const CityRoute& r : map->routes) {
        Entity* route = world.CreateEntity(r.name, &routes->node());
        // The parent is placed before its waypoints exist, because moving it afterwards would
        // carry its children along. The route must have at least one waypoint, as the first is
        // read unchecked.
        route->node().SetPosition(r.waypoints[0]);
        for (size_t i = 0; i < r.waypoints.size(); ++i) {
            Entity* w = world.CreateEntity(r.name + "/" + std::to_string(i), &route->node());
            Vec3 p = r.waypoints[i];
            // Each waypoint takes the height of the ground under it, so a patrol that crosses from
            // road to sidewalk steps up with the kerb.
            p.y = GroundHeight(layout, p);
            w->node().SetPosition(p);
        }
        city.routes[r.name] = route;
    }
    city.info.min = map->min();
    city.info.max = map->max();
    SetMinimapGround(world, *map);

    // The navigation mesh: the ground by kind, buildings and trees as solid footprints.
    if (options.buildNavMesh) {
        Stopwatch nav;
        NavMeshBuildInput input;
        // The mesh is fed from the layout and not from the colliders, so it can be built with
        // options.colliders off.
        for (const CityRect& r : layout.ground) {
            const uint8_t area = r.kind == CityGround::Road   ? NavArea::Road
                                 : r.kind == CityGround::Park ? NavArea::Park
                                                              : NavArea::Walkable;
            input.AddRect(r.x0, r.z0, r.x1, r.z1, r.y, area);
        }
        for (const CityBox& b : layout.buildings) input.boxes.push_back({b.center, b.halfExtents, 0});
        for (const CityBox& b : layout.trees) input.boxes.push_back({b.center, b.halfExtents, 0});
        city.stats.navTriangles = input.triangleCount();
        const std::string cache = options.navCachePath.empty() ? DefaultCachePath(mapPath) : options.navCachePath;
        // Failure here does not fail the city: the error is logged, stats.navMesh stays false and
        // the city is still returned.
        city.stats.navMesh = NavMesh::LoadOrBuild(input, NavMeshSettings{}, cache);
        if (!city.stats.navMesh)
            Debug::LogError("city: the navigation mesh of " + mapPath + " could not be built; the city has no navigation");
        city.stats.navMs = nav.ElapsedMilliseconds();
    }
    // Moved last, since the lifted lambda, GroundHeight and the mesh input all read the local
    // layout up to here.
    city.layout = std::move(layout);
    world.EndBuild();
    city.stats.buildMs = clock.ElapsedMilliseconds();
    return &city;
}

}  // namespace cr
