// The people in the cars: traffic drivers, police officers and the player's seated figure.
#include <set>
#include <string>

#include "core/MGameController.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "scenes/figures/FigurePose.h"
#include "scenes/vehicles/VehicleLooks.h"
#include "scenes/vehicles/VehicleScene.h"
#include "traffic/MTrafficDriver.h"
#include "vehicles/CarDriver.h"

namespace cr {

namespace {

// A seated driver's head collider, above his root, and where his drawn head is: under the roof.
constexpr float kSeatedHeadHeight = 1.35f;
constexpr float kDrawnHeadHeight = 0.5f;

struct DriverLook {
    const char* name;
    Color shirt;
    Color hair;
    bool male;
};

constexpr DriverLook kDrivers[] = {
    {kMaleDriverTemplate, {0.3f, 0.45f, 0.3f, 1}, {0.2f, 0.14f, 0.08f, 1}, true},
    {kFemaleDriverTemplate, {0.75f, 0.35f, 0.6f, 1}, {0.55f, 0.35f, 0.15f, 1}, false},
    {kPoliceDriverTemplate, {0.12f, 0.2f, 0.55f, 1}, {0.05f, 0.05f, 0.08f, 1}, true},
};

// A person who sits down into the seat (his root is 0.6 below its top) and stands up to run
// when he is thrown out. Seated, nothing of him touches anything: his colliders, capsule and
// navigation agent are off and he has no body, so the car carries him. The head's collider
// stays where a seated head is.
void BuildDriver(Entity& root, const DriverLook& look) {
    World& w = root.world();
    static uint32_t driversBuilt = 0;
    BodyLook body = PedestrianLook(driversBuilt++ * 7 + 3, look.male);
    body.shirt = body.sleeves = look.shirt;
    body.hair = look.hair;
    body.skirt = false;
    Entity* figure = w.CreateEntity("Figure", &root.node());
    FigurePose* pose = AddFigurePose(root, BuildBody(*figure, body), body.scale);
    pose->seatedDrop = 1.95f * body.scale - kDrawnHeadHeight;
    Entity* head = w.CreateEntity("Head", &root.node());
    head->node().SetLocalPosition({0, kSeatedHeadHeight, 0});
    auto* headCollider = head->AddComponent<SphereCollider>();
    headCollider->SetRadius(0.18f);
    headCollider->SetEnabled(false);

    NavMeshAgent* agent = AddSeatedDriverBody(root);
    root.AddComponent<DriverExitMotion>();

    auto* driver = root.AddComponent<MTrafficDriver>();
    driver->agent = agent;
    driver->colliders = {headCollider};
    driver->isMaleGender = look.male;
    driver->SetEnabled(false);
}

}  // namespace

NavMeshAgent* AddSeatedDriverBody(Entity& root) {
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.5f);
    capsule->SetCenter({0, 0.75f, 0});
    capsule->SetEnabled(false);
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->radius = 0.35f;
    agent->height = 1.6f;
    agent->SetEnabled(false);
    root.AddComponent<Animator>(TrafficDriverController());
    return agent;
}

void RegisterDriverTemplates() {
    for (const DriverLook& look : kDrivers)
        if (!TemplateStore::Find(look.name))
            TemplateStore::Register(look.name, [&look](Entity& root) { BuildDriver(root, look); });
}

void WireDriverTemplates(MGameController& gc) {
    RegisterDriverTemplates();
    if (gc.drivers.empty())
        gc.drivers = {TemplateStore::Find(kMaleDriverTemplate),
                      TemplateStore::Find(kFemaleDriverTemplate)};
    if (gc.policeDrivers.empty()) gc.policeDrivers = {TemplateStore::Find(kPoliceDriverTemplate)};
}

void AddCarDriverParts(Entity& figure) {
    if (figure.GetComponent<CarDriver>()) return;
    if (!figure.GetComponent<Animator>()) figure.AddComponent<Animator>(SeatedFigureController());
    figure.AddComponent<CarDriver>();
}

void MakeCarDriverFiguresDrive() {
    static std::set<std::string> wrapped;
    for (const char* character : {"Tommy", "Megan", "RopeHero"}) {
        const std::string name = std::string(character) + "CarDriver";
        const Template* t = TemplateStore::Find(name);
        if (!t || !wrapped.insert(name).second) continue;
        ExtendTemplate(t, AddCarDriverParts);
    }
}

}  // namespace cr
