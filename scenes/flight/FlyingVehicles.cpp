/*
 * Builds the helicopter, the jet and the jetpack out of simple shapes and places them in the
 * world. Each builder makes the sound, body, colliders and visible parts first, then the flight
 * controller, and last the drive source, which is handed pointers to what was made before it.
 * RegisterFlyingTemplates puts the builders in the template store, MakeFlyingVehicle makes one
 * craft from its template, and AddFlyingVehicles sets down three, reserves their spawn points and
 * counts them with the gameplay controller.
 */
#include "scenes/flight/FlyingVehicles.h"

#include <cmath>

#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/character/Health.h"
#include "platform/flight/ParticleBurst.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/log/Debug.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "vehicles/DroneController.h"
#include "vehicles/JetDriveSource.h"
#include "vehicles/JetPackDriveSource.h"

namespace cr {

namespace {

// The layer of a craft with the player in it: the jetpack's ground probe must not see it.
constexpr int kFlownLayer = 11;

Entity* Child(Entity& parent, const char* name, const Vec3& local, const Quat& rotation = {}) {
    Entity* e = parent.world().CreateEntity(name, &parent.node());
    e->node().SetLocalPositionAndRotation(local, rotation);
    return e;
}

// A part is an entity with a node of its own, so it can turn, be switched off or carry a collider
// by itself. Look only adds another renderer to an existing part, which then moves with it.
Entity* Part(Entity& parent, const char* name, const Vec3& local, MeshKind mesh, const Vec3& size,
             const Color& color, const Quat& rotation = {}) {
    Entity* e = Child(parent, name, local, rotation);
    e->AddComponent<MeshRenderer>(mesh, size, color);
    return e;
}

constexpr Color kGlass{0.1f, 0.14f, 0.2f, 1};

// One more shape on a part, for looks only.
MeshRenderer* Look(Entity& part, MeshKind mesh, const Vec3& size, const Vec3& center, const Color& color) {
    auto* m = part.AddComponent<MeshRenderer>(mesh, size, color);
    m->center = center;
    return m;
}

// The engine sound: the craft's first child, off until the craft is flown.
AudioSource* Engine(Entity& root, const char* clip) {
    Entity* e = Child(root, "Engine", {});
    auto* sound = e->AddComponent<AudioSource>();
    sound->clip = ClipLibrary::Get(clip);
    sound->loop = true;
    sound->playOnAwake = true;
    sound->SetEnabled(false);
    return sound;
}

AudioSource* SparkSound(Entity& root) {
    auto* s = root.AddComponent<AudioSource>();
    s->clip = ClipLibrary::Get("Spark");
    return s;
}

// A parked craft stands kinematic: a character walking into it to climb in would push a
// body this light across the ground. The flight controller frees it for the flight.
Rigidbody* Body(Entity& root) {
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(1);
    body->SetAngularDrag(0.5f);
    body->SetKinematic(true);
    return body;
}

// Where the character stands to climb in: on the craft's left.
void EntryPoint(Entity& root, float side) { Child(root, "AbilityStartLocation", {-side, 0, 0}); }

// The map icon, hidden while the craft is flown.
Entity* MapIcon(Entity& root, const Color& c) {
    // The box is a hundredth of a unit wide and as good as invisible; the marker is what stands
    // for the craft on the map. The colour passed in reaches only the box, as the marker has its
    // own.
    Entity* icon = Part(root, "MapIcon", {0, 6, 0}, MeshKind::Box, {0.01f, 0.01f, 0.01f}, c);
    auto* mark = icon->AddComponent<MinimapMarker>();
    mark->icon = "vehicle";
    mark->color = Color{0.45f, 0.9f, 1, 1};
    mark->size = 9;
    return icon;
}

DroneController* Flight(Entity& root) {
    auto* drone = root.AddComponent<DroneController>();
    // The sparks are looked up by name here, which is why they are registered before the craft.
    drone->sparkTemplate = TemplateStore::Find(kSparksTemplate);
    drone->SetEnabled(false);  // the drive source switches it on in flight
    return drone;
}

// The helicopter has two sets of colliders: one box on the root for the parked craft, and one each
// on the hull and the tail boom. Its feet are at the root's origin, with the nose toward +z.
void BuildHelicopter(Entity& root) {
    const Color body{0.15f, 0.25f, 0.45f, 1}, dark{0.1f, 0.1f, 0.12f, 1};
    // Made before the other parts, which keeps it the root's first child.
    AudioSource* engine = Engine(root, "RotorLoop");
    Body(root);
    // The cabin box stands for the whole craft while it is parked; in flight the hull and the
    // tail boom take the contacts.
    auto* cabin = root.AddComponent<BoxCollider>();
    // With the centre below, the box spans z from -4.95 to 2.55 and y from 0.2 to 2.4, so it
    // covers the hull and most of the boom.
    cabin->SetSize({2.4f, 2.2f, 7.5f});
    cabin->SetCenter({0, 1.3f, -1.2f});
    Entity* hull = Part(root, "Hull", {0, 1.3f, 0}, MeshKind::Box, {2.2f, 1.9f, 3.6f}, body);
    hull->AddComponent<BoxCollider>()->SetSize({2.2f, 1.9f, 3.6f});
    Entity* boom = Part(root, "TailBoom", {0, 1.6f, -3.6f}, MeshKind::Box, {0.4f, 0.4f, 3.8f}, body);
    boom->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 3.8f});
    Part(root, "SkidLeft", {-0.9f, 0.1f, 0}, MeshKind::Box, {0.1f, 0.1f, 3.2f}, dark);
    Part(root, "SkidRight", {0.9f, 0.1f, 0}, MeshKind::Box, {0.1f, 0.1f, 3.2f}, dark);
    // Looks only: the glass nose and side windows, the skids' struts, the rotor mast, the tail's
    // fin and stabiliser.
    Look(*hull, MeshKind::Sphere, {2.f, 1.6f, 2.f}, {0, 0.05f, 1.55f}, kGlass);
    // The glass is 0.04 wider than the hull and so stands out 0.02 on each side; at equal width
    // the two faces would flicker against each other.
    Look(*hull, MeshKind::Box, {2.24f, 0.7f, 1.6f}, {0, 0.35f, 0.6f}, kGlass);
    // Centred 1.1 above the hull's middle at 1.3, the mast meets the main rotor at 2.4.
    Look(*hull, MeshKind::Cylinder, {0.3f, 0.5f, 0.3f}, {0, 1.1f, 0}, dark);
    // Four struts, placed relative to the hull's centre. Each runs from 0.07 to 0.87 above the
    // ground, so it starts within a skid and ends inside the hull, whose underside is at 0.35.
    for (float x : {-0.9f, 0.9f})
        for (float z : {-0.9f, 0.9f}) Look(*hull, MeshKind::Box, {0.08f, 0.8f, 0.08f}, {x, -0.83f, z}, dark);
    Look(*boom, MeshKind::Box, {0.1f, 1.1f, 0.8f}, {0, 0.55f, -1.6f}, body);
    Look(*boom, MeshKind::Box, {1.6f, 0.08f, 0.5f}, {0, 0, -1.3f}, body);
    // Rotors turn about their own z axis: the main rotor's points up, the tail rotor's sideways.
    Entity* mainRotor = Part(root, "MainRotor", {0, 2.4f, 0}, MeshKind::Box, {8.f, 0.5f, 0.06f}, dark,
                             Quat::Euler(-90, 0, 0));
    Entity* tailRotor = Part(root, "TailRotor", {0.3f, 1.7f, -5.4f}, MeshKind::Box, {1.4f, 0.15f, 0.04f},
                             dark, Quat::Euler(0, 90, 0));
    // The second blade of each rotor, across the first, and the main rotor's hub.
    Look(*mainRotor, MeshKind::Box, {8.f, 0.5f, 0.06f}, {}, dark)->rotation = Quat::Euler(0, 0, 90);
    // A cylinder stands along y, so a quarter turn about x lays it along the rotor's own z axis,
    // the one the rotor turns about.
    Look(*mainRotor, MeshKind::Cylinder, {0.5f, 0.25f, 0.5f}, {}, dark)->rotation = Quat::Euler(90, 0, 0);
    Look(*tailRotor, MeshKind::Box, {1.4f, 0.15f, 0.04f}, {}, dark)->rotation = Quat::Euler(0, 0, 90);
    // A translucent disc as wide as the main rotor and just above it. It starts hidden and goes to
    // the drive source as heliBlade.
    Entity* blade = Part(root, "RotorBlur", {0, 2.45f, 0}, MeshKind::Cylinder, {8.f, 0.02f, 8.f},
                         Color{0.2f, 0.2f, 0.2f, 0.25f});
    blade->SetActive(false);
    Entity* seat = Child(root, "Seat", {-0.45f, 0.7f, 0.6f});
    Child(*seat, "RiderPose", {});
    // The cabin box reaches 1.2 to the side, so 2.2 leaves the character a whole unit clear of it.
    EntryPoint(root, 2.2f);

