// Parked bikes, motorcycles and tanks, the traffic bike's rider and the traffic bike made
// rideable.
#include "scenes/ground/GroundVehicles.h"

#include <cmath>
#include <set>
#include <string>

#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/animation/Animator.h"
#include "platform/character/Health.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/BikeController.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/VehicleFactory.h"
#include "scenes/city/City.h"
#include "scenes/figures/FigurePose.h"
#include "scenes/vehicles/CarModels.h"
#include "scenes/vehicles/VehicleLooks.h"
#include "scenes/vehicles/VehicleScene.h"
#include "traffic/MBikeTrafficDriver.h"
#include "traffic/TrafficPauseOnPlayer.h"
#include "vehicles/BikeDriveSources.h"
#include "vehicles/TankDriveSources.h"
#include "vehicles/TankWheels.h"

namespace cr {

namespace {

// A parked or abandoned vehicle's layer, and the layer of the vehicle the player drives (the
// turret's aiming ray must not stop on its own tank).
constexpr int kLeftLayer = 10;
constexpr int kDrivenLayer = 11;

Entity* Child(Entity& parent, const char* name, const Vec3& localPosition) {
    Entity* e = parent.world().CreateEntity(name, &parent.node());
    e->node().SetLocalPosition(localPosition);
    e->SetLayer(parent.layer());
    return e;
}

Vec3 BodySize(Entity& v) {
    auto* box = v.GetComponent<BoxCollider>();
    return box ? box->size() : Vec3{1, 1, 1};
}

// The ride starts on the vehicle's left, on the ground: the character walks there to get on,
// and a traffic bike's rider is put down there.
Entity* AddRideStart(Entity& v, float sideOffset) {
    constexpr float kGroundClearance = 0.25f;  // the factory's, under the body's bottom
    const float down = kGroundClearance + BodySize(v).y * 0.5f - 0.05f;
    return Child(v, "AbilityStartLocation", {-sideOffset, -down, 0});
}

NavMeshObstacle* AddObstacle(Entity& v) {
    auto* obstacle = v.AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacleShape::Box;
    obstacle->size = BodySize(v);
    obstacle->SetEnabled(false);
    return obstacle;
}

Node* Seat(Entity& v) {
    Node* seat = v.node().Find("Seat");
    return seat ? seat : &v.node();
}

// --- Bikes ---

void BuildBikeRider(Entity& root) {
    // In leathers and a yellow helmet, astride the seat (his root is 0.6 below its top).
    BodyLook look;
    look.shirt = look.sleeves = look.trousers = {0.15f, 0.15f, 0.18f, 1};
    look.longSleeves = true;
    look.hands = look.shoes = {0.08f, 0.08f, 0.08f, 1};
    look.hair = {0.9f, 0.75f, 0.1f, 1};
    look.hairStyle = Hair::Helmet;
    Entity* figure = root.world().CreateEntity("Figure", &root.node());
    FigurePose* pose = AddFigurePose(root, BuildBody(*figure, look), look.scale);
    pose->seatedDrop = 0.6f;
    pose->seatedThigh = -45;
    pose->seatedShin = 70;
    NavMeshAgent* agent = AddSeatedDriverBody(root);
    auto* rider = root.AddComponent<MBikeTrafficDriver>();
    rider->agent = agent;
    rider->SetEnabled(false);
}

template <class Source>
Source* AddBikeSource(Entity& bike, bool traffic) {
    bike.AddComponent<Health>();
    NavMeshObstacle* obstacle = AddObstacle(bike);
    AddRideStart(bike, 1.1f);
    auto* source = bike.AddComponent<Source>();
    source->m_DriverLocation = Seat(bike);
    source->m_AnimatorID = kBikeAnimatorID;
    source->trafficDriverLocation = Seat(bike);
    source->m_NaveMeshObstacle = obstacle;
    source->isTrafficCar = traffic;
    source->isPoliceCar = false;
    return source;
}

// --- Tanks ---

struct TankHud {
    Entity* brake = nullptr;
    Entity* fire = nullptr;
    Entity* fire2 = nullptr;
    Entity* cursor = nullptr;
};

// A picture (and a word) on a tank control, drawn by the HUD's renderer from its name.
void Picture(World& w, Entity& parent, const char* name, const char* sprite, Vec2 anchorMin, Vec2 anchorMax,
             Vec2 inset, const std::string& word = "") {
    Entity* e = w.CreateEntity(name, &parent.node());
    auto* rect = e->AddComponent<ui::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->sizeDelta = inset;
    if (word.empty()) {
        auto* img = e->AddComponent<ui::Image>();
        img->sprite = sprite;
        img->raycastTarget = false;
    } else {
        auto* text = e->AddComponent<ui::Text>();
        text->text = word;
        text->fontSize = 26;
        text->raycastTarget = false;
    }
}

Entity* HudChild(World& w, Entity* panel, const char* name, Vec2 anchor, Vec2 anchored, Vec2 size, const char* word) {
    if (panel)
        if (Node* found = panel->node().Find(name)) return &found->entity();
    Entity* e = w.CreateEntity(name, panel ? &panel->node() : nullptr);
    auto* rect = e->AddComponent<ui::RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->anchoredPosition = anchored;
    rect->sizeDelta = size;
    if (word) {
        // A button: its face catches the finger, a rocket over the word FIRE.
        auto* face = e->AddComponent<ui::Image>();
        face->sprite = "button";
        face->color = Color{0.6f, 0.12f, 0.06f, 0.7f};
        Picture(w, *e, "Icon", "icon:rocket", {0, 0.3f}, {1, 1}, {-10, -14});
        Picture(w, *e, "Label", "", {0, 0.02f}, {1, 0.34f}, {}, word);
    } else {
        auto* img = e->AddComponent<ui::Image>();
        img->sprite = "crosshair";
        img->color = Color{1, 0.9f, 0.3f, 0.95f};
        img->raycastTarget = false;
    }
    e->SetActive(false);
    return e;
}

// The tank's controls live on the driving panel: the brake button is the car's, the fire buttons
// the HUD's (or, without them, bare entities added hidden the first time a tank needs them), the
// cross-hair is added. Parked while the scene is built, a tank finds the controller before it
// has woken up.
TankHud FindOrMakeTankHud(World& w) {
    MGameController* gc = MGameController::Instance;
    if (!gc) gc = w.FindObjectOfType<MGameController>(true);
    Entity* panel = gc ? gc->carController.get() : nullptr;
    TankHud hud;
    if (panel)
        if (Node* brake = panel->node().Find("BrakeButton")) hud.brake = &brake->entity();
    // In the bottom-right corner with the other driving buttons (where the brake is for a car),
    // the second one above and left of the first, clear of the horn.
    hud.fire = HudChild(w, panel, "FireButton", {1, 0}, {-120, 120}, {150, 150}, "FIRE");
    hud.fire2 = HudChild(w, panel, "FireButton2", {1, 0}, {-290, 280}, {120, 120}, "ROCKET");
    // Above the screen's middle, where the barrel looks over the tank's roof.
    hud.cursor = HudChild(w, panel, "TankCrossHair", {0.5f, 0.5f}, {0, 60}, {56, 56}, nullptr);
    return hud;
}

template <class Source>
Source* AddTankParts(Entity& tank) {
    World& w = tank.world();
    const Vec3 body = BodySize(tank);
    const Color steel{0.3f, 0.36f, 0.24f, 1};

    Entity* idle = Child(tank, "IdleCollider", {});
    idle->AddComponent<BoxCollider>()->SetSize(body);

    // Turret, barrel and the rockets' firing point at the muzzle.
    Entity* turret = Child(tank, "Turret", {0, body.y * 0.5f + 0.4f, -body.z * 0.05f});
    turret->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{body.x * 0.65f, 0.8f, body.z * 0.38f}, steel);
    Entity* barrel = Child(*turret, "Barrel", {0, 0.1f, body.z * 0.19f});
    barrel->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{0.25f, 0.25f, 3.2f}, steel)->center = {0, 0, 1.6f};
    Entity* muzzle = Child(*barrel, "FiringPoint", {0, 0, 3.3f});
    Entity* hinge = Child(*turret, "Hatch", {0, 0.42f, -0.4f});
    hinge->AddComponent<MeshRenderer>(MeshKind::Cylinder, Vec3{0.7f, 0.08f, 0.7f}, steel);
    tank.AddComponent<CarDoorPose>()->hinge = hinge;
    auto* hatch = tank.AddComponent<Animator>(CarDoorController());

