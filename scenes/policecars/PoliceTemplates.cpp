#include "scenes/policecars/PoliceTemplates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/character/Health.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarWheel.h"
#include "police/MPoliceCar.h"
#include "police/MPoliceMan.h"
#include "scenes/figures/Figures.h"
#include "scenes/police/PoliceScene.h"
#include "scenes/vehicles/CarModels.h"
#include "vehicles/CarDriveSource.h"

namespace cr {
namespace {

// --- Looks ---
constexpr Color kBodyWhite{0.92f, 0.93f, 0.95f, 1};
constexpr Color kPoliceBlue{0.08f, 0.16f, 0.55f, 1};
constexpr Color kTyre{0.12f, 0.12f, 0.12f, 1};
constexpr Color kRed{1, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.15f, 0.35f, 1, 1};
constexpr Color kUniform{0.1f, 0.14f, 0.35f, 1};
constexpr Color kSkin{0.96f, 0.8f, 0.66f, 1};
constexpr Color kShirt{0.35f, 0.5f, 0.75f, 1};
constexpr Color kBoots{0.05f, 0.05f, 0.06f, 1};
constexpr Color kBadge{0.95f, 0.8f, 0.25f, 1};

// --- The car: a city car a little quicker than traffic ---
constexpr Vec3 kBody{1.8f, 1.2f, 4.4f};
constexpr float kMass = 1300;
constexpr float kWheelRadius = 0.36f;
constexpr float kTyreWidth = 0.25f;
constexpr float kTrack = 1.55f;
constexpr float kWheelbase = 2.8f;
constexpr float kFrictionSlip = 1.6f;
constexpr float kSuspension = 0.3f;
constexpr float kClearance = 0.25f;

// The light bar blinks red and blue while it is shown (it shows while the car chases), and the
// siren plays with it.
class PoliceLightBar : public Component {
public:
    Ref<MeshRenderer> red, blue;
    Ref<AudioSource> siren;
    float period = 0.25f;  // seconds per colour

    void OnEnable() override {
        elapsed_ = 0;
        if (AudioSource* s = siren.get()) s->Play();
        Show(true);
    }
    void OnDisable() override {
        if (AudioSource* s = siren.get()) s->Stop();
    }
    void Update() override {
        elapsed_ += Time::deltaTime();
        Show(static_cast<int>(elapsed_ / period) % 2 == 0);
    }

private:
    void Show(bool redPhase) {
        if (MeshRenderer* r = red.get()) r->visible = redPhase;
        if (MeshRenderer* b = blue.get()) b->visible = !redPhase;
    }
    float elapsed_ = 0;
};

// Swings the two front doors open while the door animation is in an open state.
class PoliceCarDoors : public Component {
public:
    Ref<Animator> anim;
    NodeRef left, right;

    void LateUpdate() override {
        Animator* a = anim.get();
        if (!a) return;
        const std::string& state = a->GetCurrentStateName(0);
        bool bothOpen = state == "DoorsOpen";
        bool driverOpen = bothOpen || state == "DriverDoorOpen";
        Swing(left, driverOpen ? -70.f : 0.f);
        Swing(right, bothOpen ? 70.f : 0.f);
    }

private:
    static void Swing(const NodeRef& door, float yaw) {
        if (Node* n = door.get()) n->SetLocalRotation(Quat::Euler(0, yaw, 0));
    }
};

// Where a seated officer's figure sits, from the node of the car he is seated on (the body's
// centre): in the driver's seat, sunk into it so that the roof covers his head. Standing, the
// figure is back on his feet.
constexpr Vec3 kSeatedFigure{-0.39f, -1.5f, 0.1f};

class OfficerSeatPose : public Component {
public:
    NodeRef figure;

