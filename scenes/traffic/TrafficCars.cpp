#include "scenes/traffic/TrafficCars.h"

#include "platform/lanes/SimpleVehicle.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"
#include "platform/vehicle/BikeController.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/VehicleFactory.h"
#include "scenes/vehicles/CarModels.h"

namespace cr {

namespace {

struct TrafficModel {
    const char* name;
    VehicleKind kind;
    CarStyle style;  // a car's look
    Vec3 body;  // zero: the kind's own size
    Color color;
    VehicleType type;
    float cruiseSpeed;  // units per second; lanes cap it at their limit (12 on city roads)
    int frequency;      // pool slots filled first (the rest of the pool is drawn at random)
};

// 42 slots in the walk, so a pool of 50 ends it with a few random picks.
const TrafficModel kModels[] = {
    {"TrafficSedan", VehicleKind::Car, CarStyle::Sedan, {1.8f, 1.2f, 4.2f}, {0.75f, 0.12f, 0.1f, 1}, VehicleType::Car, 11.f, 12},
    {"TrafficHatchback", VehicleKind::Car, CarStyle::Hatchback, {1.7f, 1.3f, 3.6f}, {0.15f, 0.3f, 0.75f, 1}, VehicleType::Car, 10.f, 10},
    {"TrafficTaxi", VehicleKind::Car, CarStyle::Taxi, {1.8f, 1.25f, 4.5f}, {0.95f, 0.78f, 0.1f, 1}, VehicleType::Car, 12.f, 8},
    {"TrafficVan", VehicleKind::Car, CarStyle::Van, {2.f, 1.9f, 5.2f}, {0.9f, 0.9f, 0.88f, 1}, VehicleType::Car, 9.f, 6},
    {"TrafficBike", VehicleKind::Bike, CarStyle::Sedan, {}, {0.1f, 0.55f, 0.25f, 1}, VehicleType::Bike, 12.f, 6},
};

void BuildTrafficVehicle(Entity& root, const TrafficModel& model) {
    World& w = root.world();
    // A small dot on the minimap: something to take near by.
    auto* mark = root.AddComponent<MinimapMarker>();
    mark->icon = "vehicle";
    mark->color = Color{0.85f, 0.85f, 0.9f, 0.9f};
    mark->size = 6;
    VehicleParams params;
    params.position = root.node().position();
    params.yaw = root.node().eulerAngles().y;
    params.bodySize = model.body;
    params.color = model.color;
    params.layer = kTrafficVehicleLayer;
    Entity* body = BuildVehicle(w, model.kind, params);
    if (model.kind == VehicleKind::Car) DressCar(*body, model.style);
    if (model.kind == VehicleKind::Bike) DressBike(*body, false);
    body->tag = "TrafficCar";
    PutVehicleBodyUnder(root, *body, "TrafficCar", kTrafficVehicleLayer);

    // In traffic: no wheel physics, no controller, a kinematic body the lane AI carries along.
    auto* rb = body->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    std::vector<Ref<Entity>> wheelModels;
    for (CarWheel* wheel : body->GetComponentsInChildren<CarWheel>(true)) {
        wheel->SetEnabled(false);
        if (WheelCollider* wc = wheel->entity().GetComponent<WheelCollider>()) wc->SetEnabled(false);
        if (wheel->wheelModel) wheelModels.push_back(wheel->wheelModel);
    }
    if (auto* car = body->GetComponent<CarController>()) car->SetEnabled(false);
    if (auto* bike = body->GetComponent<BikeController>()) bike->SetEnabled(false);

    auto* ai = root.AddComponent<TrafficCarAI>();
    ai->vehicleType = model.type;
    ai->depth = body->GetComponent<BoxCollider>() ? body->GetComponent<BoxCollider>()->size().z : 4.5f;
    ai->cruiseSpeed = model.cruiseSpeed;
    Ref<Rigidbody> bodyRef = rb;
    ai->onFreezeBodies = [bodyRef](bool) {
        // Parked or driving, a traffic body is carried, never simulated.
        if (Rigidbody* b = bodyRef.get()) b->SetKinematic(true);
    };
    auto* mover = root.AddComponent<SimpleVehicle>();
    mover->wheels = wheelModels;
}

}  // namespace

const std::vector<std::string>& TrafficVehicleTemplateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const TrafficModel& m : kModels) out.push_back(m.name);
        return out;
    }();
    return names;
}

std::vector<const Template*> TrafficVehicleTemplates() {
    std::vector<const Template*> out;
    for (const TrafficModel& m : kModels) {
        const Template* t = TemplateStore::Find(m.name);
        if (!t) t = TemplateStore::Register(m.name, [&m](Entity& root) { BuildTrafficVehicle(root, m); });
        out.push_back(t);
    }
    return out;
}

std::vector<MTSTrafficSpawner::TSSpawnVehicles> TrafficVehicleMix() {
    std::vector<MTSTrafficSpawner::TSSpawnVehicles> mix;
    const std::vector<const Template*> templates = TrafficVehicleTemplates();
    for (size_t i = 0; i < templates.size(); ++i) mix.push_back({templates[i], kModels[i].frequency});
    return mix;
}

}  // namespace cr