    // Road wheels along both sides and the track over them.
    std::vector<NodeRef> roadWheels;
    const float wheelY = -body.y * 0.5f + 0.1f;
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i) {
            std::string name = "RoadWheel" + std::to_string(roadWheels.size());
            Entity* wheel = Child(tank, name.c_str(), {side * (body.x * 0.5f + 0.05f), wheelY, -body.z * 0.35f + i * body.z * 0.233f});
            wheel->AddComponent<MeshRenderer>(MeshKind::Wheel, Vec3{0.3f, 0.9f, 0.9f}, Color{0.15f, 0.15f, 0.15f, 1});
            roadWheels.emplace_back(&wheel->node());
        }
    Entity* trackEntity = Child(tank, "Track", {0, wheelY, 0});
    // The treads over and under the road wheels, and the mudguard above them.
    const Color tread{0.09f, 0.09f, 0.08f, 1};
    auto shape = [trackEntity](MeshKind kind, const Vec3& size, const Color& color) {
        return trackEntity->AddComponent<MeshRenderer>(kind, size, color);
    };
    for (int side = -1; side <= 1; side += 2) {
        const float x = side * (body.x * 0.5f + 0.05f);
        for (float y : {0.47f, -0.47f})
            shape(MeshKind::Box, {0.36f, 0.07f, body.z * 0.72f}, tread)->center = {x, y, 0};
        for (float end : {-1.f, 1.f})
            shape(MeshKind::Cylinder, {0.96f, 0.36f, 0.96f}, tread)->center = {x, 0, end * body.z * 0.36f};
        shape(MeshKind::Box, {0.5f, 0.06f, body.z * 0.96f}, steel)->center = {x, 0.56f, 0};
    }
    for (MeshRenderer* m : trackEntity->GetComponents<MeshRenderer>())
        if (m->kind == MeshKind::Cylinder) m->rotation = Quat::Euler(0, 0, 90);
    // The hull's deck in place of the factory's cabin, low enough for the turret to show.
    if (Node* cabin = tank.node().Find("Cabin"))
        if (auto* deck = cabin->entity().GetComponent<MeshRenderer>()) {
            cabin->SetLocalPosition({0, body.y * 0.5f + 0.12f, 0});
            deck->size = {body.x * 0.9f, 0.25f, body.z * 0.8f};
            deck->color = steel;
        }
    auto* track = trackEntity->AddComponent<TrackRenderer>();
    track->materials.resize(2);  // the hull's paint, then the tread

    auto* turretDrive = tank.AddComponent<TankWheels>();
    if (Node* rear = tank.node().Find("Wheel_RL")) turretDrive->wheelCollider = rear->entity().GetComponent<CarWheel>();
    turretDrive->tankWheels = roadWheels;
    turretDrive->track = track;
    turretDrive->gun = turret;
    turretDrive->barrel = barrel;
    turretDrive->ignoreMask = Physics::kAllLayers & ~Physics::LayerBit(kDrivenLayer);
    turretDrive->SetEnabled(false);

    Entity* icon = Child(tank, "TankIcon", {0, body.y + 4.f, 0});
    icon->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{2, 0.1f, 2}, Color{0.9f, 0.2f, 0.2f, 1});
    // Drawn on the minimap only: in the street it was a red slab hanging over the parked tank.
    icon->SetLayer(kMapOnlyLayer);
    auto* mark = icon->AddComponent<MinimapMarker>();
    mark->icon = "vehicle";
    mark->color = Color{1, 0.45f, 0.35f, 1};
    mark->size = 10;

    TankHud hud = FindOrMakeTankHud(w);
    turretDrive->crossHair = hud.cursor ? &hud.cursor->node() : nullptr;

    tank.AddComponent<Health>();
    NavMeshObstacle* obstacle = AddObstacle(tank);
    AddRideStart(tank, body.x * 0.5f + 0.8f);

    auto* source = tank.AddComponent<Source>();
    source->m_DriverLocation = Seat(tank);
    source->m_AnimatorID = kTankAnimatorID;
    source->enterLocation = Seat(tank);
    source->m_Animator = hatch;
    source->m_NaveMeshObstacle = obstacle;
    source->idleCollider = idle;
    source->tankWheels = turretDrive;
    source->cursor = hud.cursor;
    source->firingPoint = &muzzle->node();
    source->tankIcon = icon;
    source->fireButton = hud.fire;
    source->fireButton2 = hud.fire2;
    source->brakeButton = hud.brake;
    return source;
}

