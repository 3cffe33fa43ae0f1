// The cars' drivable side: the door, the seats, the traffic sensor, and the parked player car.
#include <set>

#include "core/MPooler.h"
#include "platform/animation/Animator.h"
#include "platform/character/Health.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "scenes/vehicles/CarModels.h"
#include "scenes/vehicles/VehicleLooks.h"
#include "scenes/vehicles/VehicleScene.h"
#include "traffic/TrafficPauseOnPlayer.h"
#include "vehicles/CarControllerDriveSource.h"
#include "vehicles/CarDriveSource.h"
#include "vehicles/CarDriveSteps.h"

namespace cr {

namespace {

// The layer of a car in traffic or left by the player.
constexpr int kLeftCarLayer = 10;
// How far ahead of the bumper the traffic sensor reaches, and how far beyond each side, units.
constexpr float kSensorReach = 3.f;
static_assert(TrafficPauseOnPlayer::kHeardLayers & (1u << car_drive::kDrivenLayer),
              "a traffic sensor hears the vehicle the player drives");
constexpr float kSensorSideMargin = 1.2f;

struct BodyShape {
    Vec3 size{1.8f, 1.2f, 4.2f};
    Vec3 center{};
    Color color{0.5f, 0.5f, 0.5f, 1};
};

BodyShape ShapeOf(Entity& car) {
    BodyShape s;
    if (auto* box = car.GetComponent<BoxCollider>()) {
        s.size = box->size();
        s.center = box->center();
    }
    if (auto* mesh = car.GetComponent<MeshRenderer>()) s.color = mesh->color;
    return s;
}

Entity* Child(Entity& parent, const char* name, const Vec3& localPosition) {
    Entity* e = parent.world().CreateEntity(name, &parent.node());
    e->node().SetLocalPosition(localPosition);
    e->SetLayer(parent.layer());
    return e;
}

// The driver's door on the car's left, hinged at its front edge, and the controller that opens
// and closes it (off until the player takes the car).
Animator* AddDoor(Entity& car, const BodyShape& body) {
    Entity* hinge =
        Child(car, "DoorHinge",
              body.center + Vec3{-body.size.x * 0.47f - 0.03f, -body.size.y * 0.12f, body.size.z * 0.12f});
    Entity* door = Child(*hinge, "Door", {0, 0, -body.size.z * 0.15f});
    Color c{body.color.r * 0.8f, body.color.g * 0.8f, body.color.b * 0.8f, 1};
    door->AddComponent<MeshRenderer>(MeshKind::Box,
                                     Vec3{0.06f, body.size.y * 0.45f, body.size.z * 0.3f}, c);
    car.AddComponent<CarDoorPose>()->hinge = hinge;
    return car.AddComponent<Animator>(CarDoorController());
}

NavMeshObstacle* AddObstacle(Entity& car, const BodyShape& body) {
    auto* obstacle = car.AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacleShape::Box;
    obstacle->center = body.center;
    obstacle->size = body.size;
    obstacle->SetEnabled(false);
    return obstacle;
}

// How far below the seat's top a seated traffic driver's feet are (his figure is a standing
// one, which sits).
constexpr float kSeatedDriverSink = 0.6f;

Node* Seat(Entity& car) {
    Node* seat = car.node().Find("Seat");
    return seat ? seat : &car.node();
}

Entity* FindCar(Entity& vehicle) {
    if (vehicle.GetComponent<CarController>()) return &vehicle;
    for (Node* child : vehicle.node().children())
        if (child->entity().GetComponent<CarController>()) return &child->entity();
    return nullptr;
}

}  // namespace

void MakeTrafficCarDrivable(Entity& vehicle) {
    Entity* carPtr = FindCar(vehicle);
    if (!carPtr || carPtr->GetComponent<CarControllerDriveSource>() ||
        carPtr->GetComponent<CarDriveSource>())
        return;
    Entity& car = *carPtr;
    World& w = car.world();
    const BodyShape body = ShapeOf(car);

    // Driven, the car is its own body collider; in traffic a stand-in of the same size, which
    // goes with the rest of the traffic look.
    auto* bodyCollider = car.GetComponent<BoxCollider>();
    Entity* inTraffic = Child(car, "TrafficCarObject", {});
    auto* trafficBox = inTraffic->AddComponent<BoxCollider>();
    trafficBox->SetSize(body.size);
    trafficBox->SetCenter(body.center);
    if (bodyCollider) bodyCollider->SetEnabled(false);

    // The sensor: from the driver's door to a few units ahead of the bumper, a little wider
    // than the car (not so wide that it reaches into the next lane). The pause trigger listens
    // to it, so the car stays stopped while the player walks from its bonnet to the door.
    auto* sensor = car.AddComponent<BoxCollider>();
    sensor->SetTrigger(true);
    sensor->SetExcludeLayers(~TrafficPauseOnPlayer::kHeardLayers);
    const float front = body.size.z * 0.5f + kSensorReach, back = -body.size.z * 0.1f;
    sensor->SetSize({body.size.x + 2.f * kSensorSideMargin, body.size.y, front - back});
    sensor->SetCenter(body.center + Vec3{0, 0, (front + back) * 0.5f});
    car.AddComponent<TrafficPauseOnPlayer>();

    Animator* doors = AddDoor(car, body);
    doors->SetEnabled(false);
    NavMeshObstacle* obstacle = AddObstacle(car, body);
    car.AddComponent<Health>();

    Node* seat = Seat(car);
    Entity* driverSeat =
        w.CreateEntity("TrafficDriverLocation", seat->parent() ? seat->parent() : &car.node());
    // Its driver sits down into the seat, his head under the roof.
    driverSeat->node().SetLocalPositionAndRotation(seat->localPosition() - Vec3{0, kSeatedDriverSink, 0},
                                                   seat->localRotation());

    auto* source = car.AddComponent<CarControllerDriveSource>();
    source->m_DriverLocation = seat;
    source->m_AnimatorID = kCarAnimatorID;
    source->trafficDriverLocation = &driverSeat->node();
    source->enterLocation = seat;
    source->trafficCarObject = inTraffic;
    source->m_Animator = doors;
    source->m_NaveMeshObstacle = obstacle;
    source->m_SensorBoxCollider = sensor;
    if (bodyCollider) source->m_MeshCollider = bodyCollider;
    source->m_IgnoreColliders = {bodyCollider, trafficBox, sensor};
    source->isTrafficCar = true;
}

void MakeTrafficTemplatesDrivable(const std::vector<const Template*>& templates) {
    static std::set<const Template*> wrapped;
    for (const Template* t : templates) {
        if (!t || !wrapped.insert(t).second) continue;
        ExtendTemplate(t, MakeTrafficCarDrivable);
    }
}

Entity* BuildPlayerCar(World& w, const PlayerCarParams& params) {
    VehicleParams v;
    v.name = params.name;
    v.position = params.position;
    v.yaw = params.yaw;
    v.color = params.color;
    v.useNOS = params.useNOS;
    v.layer = kLeftCarLayer;
    w.BeginBuild();
    Entity* car = BuildVehicle(w, VehicleKind::Car, v);
    DressCar(*car, CarStyle::Sports);
    car->tag = "TrafficCar";
    const BodyShape body = ShapeOf(*car);

    // Standing idle, the parked car is solid; the idle collider goes while it is driven.
    Entity* idle = Child(*car, "IdleCollider", {});
    auto* idleBox = idle->AddComponent<BoxCollider>();
    idleBox->SetSize(body.size);
    idleBox->SetCenter(body.center);

    Animator* doors = AddDoor(*car, body);
    NavMeshObstacle* obstacle = AddObstacle(*car, body);
    car->AddComponent<Health>();
    car->AddComponent<MPooler>()->poolName = PoolName::PlayerCarPool;

    Node* seat = Seat(*car);
    auto* source = car->AddComponent<CarDriveSource>();
    source->m_DriverLocation = seat;
    source->m_AnimatorID = kCarAnimatorID;
    source->enterLocation = seat;
    source->m_Animator = doors;
    source->m_NaveMeshObstacle = obstacle;
    source->idleCollider = idle;
    source->isTrafficCar = false;
    source->isPoliceCar = false;
    w.EndBuild();
    return car;
}

}  // namespace cr
