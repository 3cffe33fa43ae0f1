#include "platform/vehicle/VehicleFactory.h"

#include <algorithm>

#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"
#include "platform/vehicle/BikeController.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"

namespace cr {

namespace {

// What each kind looks like and weighs when the caller leaves it to us.
struct KindDefaults {
    Vec3 body;
    float mass;
    float wheelRadius;
    float tyreWidth;
    float track;      // distance between left and right wheel centres (0 for bikes)
    float wheelbase;  // distance between front and rear axles
    float frictionSlip;
    float suspension;  // travel, units
};

KindDefaults DefaultsFor(VehicleKind k) {
    switch (k) {
        case VehicleKind::Car: return {{1.8f, 1.2f, 4.2f}, 1200.f, 0.36f, 0.25f, 1.55f, 2.7f, 1.6f, 0.3f};
        case VehicleKind::Tank: return {{3.4f, 1.6f, 7.f}, 12000.f, 0.5f, 0.6f, 2.8f, 4.6f, 1.8f, 0.3f};
        case VehicleKind::Bike: return {{0.5f, 0.9f, 2.f}, 180.f, 0.33f, 0.12f, 0.f, 1.4f, 2.f, 0.2f};
        case VehicleKind::Motorcycle: return {{0.6f, 1.f, 2.2f}, 250.f, 0.34f, 0.15f, 0.f, 1.5f, 2.f, 0.2f};
    }
    return DefaultsFor(VehicleKind::Car);
}

struct WheelPlace {
    const char* name;
    float side;  // -1 left, +1 right, 0 centre
    float end;   // +1 front, -1 rear
};

}  // namespace

bool ParseVehicleKind(std::string_view text, VehicleKind& kind) {
    for (VehicleKind k : {VehicleKind::Car, VehicleKind::Tank, VehicleKind::Bike, VehicleKind::Motorcycle})
        if (text == VehicleKindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

const char* VehicleKindName(VehicleKind kind) {
    switch (kind) {
        case VehicleKind::Car: return "car";
        case VehicleKind::Tank: return "tank";
        case VehicleKind::Bike: return "bike";
        case VehicleKind::Motorcycle: return "motorcycle";
    }
    return "?";
}

Entity* BuildVehicle(World& world, VehicleKind kind, const VehicleParams& params) {
    KindDefaults d = DefaultsFor(kind);
    Vec3 body = params.bodySize.SqrLength() > 0 ? params.bodySize : d.body;
    float mass = params.mass > 0 ? params.mass : d.mass;
    float radius = params.wheelRadius > 0 ? params.wheelRadius : d.wheelRadius;
    // Keep the layout in proportion when the caller resizes the body.
    float track = d.track * body.x / d.body.x;
    float wheelbase = d.wheelbase * body.z / d.body.z;
    bool twoWheels = kind == VehicleKind::Bike || kind == VehicleKind::Motorcycle;

    world.BeginBuild();
    Entity* root = world.CreateEntity(params.name);
    // The root sits at the body's centre; the body's bottom is `groundClearance` up.
    float rootHeight = params.groundClearance + body.y * 0.5f;
    root->node().SetPositionAndRotation(params.position + Vec3{0, rootHeight, 0},
                                        Quat::Euler(0, params.yaw, 0));

    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetAngularDrag(0.1f);
    // Centre of mass low, below the axles, so hard corners do not roll the car over.
    rb->SetCenterOfMass({0, std::min(radius * 0.8f, rootHeight) - rootHeight, 0});
    auto* box = root->AddComponent<BoxCollider>();
    box->SetSize(body);
    auto* mesh = root->AddComponent<MeshRenderer>(MeshKind::Box, body, params.color);
    if (!twoWheels) {
        // A cabin on top, for looks only.
        Entity* cabin = world.CreateEntity("Cabin", &root->node());
        Vec3 cab{body.x * 0.85f, body.y * 0.6f, body.z * 0.45f};
        cabin->node().SetLocalPosition({0, body.y * 0.5f + cab.y * 0.5f, -body.z * 0.05f});
        cabin->AddComponent<MeshRenderer>(MeshKind::Box, cab,
                                          Color{params.color.r * 0.7f, params.color.g * 0.7f,
                                                params.color.b * 0.7f, 1.f});
    }

    Entity* seat = world.CreateEntity("Seat", &root->node());
    seat->node().SetLocalPosition({twoWheels ? 0.f : -track * 0.25f, body.y * 0.3f, twoWheels ? -0.1f : 0.f});

    std::vector<WheelPlace> places;
    if (twoWheels)
        places = {{"Wheel_F", 0, 1}, {"Wheel_R", 0, -1}};
    else
        places = {{"Wheel_FL", -1, 1}, {"Wheel_FR", 1, 1}, {"Wheel_RL", -1, -1}, {"Wheel_RR", 1, -1}};
    // Each wheel's share of the weight sets its spring: about 30 times that mass, per the
    // physics layer's guidance, and a damper a tenth of it.
    float spring = 30.f * mass;
    if (twoWheels) spring *= 2.f;  // two wheels carry what four would
    float travel = d.suspension;

    std::vector<Ref<CarWheel>> wheels;
    for (const WheelPlace& p : places) {
        Entity* we = world.CreateEntity(p.name, &root->node());
        // The node is the top of the suspension: the wheel rests half its travel below it,
        // touching the ground.
        float localY = radius + travel * 0.5f - rootHeight;
        we->node().SetLocalPosition({p.side * track * 0.5f, localY, p.end * wheelbase * 0.5f});
        auto* wc = we->AddComponent<WheelCollider>();
        wc->radius = radius;
        wc->suspensionDistance = travel;
        wc->mass = std::max(10.f, mass / 60.f);
        wc->suspensionSpring.spring = spring;
        wc->suspensionSpring.damper = spring * 0.1f;
        wc->suspensionSpring.targetPosition = 0.5f;
        wc->frictionSlip = d.frictionSlip;
        wc->rollInfluence = twoWheels ? 0.f : 0.1f;
        auto* cw = we->AddComponent<CarWheel>();
        cw->wheelCollider = wc;
        bool front = p.end > 0;
        cw->canSteer = front;
        cw->canPower = kind == VehicleKind::Tank || !front;
        cw->canHandbrake = !front;
        Entity* model = world.CreateEntity("Mesh", &we->node());
        model->AddComponent<MeshRenderer>(MeshKind::Wheel, Vec3{d.tyreWidth, radius * 2.f, radius * 2.f},
                                          Color{0.12f, 0.12f, 0.12f, 1.f});
        cw->wheelModel = model;
        wheels.push_back(cw);
    }

    auto* cfg = root->AddComponent<CarCameraConfig>();
    cfg->distance = std::max(4.5f, body.z * 1.35f + 1.f);
    cfg->height = std::max(1.6f, body.y * 1.2f + 0.6f);
    cfg->SetEnabled(false);

    if (twoWheels) {
        BikeController* bike = kind == VehicleKind::Motorcycle ? root->AddComponent<MotorcycleController>()
                                                               : root->AddComponent<BikeController>();
        bike->wheels = wheels;
        bike->useNOS = params.useNOS;
        // The visible frame leans; the physical one stays upright.
        mesh->SetEnabled(false);
        Entity* frame = world.CreateEntity("Frame", &root->node());
        frame->AddComponent<MeshRenderer>(MeshKind::Box, body, params.color);
        bike->leanModel = frame;
    } else {
        auto* car = root->AddComponent<CarController>();
        car->tuning = kind == VehicleKind::Tank ? CarTuning::Tank() : CarTuning::Car();
        car->wheels = wheels;
        car->useNOS = params.useNOS;
    }
    root->SetLayerRecursively(params.layer);
    world.EndBuild();
    return root;
}

void PutVehicleBodyUnder(Entity& root, Entity& body, const std::string& tag, int layer) {
    body.name = "Body";
    body.node().SetParent(&root.node(), true);
    root.tag = tag;
    root.SetLayer(layer);
}

}  // namespace cr