VehicleKind FactoryKind(GroundVehicleKind kind) {
    switch (kind) {
        case GroundVehicleKind::Bike: return VehicleKind::Bike;
        case GroundVehicleKind::Motorcycle: return VehicleKind::Motorcycle;
        default: return VehicleKind::Tank;
    }
}

Color LookOf(GroundVehicleKind kind) {
    switch (kind) {
        case GroundVehicleKind::Bike: return {0.9f, 0.45f, 0.05f, 1};
        case GroundVehicleKind::Motorcycle: return {0.1f, 0.1f, 0.12f, 1};
        case GroundVehicleKind::Tank: return {0.33f, 0.4f, 0.25f, 1};
        case GroundVehicleKind::ArmedTank: return {0.45f, 0.42f, 0.3f, 1};
    }
    return Color::White();
}

// Builds the vehicle's parts on `v` (a bare vehicle from the factory), inside a build.
void AddParts(Entity& v, GroundVehicleKind kind) {
    switch (kind) {
        case GroundVehicleKind::Bike:
            DressBike(v, false);
            AddBikeSource<MotobikeDriveSource>(v, false);
            break;
        case GroundVehicleKind::Motorcycle:
            DressBike(v, true);
            AddBikeSource<MotorcycleDriveSource>(v, false);
            break;
        case GroundVehicleKind::Tank: AddTankParts<TankDriveSource>(v); break;
        case GroundVehicleKind::ArmedTank: AddTankParts<ArmedTankDriveSource>(v); break;
    }
}