    void LateUpdate() override {
        Node* f = figure.get();
        if (!f) return;
        Vec3 at = node().parent() ? kSeatedFigure : Vec3{};
        if (f->localPosition() != at) f->SetLocalPosition(at);
    }
};

std::shared_ptr<const AnimatorController> PoliceCarAnimator() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>("PoliceCar");
        c->AddParameter("PoliceOpen", AnimatorParameterType::Trigger);
        c->AddParameter("OpenCloseDoor", AnimatorParameterType::Trigger);
        auto& base = c->AddLayer("Doors");
        base.AddState("DoorsClosed");
        base.AddState("DoorsOpen", 0.6f, false);
        base.AddState("DriverDoorOpen", 0.6f, false);
        base.AddAnyStateTransition("DoorsOpen").When("PoliceOpen", AnimatorConditionMode::If);
        base.AddTransition("DoorsClosed", "DriverDoorOpen").When("OpenCloseDoor", AnimatorConditionMode::If);
        base.AddTransition("DriverDoorOpen", "DoorsClosed").When("OpenCloseDoor", AnimatorConditionMode::If);
        base.AddTransition("DoorsOpen", "DoorsClosed").When("OpenCloseDoor", AnimatorConditionMode::If);
        return c;
    }();
    return shared;
}

std::shared_ptr<const AnimatorController> OfficerAnimator() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>("PoliceOfficer");
        c->AddParameter("Walk", AnimatorParameterType::Bool);
        c->AddParameter("Shoot", AnimatorParameterType::Bool);
        c->AddParameter("Exit", AnimatorParameterType::Trigger);
        auto& base = c->AddLayer("Base");
        base.AddState("Seated");
        base.AddState("GetOut", 1.f, false);
        base.AddState("Idle");
        base.AddState("Walk", 1.1f);
        base.AddState("Shoot", 0.4f);
        base.AddAnyStateTransition("GetOut").When("Exit", AnimatorConditionMode::If);
        base.AddTransition("GetOut", "Idle").ExitTime(1);
        base.AddTransition("Idle", "Walk").When("Walk", AnimatorConditionMode::If);
        base.AddTransition("Idle", "Shoot").When("Shoot", AnimatorConditionMode::If);
        base.AddTransition("Walk", "Shoot").When("Shoot", AnimatorConditionMode::If);
        base.AddTransition("Walk", "Idle").When("Walk", AnimatorConditionMode::IfNot);
        base.AddTransition("Shoot", "Walk").When("Walk", AnimatorConditionMode::If);
        base.AddTransition("Shoot", "Idle").When("Shoot", AnimatorConditionMode::IfNot);
        return c;
    }();
    return shared;
}

// The car's body and wheels on the template's root, laid out like the ready-made cars: the
// root sits at the body's centre, `kClearance` above the ground point it was created at.
CarController* BuildCarBody(Entity& root) {
    const float rootHeight = kClearance + kBody.y * 0.5f;
    root.node().SetPosition(root.node().position() + Vec3{0, rootHeight, 0});

    auto* rb = root.AddComponent<Rigidbody>();
    rb->SetMass(kMass);
    rb->SetAngularDrag(0.1f);
    rb->SetCenterOfMass({0, std::min(kWheelRadius * 0.8f, rootHeight) - rootHeight, 0});
    root.AddComponent<BoxCollider>()->SetSize(kBody);
    Mesh(root, MeshKind::Box, kBody, kBodyWhite);

    struct Place {
        const char* name;
        float side, end;
    };
    const Place places[] = {{"Wheel_FL", -1, 1}, {"Wheel_FR", 1, 1}, {"Wheel_RL", -1, -1}, {"Wheel_RR", 1, -1}};
    const float spring = 30.f * kMass;
    std::vector<Ref<CarWheel>> wheels;
    for (const Place& p : places) {
        Entity* we = Child(root, p.name,
                           {p.side * kTrack * 0.5f, kWheelRadius + kSuspension * 0.5f - rootHeight,
                            p.end * kWheelbase * 0.5f});
        auto* wc = we->AddComponent<WheelCollider>();
        wc->radius = kWheelRadius;
        wc->suspensionDistance = kSuspension;
        wc->mass = std::max(10.f, kMass / 60.f);
        wc->suspensionSpring.spring = spring;
        wc->suspensionSpring.damper = spring * 0.1f;
        wc->suspensionSpring.targetPosition = 0.5f;
        wc->frictionSlip = kFrictionSlip;
        wc->rollInfluence = 0.1f;
        auto* cw = we->AddComponent<CarWheel>();
        cw->wheelCollider = wc;
        bool front = p.end > 0;
        cw->canSteer = front;
        cw->canPower = !front;
        cw->canHandbrake = !front;
        Entity* model = Child(*we, "Mesh", {});
        Mesh(*model, MeshKind::Wheel, {kTyreWidth, kWheelRadius * 2, kWheelRadius * 2}, kTyre);
        cw->wheelModel = model;
        wheels.push_back(cw);
    }

    auto* cfg = root.AddComponent<CarCameraConfig>();
    cfg->distance = kBody.z * 1.35f + 1.f;
    cfg->height = kBody.y * 1.2f + 0.6f;
    cfg->SetEnabled(false);

    auto* car = root.AddComponent<CarController>();
    car->tuning = CarTuning::Car();
    car->tuning.engineTorque = 3000;
    car->tuning.maxSpeed = 150;
    car->wheels = wheels;
    car->SetEnabled(false);  // the chase switches it on
    return car;
}

