/*
 * Carries out the non-template steps the car drive sources chain together when the player takes or
 * leaves a car. The functions keep no state of their own: they change the entities passed in, and
 * reach the spawner and the player through the MGameController instance, which may be absent.
 * Several work as opposites under one flag or argument: BoardVehicle ignores the character's
 * contacts and LeaveVehicle restores them, while LeaveTraffic empties the spawner slot and
 * AddToTrafficSpawner fills it again.
 */
#include "vehicles/CarDriveSteps.h"

#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/random/Random.h"
#include "platform/vehicle/CarWheel.h"
#include "services/AnalyticsInit.h"
#include "traffic/CarIndex.h"
#include "traffic/MTSTrafficSpawner.h"
#include "traffic/MTrafficDriver.h"
#include "traffic/TrafficPauseOnPlayer.h"

namespace cr::car_drive {

void SetActive(const Ref<Entity>& e, bool active) {
    if (Entity* x = e.get()) x->SetActive(active);
}

void LogAnalytics(const std::string& name) {
    if (AnalyticsInit* a = AnalyticsInit::Instance) a->LogEvent(name);
}

void SetWheels(CarController* car, bool enabled) {
    if (!car) return;
    for (auto& ref : car->wheels) {
        CarWheel* wheel = ref.get();
        if (!wheel) continue;
        // A wheel without a physics collider still has its component switched below.
        if (WheelCollider* physics = wheel->collider()) physics->SetEnabled(enabled);
        wheel->SetEnabled(enabled);
    }
}

std::vector<Ref<Collider>> SubtreeColliders(Entity& vehicle) {
    std::vector<Ref<Collider>> out;
    for (Collider* c : vehicle.GetComponentsInChildren<Collider>(true)) out.emplace_back(c);
    return out;
}

// CacheOnCreation tries the car first and then calls this again with the parent, so the sensor may
// sit on the carrier.
BoxCollider* FindSensor(Entity& vehicle) {
    for (BoxCollider* box : vehicle.GetComponents<BoxCollider>())
        if (box->isTrigger()) return box;
    return nullptr;
}

Collider* FindBodyCollider(Entity& vehicle, const Collider* sensor) {
    for (Collider* c : vehicle.GetComponents<Collider>())
        if (c != sensor && !c->isTrigger() && c->kind() != Collider::Kind::Wheel) return c;
    return nullptr;
}

void IgnoreCharacter(const std::vector<Ref<Collider>>& vehicle, Entity* character, bool ignore) {
    auto* loco = character ? character->GetComponent<CharacterLocomotion>() : nullptr;
    if (!loco) return;
    // The two directions mirror each other: the ignored set is emptied before contacts come back,
    // and filled after they are switched off.
    if (!ignore) loco->RemoveIgnoredColliders(vehicle);
    for (const Ref<Collider>& v : vehicle) {
        Collider* a = v.get();
        if (!a) continue;
        // Contacts are set pair by pair, so 6 vehicle colliders and 2 character colliders make 12
        // calls.
        for (const Ref<Collider>& c : loco->colliders())
            if (Collider* b = c.get()) Physics::IgnoreCollision(*a, *b, ignore);
    }
    if (ignore) loco->AddIgnoredColliders(vehicle);
}

bool WriteTrafficSlot(Entity& vehicle, TrafficCarAI* ai) {
    MGameController* gc = Gc();
    MTSTrafficSpawner* spawner = gc ? gc->trafficSpawner.get() : nullptr;
    auto* index = vehicle.GetComponentInParent<CarIndex>();
    if (!spawner || !index) {
        Debug::LogWarning("vehicles: " + vehicle.name +
                          (spawner ? " has no traffic slot (CarIndex)"
                                   : " has no traffic spawner to go back to"));
        return false;
    }
    auto& slots = spawner->TrafficCars();
    // With 20 slots, indices 0 to 19 pass; -1 or 20 is logged and leaves the table untouched.
    if (index->myIndex < 0 || size_t(index->myIndex) >= slots.size()) {
        Debug::LogError("vehicles: " + vehicle.name + " holds traffic slot " +
                        std::to_string(index->myIndex) + ", the spawner has " +
                        std::to_string(slots.size()));
        return false;
    }
    slots[size_t(index->myIndex)].store(ai);
    return true;
}

Entity* SeatDriver(Entity& vehicle, Node* seat, Node* pool,
                   const std::vector<const Template*>& templates) {
    const Vec3 at = seat->position();
    const Quat rot = seat->rotation();
    if (pool && pool->childCount() > 0) {
        // Parenting the driver to the seat takes him out of the pool, so the next call finds
        // another child or falls through to the templates.
        Entity& driver = pool->GetChild(0)->entity();
        driver.node().SetPositionAndRotation(at, rot);
        driver.node().SetParent(seat, true);
        driver.SetActive(true);
        return &driver;
    }
    if (templates.empty()) {
        Debug::LogError(
            "vehicles: " + vehicle.name +
            " cannot seat a driver: the driver pool and the driver template list are empty");
        return nullptr;
    }
    // The index relies on Range leaving out its upper bound: three templates must give 0, 1 or 2.
    const Template* t = templates[size_t(Random::Range(0, int(templates.size())))];
    Entity* driver = Instantiate(t, at, rot);
    if (!driver) return nullptr;
    driver->node().SetParent(seat, true);
    return driver;
}

// The driver's parent and the caller's reference stay as they are; OpenCloseDoor unparents the
// officer before this call and clears tDriver after it.
void EjectDriver(Entity* driver) {
    if (!driver) return;
    if (auto* d = driver->GetComponent<MTrafficDriver>())
        d->SetEnabled(true);
    else
        Debug::LogWarning("vehicles: driver " + driver->name +
                          " has no MTrafficDriver to get out with");
}

void SetPointCollider(Node* point, bool enabled) {
    // DeReservedPos passes null when no point is reserved.
    if (!point) return;
    if (auto* sphere = point->entity().GetComponent<SphereCollider>()) sphere->SetEnabled(enabled);
}

bool PlayerWithinRecycleDistance(const Node& vehicle) {
    MGameController* gc = Gc();
    Node* player = gc ? gc->player.get() : nullptr;
    if (!player) return true;
    return Distance(player->position(), vehicle.position()) <= kRecycleDistance;
}

void HoldForPlayer(TrafficCarAI* ai, Entity& vehicle, bool hold) {
    if (!ai) return;
    if (hold) {
        ai->Pause();
        ai->SetEnabled(false);
    } else {
        ai->Unpause();
        ai->SetEnabled(true);
    }
    // The flag is looked up on the vehicle itself, not on its carrier, and stays unchanged when
    // there is no traffic AI.
    if (auto* pause = vehicle.GetComponent<TrafficPauseOnPlayer>()) pause->held = hold;
}

void TagPlayer(Entity* character, const char* tag) {
    if (!character) {
        MGameController* gc = Gc();
        character = gc ? gc->player.entity() : nullptr;
    }
    if (character) character->tag = tag;
}

}  // namespace cr::car_drive