struct Parking {
    GroundVehicleKind kind;
    Vec3 position;
    float yaw;
};
// By the plaza, a little off the parked cars.
constexpr Parking kPlazaSpots[] = {
    {GroundVehicleKind::Bike, {92, 0, -70}, 90},
    {GroundVehicleKind::Motorcycle, {108, 0, -130}, 270},
    {GroundVehicleKind::Tank, {150, 0, -88}, 0},
    {GroundVehicleKind::ArmedTank, {168, 0, -112}, 180},
};
// On the plain field: beside the start points, clear of the parked cars.
constexpr Parking kFieldSpots[] = {
    {GroundVehicleKind::Bike, {-12, 0, 8}, 0},
    {GroundVehicleKind::Motorcycle, {-12, 0, 12}, 0},
    {GroundVehicleKind::Tank, {24, 0, 20}, 90},
    {GroundVehicleKind::ArmedTank, {-26, 0, 20}, 270},
};

bool FreeOfBuildings(const City& city, const Vec3& p, float clearance) {
    for (const CityBox& b : city.layout.buildings)
        if (std::abs(p.x - b.center.x) < b.halfExtents.x + clearance &&
            std::abs(p.z - b.center.z) < b.halfExtents.z + clearance)
            return false;
    return true;
}

}  // namespace