// The white body with its glass cabin and lights, once the wheels are on; the roof's height.
float DressPoliceCar(Entity& root) { return DressCar(root, CarStyle::Police).roof; }

// Lights and siren on the roof, shown while the car chases.
Entity* BuildLightBar(Entity& root, float roof) {
    Entity* parts = Child(root, "PoliceObjects", {0, roof + 0.08f, -kBody.z * 0.05f});
    Mesh(*parts, MeshKind::Box, {1.2f, 0.12f, 0.3f}, Color{0.2f, 0.2f, 0.22f, 1});
    Entity* red = Child(*parts, "RedLight", {-0.35f, 0.1f, 0});
    Entity* blue = Child(*parts, "BlueLight", {0.35f, 0.1f, 0});
    auto* bar = parts->AddComponent<PoliceLightBar>();
    bar->red = Mesh(*red, MeshKind::Box, {0.45f, 0.14f, 0.28f}, kRed);
    bar->blue = Mesh(*blue, MeshKind::Box, {0.45f, 0.14f, 0.28f}, kBlue);
    auto* siren = parts->AddComponent<AudioSource>();
    siren->clip = ClipLibrary::Get("SirenLoop");
    siren->loop = true;
    bar->siren = siren;
    parts->SetActive(false);
    return parts;
}

void BuildPoliceCar(Entity& root) {
    CarController* car = BuildCarBody(root);
    const float roof = DressPoliceCar(root);
    // On the minimap, blinking red and blue.
    auto* mark = root.AddComponent<MinimapMarker>();
    mark->icon = "police";
    mark->size = 13;
    mark->order = 3;

    const float seatY = kBody.y * 0.3f;
    Entity* seat = Child(root, "Seat", {-kTrack * 0.25f, seatY, 0});
    Child(root, "AbilityStartLocation", {-kBody.x * 0.5f - 0.8f, -kClearance - kBody.y * 0.5f, 0.2f});
    Entity* officerOut = Child(root, "OfficerSpawnPoint", {-kBody.x * 0.5f - 1.2f, -kClearance - kBody.y * 0.5f, 0.8f});

    // Doors, hinged at their front edge.
    Entity* leftHinge = Child(root, "DoorLeft", {-kBody.x * 0.47f, -0.15f, 0.75f});
    Entity* rightHinge = Child(root, "DoorRight", {kBody.x * 0.47f, -0.15f, 0.75f});
    Mesh(*leftHinge, MeshKind::Box, {0.06f, 0.5f, 1.1f}, kPoliceBlue)->center = {-0.03f, 0, -0.55f};
    Mesh(*rightHinge, MeshKind::Box, {0.06f, 0.5f, 1.1f}, kPoliceBlue)->center = {0.03f, 0, -0.55f};

    Entity* lights = BuildLightBar(root, roof);

    auto* ai = root.AddComponent<AIDriver>();
    ai->SetEnabled(false);  // the chase switches it on
    auto* anim = root.AddComponent<Animator>(PoliceCarAnimator());
    auto* doors = root.AddComponent<PoliceCarDoors>();
    doors->anim = anim;
    doors->left = leftHinge;
    doors->right = rightHinge;
    auto* obstacle = root.AddComponent<NavMeshObstacle>();
    obstacle->size = kBody;
    obstacle->SetEnabled(false);
    root.AddComponent<Health>()->maxHealth = 400;

    // The drive source seats the officer when the car appears, so it comes before MPoliceCar.
    auto* source = root.AddComponent<CarDriveSource>();
    source->isTrafficCar = false;
    source->isPoliceCar = true;
    source->m_DriverLocation = seat;
    source->enterLocation = seat;
    // The officer is seated on the car's own node while the car comes to life: a seat on a
    // child node would not be active yet at that moment, and the officer (and his pooler, which
    // lowers the police count) would go out of play and back in. OfficerSeatPose puts his figure
    // in the driver's seat.
    source->trafficDriverLocation = &root.node();
    source->m_CarController = car;

    auto* police = root.AddComponent<MPoliceCar>();
    police->carDriveSource = source;
    police->aiCarController = ai;
    police->carPhysicsController = car;
    police->policeObjects = lights;
    police->anim = anim;
    police->spawnPoint = officerOut;

    root.AddComponent<MPooler>()->poolName = PoolName::PoliceCarPool;
}

