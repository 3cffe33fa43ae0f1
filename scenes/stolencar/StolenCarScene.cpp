/*
 * Builds the missions in which the player takes a parked car and drives it to a parking point.
 * BuildStolenCarMissions goes through a fixed table, looks up each mission's places in the city
 * and passes them on as a setup. BuildStolenCarMission turns that setup into an entity holding
 * templates, the nodes to spawn them at and a camera path. The car and the parking point are
 * registered as templates on first use, with the builder functions here making their contents.
 */
#include "scenes/stolencar/StolenCarScene.h"

#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "missions/CSMission.h"
#include "missions/MDealers.h"
#include "missions/MParkingPoint.h"
#include "missions/StolenCar.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehicleFactory.h"
#include "scenes/city/City.h"
#include "scenes/gang/GangScene.h"
#include "scenes/vehicles/VehicleScene.h"

namespace cr {
namespace {

// The car a collector wants: a yellow coupe, easy to tell from the traffic.
constexpr Color kStolenCarColor{0.95f, 0.75f, 0.05f, 1};
// A parked car stands on layer 10 (as a car the player has left).
constexpr int kParkedCarLayer = 10;
// The pad and the beacon are see-through (alpha 0.55); the minimap mark has the same green at full
// opacity.
constexpr Color kParkingColor{0.2f, 0.95f, 0.35f, 0.55f};
constexpr Color kParkingMark{0.2f, 0.95f, 0.35f, 1};
// The pad is a little larger than a car park bay, so a car driven in at speed counts.
constexpr Vec3 kParkingTrigger{8, 3, 8};
constexpr float kBeaconHeight = 14.f;
// The cut-scene: the camera comes down toward the car from behind and above it.
constexpr float kCameraBack = 70.f;
constexpr float kCameraHigh = 35.f;
constexpr float kCameraLow = 10.f;
constexpr float kCameraShort = 15.f;

// Builds the car at the root's position and heading, then puts its body under the root. Only the
// yaw is taken over, so a tilted root still gives a level car. StolenCar and the minimap mark sit
// on the car entity, not on the root.
void BuildStolenCar(Entity& root) {
    World& w = root.world();
    PlayerCarParams params;
    params.position = root.node().position();
    params.yaw = root.node().eulerAngles().y;
    params.color = kStolenCarColor;
    params.useNOS = true;
    Entity* car = BuildPlayerCar(w, params);
    PutVehicleBodyUnder(root, *car, "TrafficCar", kParkedCarLayer);
    car->AddComponent<StolenCar>();
    auto* mark = car->AddComponent<MinimapMarker>();
    mark->icon = "car";
    mark->color = kStolenCarColor;
    mark->clampToBorder = true;
    mark->order = 2;
    // The car counts as a player car out of its pool, like one given by hand: its pooler counts
    // it back when it is taken away or left far behind.
    if (MGameController* gc = MGameController::Instance) ++gc->spawnedPlayerCars;
}

void BuildParkingPoint(Entity& root) {
    World& w = root.world();
    auto* trigger = root.AddComponent<BoxCollider>();
    trigger->SetSize(kParkingTrigger);
    // Raised by half its height: a box 3 high centred at 1.5 reaches from the root's ground level
    // up to 3.
    trigger->SetCenter({0, kParkingTrigger.y / 2, 0});
    trigger->SetTrigger(true);
    root.AddComponent<MParkingPoint>();
    // Takes its width and depth from the trigger, so the visible pad follows when the trigger is
    // resized.
    root.AddComponent<MeshRenderer>(MeshKind::Cylinder, Vec3{kParkingTrigger.x, 0.08f, kParkingTrigger.z},
                                    kParkingColor);
    Entity* beacon = w.CreateEntity("Beacon", &root.node());
    // Centred at 7 for a height of 14, which puts the beacon's foot at the root's level.
    beacon->node().SetLocalPosition({0, kBeaconHeight / 2, 0});
    beacon->AddComponent<MeshRenderer>(MeshKind::Cylinder, Vec3{0.5f, kBeaconHeight, 0.5f}, kParkingColor);
    auto* mark = root.AddComponent<MinimapMarker>();
    mark->icon = "parking";
    mark->color = kParkingMark;
    mark->clampToBorder = true;
    mark->order = 2;
}

// Looks the name up before registering, so repeated calls return the stored template. A template
// already held under that name wins, and `build` is then ignored.
const Template* Registered(const char* name, void (*build)(Entity&)) {
    if (const Template* t = TemplateStore::Find(name)) return t;
    return TemplateStore::Register(name, build);
}

// Logs a missing place and returns null, leaving the consequence to the caller: without a car spot
// or parking the mission is dropped, without a guard spot just that guard is.
Entity* PlaceOf(City& city, const char* kind, const std::string& name, const std::string& mission) {
    Entity* e = city.Place(kind, name);
    if (!e) Debug::LogWarning("missions: " + mission + " needs the city's " + kind + " " + name);
    return e;
}

struct CityMission {
    const char* prefix;  // of its spots and route: "<prefix>/car", "<prefix>/guard0", "<prefix>/guards"
    // Full name of the parking place, looked up without the prefix.
    const char* parking;
    int minutes, seconds;
    std::vector<std::string> statements;
};

// A row's position gives the mission its number: "stolen1" is row 0 and becomes
// "StolenCarMission0". The table is built on the first call and lives on, so the returned
// reference stays valid.
const std::vector<CityMission>& CityMissions() {
    static const std::vector<CityMission> kMissions = {
        {"stolen1", "parking3", 2, 30,
         {"A collector wants a car that is not for sale: the yellow coupe parked on the east side.",
          "Two of the Red Jackets watch over it. Get behind the wheel before the clock runs out.",
          "Once you have it, drive it to the lot I mark for you up north. Any scratch comes off your cut."}},
        {"stolen2", "parking2", 3, 0,
         {"Same buyer, new order: another yellow coupe, standing by the west side of the park.",
          "The gang keeps it closer this time. Be quick, and keep your head down.",
          "Take it across town to the drop-off I mark once you are in. No police on your tail."}},
    };
    return kMissions;
}

}  // namespace

const Template* StolenCarTemplate() { return Registered(kStolenCarTemplate, BuildStolenCar); }
const Template* ParkingPointTemplate() { return Registered(kParkingPointTemplate, BuildParkingPoint); }

Entity* BuildStolenCarMission(World& w, const StolenCarMissionSetup& setup) {
    // Paired with EndBuild at the bottom; an early return added in between would leave the build
    // open.
    w.BeginBuild();
    auto* m = AddMissionEntity<CSMission>(w, setup.name, setup.statements, setup.minutes, setup.seconds);
    Entity* e = &m->entity();
    // Each usable spot adds one entry to both lists, so cars[n] belongs to spawnPoint[n]. Null
    // spots are skipped before either list grows.
    for (Node* spot : setup.carSpots) {
        if (!spot) continue;
        m->cars.push_back(StolenCarTemplate());
        m->spawnPoint.emplace_back(spot);
    }
    if (setup.parkingSpot) {
        m->parkingTemplate.push_back(ParkingPointTemplate());
        m->parkingSpawnPoint.emplace_back(setup.parkingSpot);
    }
    WaypointGroup* route = setup.guardRoute ? RouteGroup(*setup.guardRoute) : nullptr;
    // Without a route the gang template is not even asked for, and the null guard makes the loop
    // below skip every spot.
    const Template* guard = route ? GangMemberTemplate(w) : nullptr;
    for (Node* spot : setup.guardSpots) {
        if (!spot || !guard) continue;
        // These three lists must grow together, as guard, start and path are matched by index. All
        // guards share the one route.
        m->guards.push_back(guard);
        m->spawnPoints.emplace_back(spot);
        m->guardsPath.emplace_back(route);
    }
    // Taken from the finished list, so it is false when the route, the template or the spots were
    // lacking.
    m->doHaveGuards = !m->guards.empty();

    // The camera path ends a little short of the first car, coming from the side its back faces.
    Vec3 target = setup.carSpots.empty() || !setup.carSpots[0] ? Vec3{} : setup.carSpots[0]->position();
    // The first spot alone decides the camera path. If there is none, the path is laid out around
    // the world origin, as for a car facing +Z.
    Vec3 back = setup.carSpots.empty() || !setup.carSpots[0] ? Vec3{0, 0, -1} : -setup.carSpots[0]->forward();
    // Flattened so that a spot on a slope does not change the camera heights. A spot facing
    // straight up or down leaves almost no length to normalize, hence the fallback direction.
    back.y = 0;
    back = back.Length() > 1e-4f ? back.Normalized() : Vec3{0, 0, -1};
    Entity* path = w.CreateEntity("CameraPath", &e->node());
    auto* wp = path->AddComponent<WaypointPath>();
    // For a car at the origin facing +Z, the path runs from (0, 35, -70) down to (0, 10, -15).
    wp->points = {target + back * kCameraBack + Vec3{0, kCameraHigh, 0},
                  target + back * kCameraShort + Vec3{0, kCameraLow, 0}};
    m->cameraPath = wp;
    Entity* camAt = w.CreateEntity("CamPosition", &e->node());
    // Stands on the path's first point, so the points must be set before this.
    camAt->node().SetPosition(wp->points.front());
    m->CamPosition = camAt;
    w.EndBuild();
    return e;
}

std::vector<Entity*> BuildStolenCarMissions(World& w, MGameController& gc, City& city, DealerMissionLists& missions) {
    // An indicator the controller already has is kept.
    if (!gc.screenIndicator) gc.screenIndicator = ScreenIndicatorTemplate();
    std::vector<Entity*> built;
    const std::vector<CityMission>& plans = CityMissions();
    for (size_t i = 0; i < plans.size(); ++i) {
        const CityMission& plan = plans[i];
        StolenCarMissionSetup s;
        s.name = "StolenCarMission" + std::to_string(i);
        s.statements = plan.statements;
        s.minutes = plan.minutes;
        s.seconds = plan.seconds;
        const std::string prefix = plan.prefix;
        Entity* car = PlaceOf(city, "spot", prefix + "/car", s.name);
        Entity* parking = PlaceOf(city, "parking", plan.parking, s.name);
        // Both lookups run before this test, so each missing place gets its own warning. Numbers
        // are not closed up: if row 0 is left out, the first mission built is still
        // "StolenCarMission1".
        if (!car || !parking) continue;
        s.carSpots = {&car->node()};
        s.parkingSpot = &parking->node();
        for (const char* g : {"/guard0", "/guard1"})
            if (Entity* spot = PlaceOf(city, "spot", prefix + g, s.name)) s.guardSpots.push_back(&spot->node());
        // May be null: the mission is then built without guards, even if their spots were found.
        s.guardRoute = PlaceOf(city, "route", prefix + "/guards", s.name);
        Entity* m = BuildStolenCarMission(w, s);
        missions[MCarStollenDealer::kKind].push_back(m);
        built.push_back(m);
    }
    return built;
}

}  // namespace cr