    auto* drone = Flight(root);
    // Both rotors are kept as entities of their own so that the controller can turn them; the
    // other two craft leave this list alone.
    drone->propellers = {mainRotor, tailRotor};
    drone->frontTilt = Child(root, "FrontTilt", {0, 1.3f, 2.f});
    drone->rightTilt = Child(root, "RightTilt", {1.2f, 1.3f, 0});
    drone->leftTilt = Child(root, "LeftTilt", {-1.2f, 1.3f, 0});
    drone->forwardSpeed = 18;
    drone->backwardSpeed = 8;
    drone->leftSpeed = drone->rightSpeed = 8;
    drone->riseSpeed = drone->lowerSpeed = 6;
    drone->sparkSound = SparkSound(root);

    root.AddComponent<Health>()->maxHealth = 200;
    auto* pooler = root.AddComponent<MPooler>();
    // Helicopter and jet both name HeliPool, which agrees with AddFlyingVehicles counting both in
    // spawnedHeliCount. The jetpack gets no pooler.
    pooler->poolName = PoolName::HeliPool;

    auto* src = root.AddComponent<JetPackDriveSource>();
    src->m_DriverLocation = seat;
    src->m_AnimatorID = kHeliAnimatorID;
    src->isJetPack = false;
    src->cameraDistance = 14;
    src->cameraHeight = 5;
    src->cameraAngle = 14;
    src->flyingAudioSource = engine;
    // Only the root's parked box is handed over; the hull's and the boom's colliders stay with
    // their parts.
    src->bodyCollider = cabin;
    src->firePoint = Child(root, "FirePoint", {0, 0.6f, 2.2f});
    src->heliIcon = MapIcon(root, body);
    src->heliBlade = blade;
}