void BuildOfficer(Entity& root) {
    root.tag = "Enemy";
    BodyLook look;
    look.skin = look.hands = kSkin;
    look.shirt = look.sleeves = kShirt;
    look.trousers = kUniform;
    look.shoes = kBoots;
    look.hair = kBoots;
    look.width = 1.08f;
    const Figure f = BuildFigure(root, look);
    // The peaked cap with its badge, and the badge on the chest.
    Entity* cap = Child(*f.head, "Cap", {0, 0.14f, 0});
    Mesh(*cap, MeshKind::Cylinder, {0.36f, 0.12f, 0.36f}, kUniform);
    Mesh(*cap, MeshKind::Box, {0.3f, 0.03f, 0.14f}, kBoots)->center = {0, -0.05f, 0.18f};
    Mesh(*cap, MeshKind::Box, {0.07f, 0.06f, 0.02f}, kBadge)->center = {0, 0, 0.18f};
    Entity* badge = Child(*f.figure, "Badge", {0.12f, 1.52f, 0.14f});
    Mesh(*badge, MeshKind::Box, {0.07f, 0.08f, 0.02f}, kBadge);
    // The gun stays level on his centre line, so shots leave along his facing and meet a target
    // he faces; his hands carry its pistol model low and aim it in both hands while he shoots.
    const HeldGun gun = BuildHeldGun(f, "Pistol", {0, 1.3f, 0.45f}, Grip::Pistol, 0.24f, 0.3f, 0.18f);

    AddBodyCollider(root)->SetEnabled(false);  // on once he is out of the car
    auto* agent = AddWalkingAgent(root, kOfficerWalkSpeed, 1);
    agent->SetEnabled(false);
    auto* anim = root.AddComponent<Animator>(OfficerAnimator());
    root.AddComponent<Health>()->maxHealth = kOfficerHealth;
    auto* audio = root.AddComponent<AudioSource>();

    auto* man = root.AddComponent<MPoliceMan>();
    man->agent = agent;
    man->anim = anim;
    ArmShooter(*man, gun, audio, kOfficerSpread);
    man->SetEnabled(false);  // seated; the car lets him out

    root.AddComponent<OfficerSeatPose>()->figure = f.figure;
    root.AddComponent<MPooler>()->poolName = PoolName::PoliceDriverPool;
}

}  // namespace

PoliceTemplates RegisterPoliceTemplates() {
    PoliceTemplates t;
    t.car = TemplateStore::Register(kPoliceCarTemplate, BuildPoliceCar);
    t.officer = TemplateStore::Register(kPoliceOfficerTemplate, BuildOfficer);
    return t;
}

PoliceTemplates UsePoliceTemplates(MGameController& gc) {
    PoliceTemplates t = RegisterPoliceTemplates();
    gc.policeDrivers = {t.officer};
    return t;
}

}  // namespace cr