bool ParseGroundVehicleKind(std::string_view text, GroundVehicleKind& kind) {
    for (GroundVehicleKind k : {GroundVehicleKind::Bike, GroundVehicleKind::Motorcycle, GroundVehicleKind::Tank,
                                GroundVehicleKind::ArmedTank})
        if (text == GroundVehicleKindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

const char* GroundVehicleKindName(GroundVehicleKind kind) {
    switch (kind) {
        case GroundVehicleKind::Bike: return "bike";
        case GroundVehicleKind::Motorcycle: return "motorcycle";
        case GroundVehicleKind::Tank: return "tank";
        case GroundVehicleKind::ArmedTank: return "armedtank";
    }
    return "?";
}

void RegisterBikeRiderTemplates() {
    if (!TemplateStore::Find(kBikeRiderTemplate)) TemplateStore::Register(kBikeRiderTemplate, BuildBikeRider);
}

void WireBikeRiderTemplates(MGameController& gc) {
    RegisterBikeRiderTemplates();
    if (gc.bikeDrivers.empty()) gc.bikeDrivers = {TemplateStore::Find(kBikeRiderTemplate)};
    WireDriverTemplates(gc);  // police bikes seat police drivers
}

Entity* BuildGroundVehicle(World& w, GroundVehicleKind kind, const Vec3& position, float yaw) {
    VehicleParams p;
    p.name = kind == GroundVehicleKind::ArmedTank ? "ArmedTank"
             : kind == GroundVehicleKind::Tank    ? "Tank"
             : kind == GroundVehicleKind::Bike    ? "Bike"
                                                  : "Motorcycle";
    p.position = position;
    p.yaw = yaw;
    p.color = LookOf(kind);
    p.useNOS = kind == GroundVehicleKind::Motorcycle;
    p.layer = kLeftLayer;
    w.BeginBuild();
    Entity* v = BuildVehicle(w, FactoryKind(kind), p);
    v->tag = "TrafficCar";
    AddParts(*v, kind);
    // Left far away it goes into the player car pool, whose spawner puts it out again and
    // counts it; put down here it is not counted.
    auto* pooler = v->AddComponent<MPooler>();
    pooler->poolName = PoolName::PlayerCarPool;
    pooler->counted = false;
    w.EndBuild();
    return v;
}

std::vector<const Template*> GroundVehicleTemplates() {
    static const std::pair<const char*, GroundVehicleKind> kTemplates[] = {
        {kParkedBikeTemplate, GroundVehicleKind::Bike},
        {kParkedMotorcycleTemplate, GroundVehicleKind::Motorcycle},
        {kParkedTankTemplate, GroundVehicleKind::Tank},
        {kParkedArmedTankTemplate, GroundVehicleKind::ArmedTank},
    };
    std::vector<const Template*> out;
    for (const auto& [name, kind] : kTemplates) {
        const Template* t = TemplateStore::Find(name);
        if (!t)
            t = TemplateStore::Register(name, [k = kind](Entity& root) {
                Entity* v = BuildGroundVehicle(root.world(), k, root.node().position(), root.node().eulerAngles().y);
                PutVehicleBodyUnder(root, *v, "TrafficCar", kLeftLayer);
            });
        out.push_back(t);
    }
    return out;
}

Entity* MakeDrivableVehicle(World& w, std::string_view kind, const Vec3& position, float yaw) {
    MGameController* gc = MGameController::Instance;
    if (kind == "car") {
        PlayerCarParams params;
        params.position = position;
        params.yaw = yaw;
        Entity* car = BuildPlayerCar(w, params);
        if (gc) ++gc->spawnedPlayerCars;
        return car;
    }
    GroundVehicleKind k;
    if (!ParseGroundVehicleKind(kind, k)) {
        Debug::LogError("vehicles: cannot make a drivable \"" + std::string(kind) +
                        "\" (car, bike, motorcycle, tank or armedtank)");
        return nullptr;
    }
    if (gc) WireBikeRiderTemplates(*gc);
    return BuildGroundVehicle(w, k, position, yaw);
}

std::vector<Entity*> AddGroundVehicles(World& w, MGameController& gc, City* city) {
    WireBikeRiderTemplates(gc);
    std::vector<Entity*> out;
    auto place = [&](const Parking& spot) {
        constexpr float kClearance = 4.5f;  // half a tank's length, and a little more
        if (city && !FreeOfBuildings(*city, spot.position, kClearance)) {
            Debug::LogWarning(std::string("vehicles: no room for the ") + GroundVehicleKindName(spot.kind) +
                              " at (" + std::to_string(int(spot.position.x)) + ", " +
                              std::to_string(int(spot.position.z)) + ") in " + city->name);
            return;
        }
        out.push_back(BuildGroundVehicle(w, spot.kind, spot.position, spot.yaw));
    };
    if (city)
        for (const Parking& p : kPlazaSpots) place(p);
    else
        for (const Parking& p : kFieldSpots) place(p);
    return out;
}

void MakeTrafficBikeDrivable(Entity& vehicle) {
    Entity* bike = vehicle.GetComponent<BikeController>() ? &vehicle : nullptr;
    for (Node* child : vehicle.node().children())
        if (!bike && child->entity().GetComponent<BikeController>()) bike = &child->entity();
    if (!bike || bike->GetComponent<MotobikeDriveSource>() || bike->GetComponent<MotorcycleDriveSource>()) return;
    if (MGameController* gc = MGameController::Instance) WireBikeRiderTemplates(*gc);
    const Vec3 body = BodySize(*bike);

    // Ridden, the bike is its own body box; in traffic a stand-in of the same size.
    auto* bodyBox = bike->GetComponent<BoxCollider>();
    Entity* inTraffic = Child(*bike, "TrafficCarObject", {});
    inTraffic->AddComponent<BoxCollider>()->SetSize(body);
    if (bodyBox) bodyBox->SetEnabled(false);
    // The traffic AI's sensor: a few units ahead of the front wheel.
    auto* sensor = bike->AddComponent<BoxCollider>();
    sensor->SetTrigger(true);
    sensor->SetExcludeLayers(~TrafficPauseOnPlayer::kHeardLayers);
    sensor->SetSize({body.x + 1.f, body.y, body.z + 3.f});
    sensor->SetCenter({0, 0, 1.5f});

    auto* source = AddBikeSource<MotobikeDriveSource>(*bike, true);
    source->trafficCarObject = inTraffic;
    source->m_SensorBoxCollider = sensor;
    if (bodyBox) source->m_MeshCollider = bodyBox;
}

void MakeTrafficBikeTemplatesDrivable(const std::vector<const Template*>& templates) {
    static std::set<const Template*> wrapped;
    for (const Template* t : templates) {
        if (!t || !wrapped.insert(t).second) continue;
        ExtendTemplate(t, MakeTrafficBikeDrivable);
    }
}

}  // namespace cr