// Laid out like the helicopter, but with a JetDriveSource and without rotors, so propellers and
// heliBlade are not set.
void BuildJet(Entity& root) {
    const Color body{0.55f, 0.57f, 0.6f, 1};
    AudioSource* engine = Engine(root, "EngineLoop");
    Body(root);
    auto* parked = root.AddComponent<BoxCollider>();
    // The box is as wide as the wings and as long as the fuselage, so while parked it also fills
    // the empty corners between them.
    parked->SetSize({7.f, 2.f, 9.f});
    parked->SetCenter({0, 1.2f, 0});
    Entity* fuselage = Part(root, "Fuselage", {0, 1.2f, 0}, MeshKind::Box, {1.4f, 1.4f, 9.f}, body);
    fuselage->AddComponent<BoxCollider>()->SetSize({1.4f, 1.4f, 9.f});
    Entity* wings = Part(root, "Wings", {0, 1.1f, -0.5f}, MeshKind::Box, {7.f, 0.15f, 2.4f}, body);
    wings->AddComponent<BoxCollider>()->SetSize({7.f, 0.15f, 2.4f});
    Part(root, "Fin", {0, 2.2f, -3.8f}, MeshKind::Box, {0.12f, 1.6f, 1.4f}, body);
    // Looks only: the nose cone, the cockpit's canopy, the tailplane and the engine's nozzle.
    const Color dark{0.22f, 0.23f, 0.25f, 1};
    Look(*fuselage, MeshKind::Sphere, {1.3f, 1.3f, 2.6f}, {0, 0, 4.4f}, dark);
    Look(*fuselage, MeshKind::Sphere, {0.9f, 0.85f, 2.4f}, {0, 0.7f, 2.1f}, kGlass);
    Look(*fuselage, MeshKind::Box, {3.f, 0.1f, 1.1f}, {0, 0, -3.9f}, body);
    // Turned a quarter about x so that the cylinder lies along the fuselage.
    Look(*fuselage, MeshKind::Cylinder, {1.1f, 0.7f, 1.1f}, {0, 0, -4.7f}, dark)->rotation = Quat::Euler(90, 0, 0);
    Entity* seat = Child(root, "Seat", {0, 1.5f, 2.f});
    Child(*seat, "RiderPose", {});
    // The parked box ends 3.5 to the side, which leaves half a unit to stand in.
    EntryPoint(root, 4.f);

    auto* drone = Flight(root);
    drone->frontTilt = Child(root, "FrontTilt", {0, 1.2f, 4.f});
    drone->rightTilt = Child(root, "RightTilt", {3.f, 1.1f, 0});
    drone->leftTilt = Child(root, "LeftTilt", {-3.f, 1.1f, 0});
    drone->forwardSpeed = 40;
    drone->backwardSpeed = 5;
    drone->leftSpeed = drone->rightSpeed = 10;
    drone->riseSpeed = drone->lowerSpeed = 10;
    // Only the jet sets this; the helicopter and the jetpack keep the controller's default.
    drone->turnSensitivty = 1.5f;
    drone->sparkSound = SparkSound(root);

    root.AddComponent<Health>()->maxHealth = 200;
    auto* pooler = root.AddComponent<MPooler>();
    pooler->poolName = PoolName::HeliPool;

    auto* src = root.AddComponent<JetDriveSource>();
    src->m_DriverLocation = seat;
    src->m_AnimatorID = kJetAnimatorID;
    src->isJetPack = false;
    src->cameraDistance = 18;
    src->cameraHeight = 5;
    src->cameraAngle = 10;
    src->flyingAudioSource = engine;
    src->bodyCollider = parked;
    src->firePoint = Child(root, "FirePoint", {0, 0.9f, 4.8f});
    src->heliIcon = MapIcon(root, body);
}

