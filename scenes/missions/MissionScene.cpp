/*
 * Turns place entities into mission dealers and reports the state of the missions as JSON. Both
 * public builders reduce their input to a map from dealer kind to entity and hand it to Build,
 * which makes the cut-scene camera, then equips the places it finds and lists them in the
 * registry. MissionStateJson works apart from that: it gathers its answer from the controller, the
 * dealer singletons, the shared game state and the components found in the world. The mission
 * lists are copied into the dealers while they are built, so they have to be filled beforehand.
 */
#include "scenes/missions/MissionScene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/MDeadDialog.h"
#include "missions/MDealers.h"
#include "missions/MMissionPassed.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/OKMission.h"
#include "missions/MParkingPoint.h"
#include "missions/MPauseDialog.h"
#include "missions/MTimer.h"
#include "missions/StolenCar.h"
#include "missions/StuntPoint.h"
#include "platform/character/Health.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/pathmover/PathMover.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"

namespace cr {
namespace {

// Walking into a box of this size around the dealer's feet starts his mission.
constexpr Vec3 kTriggerSize{4, 3, 4};
// The cut-scene camera's speed along a mission's camera path, units per second.
constexpr float kCutSceneSpeed = 12.f;

// One colour per kind serves both the capsule figure and the minimap mark, so the two match.
struct KindLook {
    const char* kind;
    Color color;
};
// Build walks this table, so its order is the registry's order, and a place whose name is not in
// it gets no dealer.
constexpr KindLook kKinds[] = {
    {MCarStollenDealer::kKind, Color{0.9f, 0.6f, 0.1f, 1}},
    {MCarStuntsDealer::kKind, Color{0.2f, 0.7f, 1.0f, 1}},
    {MOfficersDealer::kKind, Color{0.8f, 0.15f, 0.15f, 1}},
};

template <class D>
void Equip(Entity& e, const std::vector<Entity*>& missions, Color color) {
    auto* box = e.AddComponent<BoxCollider>();
    box->SetSize(kTriggerSize);
    // Half of the height 3 is 1.5, so the box reaches from the dealer's feet at 0 up to 3 instead
    // of sinking halfway into the ground.
    box->SetCenter({0, kTriggerSize.y / 2, 0});
    box->SetTrigger(true);
    Entity* visual = e.world().CreateEntity("Visual", &e.node());
    // 0.9 is half of the capsule's height of 1.8, which puts its lower end at the dealer's origin.
    visual->node().SetLocalPosition({0, 0.9f, 0});
    visual->AddComponent<MeshRenderer>(MeshKind::Capsule, Vec3{0.6f, 1.8f, 0.6f}, color);
    auto* mark = e.AddComponent<MinimapMarker>();  // before the dealer, which fetches it
    mark->icon = "dealer";
    mark->color = color;
    mark->clampToBorder = true;
    auto* d = e.AddComponent<D>();
    for (Entity* m : missions) d->missions.emplace_back(m);
    d->boxCollider = box;
    d->visual = visual;
}

// Turns the kind, a runtime string, into the matching component type. The last branch takes every
// other string as the officers' dealer, which holds only because Build passes kinds from kKinds: a
// new row there needs a branch here.
void EquipKind(Entity& e, const std::string& kind, const std::vector<Entity*>& missions, Color color) {
    if (kind == MCarStollenDealer::kKind) Equip<MCarStollenDealer>(e, missions, color);
    else if (kind == MCarStuntsDealer::kKind) Equip<MCarStuntsDealer>(e, missions, color);
    else Equip<MOfficersDealer>(e, missions, color);
}

// Returns a reference, so a kind without an entry needs an empty list that outlives the call,
// hence the static. A list that is found belongs to `lists` and is valid only as long as that map
// is.
const std::vector<Entity*>& MissionsOf(const DealerMissionLists& lists, const std::string& kind) {
    static const std::vector<Entity*> kNone;
    auto it = lists.find(kind);
    return it == lists.end() ? kNone : it->second;
}

// The camera and the registry are made even when no place is found; only the dealers depend on
// `places`. Nothing returns between BeginBuild and EndBuild, so the two stay paired.
MissionDealers Build(World& w, MGameController& gc, const std::map<std::string, Entity*>& places,
                     const DealerMissionLists& missions) {
    MissionDealers out;
    w.BeginBuild();
    Entity* cam = w.CreateEntity("ObjectiveCamera");
    cam->AddComponent<Camera>();
    cam->AddComponent<PathMover>()->speed = kCutSceneSpeed;
    cam->SetActive(false);
    gc.objectCamera = cam;
    out.objectiveCamera = cam;

    Entity* reg = w.CreateEntity("Dealers");
    out.registry = reg->AddComponent<MDealers>();
    for (const KindLook& k : kKinds) {
        auto it = places.find(k.kind);
        if (it == places.end() || !it->second) {
            Debug::LogWarning(std::string("missions: the city has no dealer place ") + k.kind);
            continue;
        }
        // A kind without missions still gets its box, figure and mark, just with an empty mission
        // list.
        EquipKind(*it->second, k.kind, MissionsOf(missions, k.kind), k.color);
        out.registry->dealers.emplace_back(it->second);
        out.dealers[k.kind] = it->second;
    }
    w.EndBuild();
    return out;
}

}  // namespace

// The names in the city's dealer map must equal the kind constants, because Build looks the places
// up by kind. Empty references are dropped here, and Build then logs the kind as lacking a place.
MissionDealers BuildDealers(World& w, MGameController& gc, City& city, const DealerMissionLists& missions) {
    std::map<std::string, Entity*> places;
    for (auto& [name, e] : city.dealers)
        if (e) places[name] = e.get();
    return Build(w, gc, places, missions);
}

// Each key names a new entity and doubles as the dealer kind. A key that is no known kind leaves a
// bare entity standing at its position.
MissionDealers BuildDealersAt(World& w, MGameController& gc, const std::map<std::string, Vec3>& at,
                              const DealerMissionLists& missions) {
    std::map<std::string, Entity*> places;
    for (auto& [name, p] : at) {
        Entity* e = w.CreateEntity(name);
        e->node().SetPosition(p);
        places[name] = e;
    }
    return Build(w, gc, places, missions);
}

// ------------------------------------------------------------------ console state

namespace {
// The trigger box decides: a dealer who still stands there with his box switched off is not
// offering a mission.
template <class D>
bool Offered(D* d) {
    if (!d || !d->isActiveAndEnabled()) return false;
    BoxCollider* box = d->boxCollider.get();
    return box && box->enabled();
}
bool Open(const Ref<Entity>& e) { return e && e->activeInHierarchy(); }
}  // namespace

// Works without a controller too: the mission and timer are then empty strings and the indicator
// counts stay 0, while the parts read from the world are still filled in.
std::string MissionStateJson(World& w) {
    nlohmann::json j = nlohmann::json::object();
    MGameController* gc = MGameController::Instance;
    j["current"] = gc ? gc->currentActiveMisson : "";
    MTimer* timer = gc ? gc->timer.get() : nullptr;
    j["timer"] = timer ? timer->Display() : "";
    // A clock that was started but sits on a hidden entity counts as not running.
    j["timerRunning"] = timer && timer->isTimeStart && timer->entity().activeInHierarchy();
    nlohmann::json offered = nlohmann::json::array();
    if (Offered(MCarStollenDealer::Instance)) offered.push_back(MCarStollenDealer::kKind);
    if (Offered(MCarStuntsDealer::Instance)) offered.push_back(MCarStuntsDealer::kKind);
    if (Offered(MOfficersDealer::Instance)) offered.push_back(MOfficersDealer::kKind);
    j["dealersOffered"] = offered;
    nlohmann::json dialogs = nlohmann::json::array();
    if (gc) {
        if (Open(gc->missionCompleteDialog)) dialogs.push_back("MissionPassed");
        if (Open(gc->outOfTimeDialog)) dialogs.push_back("OutOfTimeDialog");
        if (Open(gc->deadDialog)) dialogs.push_back("DeadDialog");
    }
    // Found through the world and not through the controller, so an open pause menu is listed even
    // when there is no controller.
    if (auto* pause = w.FindObjectOfType<MPauseDialog>(); pause && pause->entity().activeInHierarchy())
        dialogs.push_back("PauseDialog");
    j["dialogs"] = dialogs;
    // Indicators placed, and those the player can see (the briefing hides the controls they sit in).
    int indicators = 0, indicatorsShown = 0;
    if (gc)
        for (auto& i : gc->indicatorHolder)
            if (i) {
                ++indicators;
                if (i->activeInHierarchy()) ++indicatorsShown;
            }
    j["indicators"] = indicators;
    j["indicatorsShown"] = indicatorsShown;
    // The stolen-car mission: marked cars still standing, and the parking point waiting.
    int stolenCars = 0;
    for (StolenCar* c : w.FindObjectsOfType<StolenCar>())
        if (!c->entity().destroyed()) ++stolenCars;
    j["stolenCars"] = stolenCars;
    // Null means that no parking point is waiting. Otherwise the first one that is not destroyed
    // is reported, and the search ends there.
    j["parkingPoint"] = nullptr;
    for (MParkingPoint* p : w.FindObjectsOfType<MParkingPoint>())
        if (!p->entity().destroyed()) {
            Vec3 at = p->node().position();
            j["parkingPoint"] = {std::round(at.x * 100) / 100, std::round(at.y * 100) / 100,
                                 std::round(at.z * 100) / 100};
            break;
        }
    // The stunt mission's gates: collected and needed (shared game state), and where the ones
    // still standing are.
    nlohmann::json gates = nlohmann::json::array();
    for (StuntPoint* p : w.FindObjectsOfType<StuntPoint>()) {
        if (!p->isActiveAndEnabled() || p->entity().destroyed()) continue;
        Vec3 at = p->node().position();
        gates.push_back({std::round(at.x * 100) / 100, std::round(at.y * 100) / 100, std::round(at.z * 100) / 100});
    }
    const MGameManager& game = MGameManager::Instance();
    // Every inner pair begins with a string, so the library reads these braces as an object and
    // not as an array of arrays. "left" is the length of "at", so the two cannot disagree.
    j["stuntPoints"] = {{"collected", game.stuntCapturePointCount},
                        {"required", game.totalPointsToCapture},
                        {"left", gates.size()},
                        {"at", gates}};
    // The officer mission's squad: alive (and where), killed so far and needed (shared game state).
    nlohmann::json targetsAt = nlohmann::json::array();
    // Only the one mission the search returns is looked at. A target without a Health component
    // counts as alive.
    if (auto* officers = w.FindObjectOfType<OKMission>())
        for (Entity* t : officers->Targets()) {
            auto* health = t->GetComponent<Health>();
            if (health && !health->IsAlive()) continue;
            Vec3 at = t->node().position();
            // Widening to double before rounding keeps float residue out of the printed digits:
            // 12.3456 becomes 1234.56, then 1235, then 12.35.
            targetsAt.push_back({std::round(double(at.x) * 100) / 100, std::round(double(at.y) * 100) / 100,
                                 std::round(double(at.z) * 100) / 100});
        }
    j["targets"] = {{"alive", targetsAt.size()},
                    {"killed", MGameManager::Instance().GangsterKilledCount},
                    {"toKill", MGameManager::Instance().TotalGangsterToKill},
                    {"at", targetsAt}};
    // The -1 keeps the output on a single line. With the replace handler, invalid UTF-8 in a name
    // is swapped for a replacement character, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

WaypointPath* RiseAndFlyCameraPath(World& w, Entity& mission, const Vec3& from, const Vec3& to, float height) {
    Entity* path = w.CreateEntity("CameraPath", &mission.node());
    auto* wp = path->AddComponent<WaypointPath>();
    const Vec3 up{0, height, 0};
    // Heights are added to the end points' own, not measured from zero. From (0, 0, 0) to (100, 0,
    // 0) at height 35 the points are (0, 6, 0), (0, 35, 0), (50, 35, 0) and (100, 35, 0): straight
    // up first, then level.
    wp->points = {from + Vec3{0, 6, 0}, from + up, (from + to) * 0.5f + up, to + up};
    return wp;
}

}  // namespace cr
