// Console commands that move the player's character, take and leave vehicles, move the vehicle
// he drives, and put a vehicle next to him; the `player` state section.
#include <cmath>

#include "app/GameApp.h"
#include "combat/FireRocket.h"
#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/ItemSets.h"
#include "platform/character/PlayerCommands.h"
#include "platform/physics/Collider.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "scenes/flight/FlyingVehicles.h"
#include "scenes/ground/GroundVehicles.h"
#include "scenes/city/City.h"
#include "scenes/rockets/RocketsScene.h"
#include "vehicles/BikeDriveSources.h"
#include "vehicles/CarControllerDriveSource.h"
#include "vehicles/CarDriveSource.h"

namespace cr {
namespace {
// The city spans about a kilometre; a point a hundred kilometres out is a typo, and past it the
// physics loses its precision (3.4e38 is a finite float that no body survives).
constexpr double kFarthest = 100000;

bool Floats(const Console::Args& a, size_t from, size_t count, float* out) {
    if (a.size() != from + count) return false;
    for (size_t i = 0; i < count; ++i) {
        double d;
        if (!ParseDouble(a[from + i], d) || std::fabs(d) > kFarthest) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Puts the vehicle the player sits in at a ground point, at the height above the ground it has
// now, standing still; the player stays in it.
std::string TeleportVehicle(const Vec3& ground, const float* yaw) {
    Entity* p = PlayerCommands::FindPlayer();
    if (!p) return "no player in this scene";
    DriveAbilityBase* ride = DriveAbilities::Current(p);
    Entity* vehicle = ride && ride->isSeated() ? ride->vehicle() : nullptr;
    if (!vehicle) return "the player is not seated in a vehicle";
    Node& n = vehicle->node();
    float height = 1.f;
    RaycastHit hit;
    if (Physics::Raycast(n.position() + Vec3{0, 0.5f, 0}, Vec3{0, -1, 0}, hit, 20.f, 1u << 0))
        height = n.position().y - hit.point.y;
    Quat rotation = yaw ? Quat::Euler(0, *yaw, 0) : n.rotation();
    n.SetPositionAndRotation(ground + Vec3{0, height, 0}, rotation);
    if (auto* body = vehicle->GetComponent<Rigidbody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    return "";
}
// Vehicles stacked on one spot all touch one another, and the physics cost grows with the square
// of their number (800 on a spot: 50 ms a frame). A spot that already holds a body is refused.
bool SpotTaken(const Vec3& at, float radius, const Entity* player) {
    for (Collider* c : Physics::OverlapSphere(at + Vec3{0, 1.f, 0}, radius, Physics::kAllLayers,
                                              QueryTriggerInteraction::Ignore)) {
        Rigidbody* body = c->attachedRigidbody();
        if (!body) continue;  // the ground, buildings
        const Entity* owner = &body->entity();
        while (owner && owner != player) owner = owner->node().parent() ? &owner->node().parent()->entity() : nullptr;
        if (owner != player) return true;
    }
    return false;
}
// The nearest vehicle in play of a kind the player cannot put down himself: a traffic car or
// bike on the road, a police car.
Entity* NearestOfKind(World& w, const std::string& kind, const Vec3& from) {
    Entity* best = nullptr;
    float bestDistance = 0;
    auto consider = [&](Component* source, bool wanted) {
        if (!wanted || !source->isActiveAndEnabled()) return;
        Entity& v = source->entity();
        float d = Distance(v.node().position(), from);
        if (!best || d < bestDistance) {
            best = &v;
            bestDistance = d;
        }
    };
    if (kind == "trafficcar") {
        for (auto* s : w.FindObjectsOfType<CarControllerDriveSource>())
            consider(s, s->isTrafficCar && s->m_TrafficAI && s->m_TrafficAI->isActiveAndEnabled());
    } else if (kind == "trafficbike") {
        for (auto* s : w.FindObjectsOfType<MotobikeDriveSource>())
            consider(s, s->isTrafficCar && s->m_TrafficAI && s->m_TrafficAI->isActiveAndEnabled());
    } else if (kind == "policecar") {
        for (auto* s : w.FindObjectsOfType<CarDriveSource>()) consider(s, s->isPoliceCar);
    }
    return best;
}

}  // namespace

void RegisterPlayerCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.Register("teleport", "teleport X Y Z", [](const Console::Args& a) {
        float v[3];
        if (!Floats(a, 1, 3, v)) return std::string("expected three numbers, each within 100000 of 0");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        return PlayerCommands::Teleport(p, {v[0], v[1], v[2]}) ? std::string() : std::string("cannot teleport there");
    });
    c.Register("face", "face YAW", [](const Console::Args& a) {
        float v[1];
        if (!Floats(a, 1, 1, v)) return std::string("expected a yaw in degrees");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        return PlayerCommands::Face(p, v[0]) ? std::string() : std::string("cannot turn the player");
    });
    c.Register("walkto", "walkto X Z", [](const Console::Args& a) {
        float v[2];
        if (!Floats(a, 1, 2, v)) return std::string("expected two numbers");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        return PlayerCommands::WalkTo(p, v[0], v[1]) ? std::string() : std::string("no walkable point there");
    });
    c.Register("enter", "enter", [](const Console::Args& a) {
        if (a.size() != 1) return std::string("takes no arguments");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        return PlayerCommands::EnterNearest(p, 30.f) ? std::string() : std::string("no vehicle within 30 units");
    });
    c.Register("exit", "exit", [](const Console::Args& a) {
        if (a.size() != 1) return std::string("takes no arguments");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        return PlayerCommands::Exit(p) ? std::string() : std::string("the player is not in a vehicle");
    });
    c.Register("teleportnear", "teleportnear trafficcar|trafficbike|policecar [ahead]", [&w](const Console::Args& a) {
        const bool ahead = a.size() == 3 && a[2] == "ahead";
        if ((a.size() != 2 && !ahead) || (a[1] != "trafficcar" && a[1] != "trafficbike" && a[1] != "policecar"))
            return std::string("expected trafficcar, trafficbike or policecar, and ahead or nothing");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        if (DriveAbilities::Current(p)) return std::string("the player is in or going for a vehicle");
        Entity* v = NearestOfKind(w, a[1], p->node().position());
        if (!v) return "no " + a[1] + " in play";
        Node& n = v->node();
        // Beside its door, or in its way: 3.5 units ahead of its centre, just clear of its bumper.
        Vec3 at = ahead ? n.position() + n.forward() * 3.5f : n.position() - n.right() * 3.f;
        RaycastHit ground;
        at.y = Physics::Raycast(at + Vec3{0, 3, 0}, Vec3{0, -1, 0}, ground, 10.f, 1u << 0) ? ground.point.y : 0.f;
        return PlayerCommands::Teleport(p, at) ? std::string() : std::string("cannot teleport there");
    });
    c.Register("teleportcar", "teleportcar X Y Z [YAW]", [](const Console::Args& a) {
        float v[4];
        bool withYaw = a.size() == 5;
        if (!Floats(a, 1, withYaw ? 4 : 3, v)) return std::string("expected three numbers and an optional yaw, each within 100000 of 0");
        return TeleportVehicle({v[0], v[1], v[2]}, withYaw ? &v[3] : nullptr);
    });
    // What the player holds, as the gun button changes it; the fists (set 0) are reached only here
    // or by a game that starts with them.
    c.Register("equip", "equip 0|1|2|3|4", [](const Console::Args& a) {
        if (a.size() != 2 || a[1].size() != 1 || a[1][0] < '0' || a[1][0] > '4')
            return std::string("expected an item set: 0 fists, 1 or 2 pistol, 3 rifle, 4 sniper rifle");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        auto* equip = p->GetComponent<EquipAbility>();
        if (!equip) return std::string("the player cannot change what he holds");
        return equip->StartEquipUnequip(a[1][0] - '0') ? std::string()
                                                       : std::string("not now: the player is seated or dead");
    });
    c.Register("give", "give car|bike|motorcycle|tank|armedtank|heli|jet|jetpack", [&w](const Console::Args& a) {
        if (a.size() != 2) return std::string("expected one vehicle kind");
        Entity* p = PlayerCommands::FindPlayer();
        if (!p) return std::string("no player in this scene");
        Node& n = p->node();
        Vec3 at = n.position() + n.right() * 4.f;
        float yaw = n.eulerAngles().y;
        Entity* v = nullptr;
        if (auto flying = ParseFlyingKind(a[1])) {
            if (SpotTaken(n.position() + n.right() * 6.f, 0.75f, p))
                return std::string("the spot beside the player holds a vehicle already (move, or take that one)");
            RegisterFlyingTemplates();
            v = MakeFlyingVehicle(w, *flying, n.position() + n.right() * 6.f, yaw);
            // Not one of the craft the spawners counted out of their pool.
            if (v) PutInPlayUncounted(*v);
        } else {
            GroundVehicleKind ground;
            if (a[1] != "car" && !ParseGroundVehicleKind(a[1], ground))
                return std::string("expected car, bike, motorcycle, tank, armedtank, heli, jet or jetpack");
            if (SpotTaken(at, 0.75f, p))
                return std::string("the spot beside the player holds a vehicle already (move, or take that one)");
            v = MakeDrivableVehicle(w, a[1], at, yaw);
        }
        if (!v) return std::string("cannot place it here");
        // Armed like the open world's own: tanks, helicopters, jets and jetpacks fire rockets.
        if (MGameController* gc = MGameController::Instance; gc && gc->rocketTemplate) ArmVehicle(*gc, *v);
        return std::string();
    });

    c.RegisterState("city", [&w] {
        City* city = FindCity(w);
        if (!city) return Json(nullptr);
        auto v3 = [](const Vec3& p) { return Json{Rounded(p.x, 2), Rounded(p.y, 2), Rounded(p.z, 2)}; };
        const CityInfo& info = city->info;
        Json starts = Json::array(), dealers = Json::object();
        for (auto& p : info.startPoints) starts.push_back(v3(p));
        for (auto& [name, p] : info.dealers) dealers[name] = v3(p);
        return Json{{"min", {info.min.x, info.min.y}}, {"max", {info.max.x, info.max.y}},
                    {"startPoints", starts}, {"dealers", dealers}};
    });
    // The parked-vehicle pools: how many of each pool's vehicles are counted in play, how many
    // wait in the pool; and whether the vehicle the player rides carries a rocket launcher.
    c.RegisterState("vehicles", [] {
        MGameController* gc = MGameController::Instance;
        if (!gc) return Json(nullptr);
        auto idle = [](const NodeRef& pool) { return pool ? int(pool->childCount()) : 0; };
        Json armed = nullptr;
        if (Entity* p = PlayerCommands::FindPlayer())
            if (DriveAbilityBase* ride = DriveAbilities::Current(p); ride && ride->vehicle()) {
                Entity* v = ride->vehicle();
                armed = v->GetComponent<FireRocket>() || v->GetComponent<FireTankRocket>();
            }
        return Json{{"spawnedPlayerCars", gc->spawnedPlayerCars}, {"spawnedHeliCount", gc->spawnedHeliCount},
                    {"spawnedJetPacks", gc->spawnedJetPacks}, {"playerCarPool", idle(gc->playerCarPool)},
                    {"heliPool", idle(gc->heliPool)}, {"jetPackCarPool", idle(gc->jetPackCarPool)},
                    {"armed", armed}};
    });
    c.RegisterState("player", [] {
        Entity* p = PlayerCommands::FindPlayer();
        auto d = p ? PlayerCommands::Describe(p) : std::nullopt;
        if (!d) return Json(nullptr);
        // As he is drawn: his figure upright or lying, and the gun seen in his hands.
        Node* figure = p->node().Find("Figure");
        const bool lying = figure && figure->up().y < 0.5f;
        Json gun(nullptr);
        for (ShootableWeapon* g : p->GetComponentsInChildren<ShootableWeapon>())
            if (auto* mesh = g->entity().GetComponentInChildren<MeshRenderer>(); mesh && mesh->visible && mesh->enabled())
                gun = g->entity().name;
        return Json{{"name", d->name},
                    {"position", {Rounded(d->position.x, 2), Rounded(d->position.y, 2), Rounded(d->position.z, 2)}},
                    {"tag", d->tag},
                    {"health", Rounded(d->health, 1)},
                    {"mode", d->mode},
                    {"vehicle", d->vehicle.empty() ? Json(nullptr) : Json(d->vehicle)},
                    {"figure", figure ? Json(lying ? "lying" : "standing") : Json(nullptr)},
                    {"gun", gun},
                    {"walk", d->walk}};
    });
}

}  // namespace cr