// A flame hangs under its nozzle, so it follows when the nozzle swings. It is made inactive, and
// the drive source receives it as leftNitro or rightNitro.
Entity* Flame(Entity& nozzle) {
    Entity* f = Part(nozzle, "Flame", {0, -0.35f, 0}, MeshKind::Capsule, {0.14f, 0.5f, 0.14f},
                     Color{1.f, 0.55f, 0.1f, 0.8f});
    auto* burst = f->AddComponent<ParticleBurst>();
    burst->count = 12;
    burst->spread = 15;
    burst->color = Color{1.f, 0.6f, 0.2f, 1};
    // Half a turn about x points the flame's own y axis down, away from the pack.
    f->node().SetLocalRotation(Quat::Euler(180, 0, 0));
    f->SetActive(false);
    return f;
}

// The jetpack uses the same drive source class as the helicopter, told apart by isJetPack. It
// alone has flames and swinging nozzles.
void BuildJetPack(Entity& root) {
    const Color pack{0.3f, 0.3f, 0.32f, 1};
    AudioSource* engine = Engine(root, "EngineLoop");
    Body(root);
    // Standing on the ground the pack rests on a stand; in flight the pack itself touches things.
    auto* stand = root.AddComponent<BoxCollider>();
    // The stand reaches from the ground to 1.0, exactly where the underside of the pack lies: its
    // centre is at 1.3 and it is 0.6 tall.
    stand->SetSize({0.8f, 1.f, 0.6f});
    stand->SetCenter({0, 0.5f, 0});
    Entity* body = Part(root, "Pack", {0, 1.3f, -0.3f}, MeshKind::Box, {0.5f, 0.6f, 0.25f}, pack);
    body->AddComponent<SphereCollider>()->SetRadius(0.3f);
    // Nozzles are children of the pack, so their places count from its centre: -0.35 there is 0.95
    // above the ground.
    auto nozzle = [&](const char* name, float x) {
        return Part(*body, name, {x, -0.35f, 0}, MeshKind::Cylinder, {0.12f, 0.2f, 0.12f}, pack);
    };
    Entity* left = nozzle("LeftNozzle", -0.18f);
    Entity* right = nozzle("RightNozzle", 0.18f);
    Entity* seat = Child(root, "Seat", {0, 0.1f, 0});
    Child(*seat, "RiderPose", {});
    EntryPoint(root, 1.f);

    auto* drone = Flight(root);
    // Speeds not set here, such as riseSpeed or backwardSpeed, keep the controller's defaults, and
    // so does the health below.
    drone->forwardSpeed = 9;
    drone->frontTilt = Child(root, "FrontTilt", {0, 1.f, 0.4f});
    drone->rightTilt = Child(root, "RightTilt", {0.4f, 1.f, 0});
    drone->leftTilt = Child(root, "LeftTilt", {-0.4f, 1.f, 0});

    root.AddComponent<Health>();

    auto* src = root.AddComponent<JetPackDriveSource>();
    src->m_DriverLocation = seat;
    src->m_AnimatorID = kJetPackAnimatorID;
    src->isJetPack = true;
    src->cameraDistance = 6;
    src->cameraHeight = 2.5f;
    src->cameraAngle = 10;
    // The complement sets the bit of each layer except the flown one.
    src->ignoreMask = ~Physics::LayerBit(kFlownLayer);
    src->leftNitro = Flame(*left);
    src->rightNitro = Flame(*right);
    src->leftNitorBall = left;
    src->rightNitorBall = right;
    // Degrees of nozzle swing per unit of scaled stick: pitch from x, bank from z.
    src->leftNitroBallRotation = Child(root, "LeftNozzleSwing", {}, Quat::Euler(5, 0, 6));
    // Neither swing entity draws anything; each serves only to hold a rotation for the drive
    // source to read.
    src->rightNitroBallRotation = Child(root, "RightNozzleSwing", {}, Quat::Euler(5, 0, 6));
    src->flyingAudioSource = engine;
    src->bodyCollider = stand;
    src->firePoint = Child(root, "FirePoint", {0, 1.3f, 0.5f});
    src->heliIcon = MapIcon(root, pack);
}

void BuildSparks(Entity& root) {
    auto* burst = root.AddComponent<ParticleBurst>();
    burst->count = 20;
    burst->duration = 0.05f;
    burst->minSpeed = 3;
    burst->maxSpeed = 8;
}

// Without a default case the compiler can warn when a new kind is added but not handled. A value
// outside the enum gives null.
const Template* TemplateOf(FlyingKind kind) {
    switch (kind) {
        case FlyingKind::Heli: return TemplateStore::Load(kHelicopterTemplate);
        case FlyingKind::Jet: return TemplateStore::Load(kJetTemplate);
        case FlyingKind::JetPack: return TemplateStore::Load(kJetPackTemplate);
    }
    return nullptr;
}

}  // namespace

// The match is exact and case-sensitive, so "Heli" or "heli " gives nothing.
std::optional<FlyingKind> ParseFlyingKind(std::string_view word) {
    if (word == "heli") return FlyingKind::Heli;
    if (word == "jet") return FlyingKind::Jet;
    if (word == "jetpack") return FlyingKind::JetPack;
    return std::nullopt;
}

// The helicopter's name stands for all four: once it is found, nothing is registered, so repeated
// calls cost one lookup. A template added here must not be registered elsewhere under the
// helicopter's name first, or this whole list is skipped.
void RegisterFlyingTemplates() {
    if (TemplateStore::Find(kHelicopterTemplate)) return;
    TemplateStore::Register(kSparksTemplate, BuildSparks);
    TemplateStore::Register(kHelicopterTemplate, BuildHelicopter);
    TemplateStore::Register(kJetTemplate, BuildJet);
    TemplateStore::Register(kJetPackTemplate, BuildJetPack);
}

// Registers the templates itself, so it can be called without any setup. It returns null for a bad
// place, and callers that take places from outside have to check for that.
Entity* MakeFlyingVehicle(World& w, FlyingKind kind, const Vec3& position, float yaw) {
    RegisterFlyingTemplates();
    // This turns away infinities as well as NaN, before anything is created, so no half-made craft
    // is left behind.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(yaw)) {
        Debug::LogError("flight: cannot place a craft at a position or heading that is not a number");
        return nullptr;
    }
    return w.Instantiate(TemplateOf(kind), position, Quat::Euler(0, yaw, 0));
}

// Chooses a place for each craft, makes it, and only then reserves the point and raises the count.
// The result holds just the craft that were made.
std::vector<Entity*> AddFlyingVehicles(World& w, City* city) {
    std::vector<Entity*> out;
    // Inside the scene's build the controller is there but has not woken up yet.
    MGameController* gc = MGameController::Instance;
    if (!gc) gc = w.FindObjectOfType<MGameController>(true);
    struct Spot {
        FlyingKind kind;
        Vec3 position;
        float yaw;
    };
    // These places are for the plain field, and also the fallback for any point the city lacks.
    // The headings apply in both cases, as a spawn point gives only its position.
    std::vector<Spot> spots = {{FlyingKind::Heli, {25, 0, 25}, 0},
                               {FlyingKind::Jet, {-30, 0, 30}, 90},
                               {FlyingKind::JetPack, {6, 0, 12}, 180}};
    // Runs parallel to spots by index, so a further craft needs an entry in both lists; the loops
    // below read points[i] for each spot.
    std::vector<Node*> points(3, nullptr);
    if (city) {
        // Gives null both when the list is too short and when the reference at that index is
        // empty.
        auto take = [](const std::vector<Ref<Entity>>& list, size_t i) -> Node* {
            return i < list.size() && list[i] ? &list[i]->node() : nullptr;
        };
        // The helicopter and the jet take the first two helicopter points. In a city with only
        // one, the jet stays at (-30, 0, 30) and reserves nothing.
        points = {take(city->heliSpawnPoints, 0), take(city->heliSpawnPoints, 1),
                  take(city->jetpackSpawnPoints, 0)};
        for (size_t i = 0; i < spots.size(); ++i)
            if (points[i]) spots[i].position = points[i]->position();
    }
    for (size_t i = 0; i < spots.size(); ++i) {
        Entity* craft = MakeFlyingVehicle(w, spots[i].kind, spots[i].position, spots[i].yaw);
        // A craft that could not be made takes no point and is not counted.
        if (!craft) continue;
        out.push_back(craft);
        if (points[i]) {
            // The builders give the helicopter and the jetpack one drive source class and the jet
            // the other, so both are tried.
            if (auto* s = craft->GetComponent<JetPackDriveSource>()) s->ReservePoint(points[i]);
            if (auto* s = craft->GetComponent<JetDriveSource>()) s->ReservePoint(points[i]);
        }
        // Without a controller the craft are still placed, just not counted.
        if (gc) {
            if (spots[i].kind == FlyingKind::JetPack) ++gc->spawnedJetPacks;
            else ++gc->spawnedHeliCount;
        }
    }
    return out;
}

}  // namespace cr
