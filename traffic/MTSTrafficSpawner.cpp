// The spawner's configuration, properties, frame callbacks and start-up: the pool build and the
// first placement of every vehicle.
#include "traffic/MTSTrafficSpawner.h"

#include <algorithm>
#include <set>

#include "platform/lanes/EventTrigger.h"
#include "platform/lanes/LaneGraphManager.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficVolume.h"
#include "platform/log/Debug.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "traffic/CarIndex.h"

namespace cr {

namespace {
// A pool this big is a typing slip in the scene values, not a city.
constexpr int kMaxPoolSize = 10000;

// Put on every traffic volume's entity: its destruction stops the spawners' workers (which
// read the volume) before the volume's memory goes.
struct VolumeWatch final : Component {
    void OnDestroy() override { MTSTrafficSpawner::ForgetVolumes(entity()); }
};
}  // namespace

MTSTrafficSpawner::MTSTrafficSpawner() {
    // The ring exists from construction, so a spawner without vehicles still shelters the
    // vehicles of others that drive inside it.
    RecomputeSquaredRadii();
}

MTSTrafficSpawner::~MTSTrafficSpawner() {
    // OnDisable / OnDestroy have stopped the worker; this only covers a component that was
    // never awoken.
    close = true;
    // A std::thread that is still joinable when destroyed ends the program, so each one is joined
    // before the member goes away.
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

// ------------------------------------------------------------------ properties

void MTSTrafficSpawner::MaxDistance(float value) {
    maxDistance = value;
    RecomputeSquaredRadii();
}

void MTSTrafficSpawner::Offset(float value) {
    offset = value;
    RecomputeSquaredRadii();
}

// Stores the squares of the ring's two edges, so distances can be compared without a square root.
// With maxDistance 100 and offset 20 the edges are 120 and 80, kept as 14400 and 6400. Code that
// writes either field directly must call this afterwards, as the setters do.
void MTSTrafficSpawner::RecomputeSquaredRadii() {
    const float outer = maxDistance + offset, inner = maxDistance - offset;
    maxDistanceSQRMax = outer * outer;
    maxDistanceSQRMin = inner * inner;
}

// TrafficCarAI reads this through the hook that InitializeMe installs; with no main spawner the
// answer is 2.
float MTSTrafficSpawner::RespawnUpSideDownTime() {
    MTSTrafficSpawner* main = mainInstance.get();
    return main ? main->respawnUpSideDownTime : 2.f;
}

// The square is cached and worked out again when the radius has changed. A stored 0 counts as not
// computed yet, so a radius of 0 is recomputed on each call, with the same result.
float MTSTrafficSpawner::TransformsSpawningCheck::InitialNotSpawningRadiusSQR() {
    if (initialNotSpawningRadius != lastinitialNotSpawningRadius || sqrRadius == 0) {
        sqrRadius = initialNotSpawningRadius * initialNotSpawningRadius;
        lastinitialNotSpawningRadius = initialNotSpawningRadius;
    }
    return sqrRadius;
}

// ------------------------------------------------------------------ operations

void MTSTrafficSpawner::UpdateCarAmountInstantly(int newAmount) {
    // The inner max keeps the upper bound from falling below 0, because std::clamp requires its
    // bounds to be in order.
    newAmount = std::clamp(newAmount, 0, std::max(0, totalAmountOfCars));
    amount = newAmount;
    int enabledCount = 0;
    for (auto& slot : trafficCars)
        if (TrafficCarAI* v = slot.load(); v && v->aiEnabled()) ++enabledCount;
    // Switches vehicles off in slot order until the count fits: with 12 enabled and a new amount
    // of 10, the first two enabled ones go. A higher amount switches nothing on here and only
    // changes the target.
    for (auto& slot : trafficCars) {
        if (enabledCount <= newAmount) break;
        TrafficCarAI* v = slot.load();
        if (!v || !v->aiEnabled()) continue;
        v->Disable(true, true);
        --enabledCount;
    }
}

// Keeps the current target in _oldAmount, which EnableCars() without an argument puts back. Both
// EnableCars versions write only the target and do not touch the vehicles themselves.
void MTSTrafficSpawner::DisableAllCars() {
    _oldAmount = amount;
    amount = 0;
    for (auto& slot : trafficCars)
        if (TrafficCarAI* v = slot.load(); v && v->aiEnabled()) v->Disable(true, false);
}

void MTSTrafficSpawner::EnableCars(int newAmount) { amount = newAmount; }
void MTSTrafficSpawner::EnableCars() { amount = _oldAmount; }

// ------------------------------------------------------------------ frame callbacks

std::vector<MTSTrafficSpawner*>& MTSTrafficSpawner::Registry() {
    static std::vector<MTSTrafficSpawner*> spawners;
    return spawners;
}

void MTSTrafficSpawner::Awake() { Registry().push_back(this); }

void MTSTrafficSpawner::Start() {
    // OnEnable tests this flag, so an activation before Start does not ask for a worker; Start
    // sets up threading itself.
    started_ = true;
    _mainThread = &world();
    // Seeded from the game's own source, so a single-thread run with a given seed repeats.
    random_.Seed(uint64_t(Random::Range(1, 1 << 30)));
    InitializeMultithreading();
    if (initializeOnStart) {
        InitializeMe();
    } else {
        // With no pool built yet the arrays get size zero, so loops over them do nothing until
        // InitializeMe runs. The road list is emptied under its lock and its version raised, so
        // that a reader holding a copy can tell that it is out of date.
        trafficCars.Reset(0);
        trafficCarsPositions.Reset(0);
        trafficCarsFarIndexes.Reset(0);
        std::lock_guard lock(onRoadLock_);
        onRoad_.clear();
        onRoadVersion_.fetch_add(1, std::memory_order_release);
    }
}

void MTSTrafficSpawner::OnEnable() {
    // Stopping the earlier task first keeps quick off and on switching from leaving two
    // activations running.
    StopTask("DelayedActivation");
    StartTask("DelayedActivation", DelayedActivation());
    // Our choice for a spawner switched on again in worker mode: a fresh worker, so that the
    // vehicles it steers do not stand frozen.
    if (started_ && threadsCount == 1) workerWanted_ = true;
}

void MTSTrafficSpawner::OnDisable() {
    close = true;
    workerWanted_ = false;
    StopWorker();
}

void MTSTrafficSpawner::OnDestroy() {
    close = true;
    workerWanted_ = false;
    // Our own worker stops before this spawner leaves the registry and its members are destroyed.
    StopWorker();
    auto& all = Registry();
    std::erase(all, this);
    // Other spawners' workers read our ring; they stop, forget us and start again next frame.
    for (MTSTrafficSpawner* other : all) {
        // Spawners that never listed this one have no pointer to clear, so their workers keep
        // running.
        bool knows = std::find(other->others_.begin(), other->others_.end(), this) != other->others_.end();
        if (!knows) continue;
        // The worker must be stopped before others_ is changed, since it reads that list. The
        // entry becomes null instead of being erased, which keeps the other entries at their
        // positions.
        other->StopWorker();
        std::replace(other->others_.begin(), other->others_.end(), this,
                     static_cast<MTSTrafficSpawner*>(nullptr));
    }
}

// ------------------------------------------------------------------ start-up

void MTSTrafficSpawner::InitializeMe() {
    // The pool is built once: the flag is set at the end, and later calls return here. A disabled
    // spawner also returns, without setting the flag, so it can still be initialized later.
    if (!enabled() || _Initialized) return;
    myPosition = node().position();
    GetEventTriggers();
    GetOtherSpawners();
    // The spawner initialized last becomes the main one. The hook below looks it up on each call,
    // so a changed main spawner or a changed time takes effect without installing the hook again.
    mainInstance = this;
    TrafficCarAI::upsideDownTime = [] { return MTSTrafficSpawner::RespawnUpSideDownTime(); };
    if (!manager) manager = world().FindObjectOfType<LaneGraphManager>(true);
    if (LaneGraphManager* m = manager.get()) {
        graph_ = &m->lanes();
        // Shares ownership of the lane graph, so that graph_ stays valid while the hold lasts. If
        // no shared pointer owns the graph, lock() gives an empty hold and graph_ is just a plain
        // pointer.
        graphHold_ = graph_->weak_from_this().lock();
    } else {
        graph_ = nullptr;
        graphHold_.reset();
    }
    trafficCarsParent = TrafficCarsContainer ? &TrafficCarsContainer->node() : nullptr;
    PopulateInitialPoints();
    // The cached positions must be current before AddCarsStart, because CheckAgainstTransformList
    // compares against them and not against the live nodes.
    UpdateSpawningCheckTransformsPositions();
    PublishWorkerView();
    AddCarsStart();
    _Initialized = true;
}

void MTSTrafficSpawner::GetEventTriggers() {
    eventTriggers.clear();
    for (EventTrigger* t : world().FindObjectsOfType<EventTrigger>()) eventTriggers.push_back(t);
    weHaveEventTriggers = !eventTriggers.empty();
    for (auto& t : eventTriggers)
        if (EventTrigger* trigger = t.get()) trigger->Initialize();
}

void MTSTrafficSpawner::GetOtherSpawners() {
    otherSpawners.clear();
    others_.clear();
    std::vector<MTSTrafficSpawner*> all = world().FindObjectsOfType<MTSTrafficSpawner>();
    for (MTSTrafficSpawner* s : all) {
        if (s == this) continue;
        otherSpawners.push_back({s});
        others_.push_back(s);
    }
    // This spawner is expected among the results, so two of them mean that there is at least one
    // other.
    otherSpawnersPresent = all.size() >= 2;
}

void MTSTrafficSpawner::PopulateInitialPoints() {
    std::lock_guard lock(lock2);
    pointsIndex.fill(PointsIndex(0, 0));
    currentPointIndex = 0;
}

void MTSTrafficSpawner::UpdateSpawningCheckTransformsPositions() {
    for (auto& check : transformSpawningCheck)
        if (Node* n = check.transform.get()) check.Position = n->position();
}

// One step of the walk through the vehicle entries. False means that the entry at c is used up or
// has frequency 0 and that c has moved on, so the caller must ask again. True delivers an index,
// which is 0 once c is past the end. With frequencies 2 and 1 the delivered indexes are 0, 0, 1
// and then 0 for the step that finds the end.
bool MTSTrafficSpawner::GetCarByFrequency(int& c, int& index) {
    index = 0;
    if (c >= int(cars.size())) return true;
    const int frequency = cars[size_t(c)].frequency;
    if (frequency == 0 || currentAmountOfCar >= frequency) {
        ++c;
        currentAmountOfCar = 0;
        return false;
    }
    index = c;
    ++currentAmountOfCar;
    return true;
}

// Measures the vehicle at the origin without rotation, because collider bounds follow the world
// axes and would grow for a turned vehicle. The box starts as a point at the pivot, so it includes
// the pivot and has zero size if there are no solid colliders. The old pose is restored before
// returning.
Bounds MTSTrafficSpawner::CarSize(Entity& vehicle) {
    Node& n = vehicle.node();
    const Quat rotation = n.rotation();
    const Vec3 position = n.position();
    n.SetPositionAndRotation({}, Quat::Identity());
    Bounds box(n.position(), {});
    for (Collider* c : vehicle.GetComponentsInChildren<Collider>(true))
        if (!c->isTrigger()) box.Encapsulate(c->bounds());
    n.SetPositionAndRotation(position, rotation);
    return box;
}

bool MTSTrafficSpawner::CheckAgainstTransformList(const Vec3& point) {
    // The comparison is strict, so a point exactly on the radius is allowed: 30 and 40 units away
    // on two axes gives 2500, which passes for a radius of 50. An empty list allows every point.
    for (auto& check : transformSpawningCheck)
        if ((check.Position - point).SqrLength() < check.InitialNotSpawningRadiusSQR()) return false;
    return true;
}

// The first volume in list order that contains the point decides, even if others overlap it. A
// true result with volume at -1 means that the point lies in no volume; a refusal also leaves -1.
bool MTSTrafficSpawner::CheckTrafficVolume(int& volume, const Vec3& point) const {
    volume = -1;
    for (size_t i = 0; i < volumes_.size(); ++i) {
        const TrafficVolume* v = volumes_[i];
        if (!v || !v->ContainsPoint(point)) continue;
        if (!v->MaySpawn()) return false;
        volume = int(i);
        return true;
    }
    return true;
}

void MTSTrafficSpawner::SetCarPositionAndRotation(int lane, int pointIndex, Node& n) const {
    const Lane* l = graph_ ? graph_->at(lane) : nullptr;
    // A lane or point that does not exist leaves the vehicle where it is.
    if (!l || pointIndex < 0 || size_t(pointIndex) >= l->pointCount()) return;
    const Vec3 offsetNow = pointOffsetShared_;
    const Vec3 here = l->point(size_t(pointIndex)).position + offsetNow;
    Quat rotation = n.rotation();
    // The heading is taken toward the next point; the last point of a lane has none, so there the
    // vehicle keeps its present rotation.
    if (size_t(pointIndex) + 1 < l->pointCount()) {
        const Vec3 next = l->point(size_t(pointIndex) + 1).position + offsetNow;
        rotation = Quat::LookRotation(next - here, Vec3::Up());
    }
    n.SetPositionAndRotation(here + Vec3::Up() * respawnAltitude, rotation);
}

// Gives the vehicle the next free slot. The same number indexes all the pool arrays and is stored
// in the vehicle's CarIndex, so it must not change while the pool lives. An existing CarIndex is
// reused, and roadUsers_ gathers the mask of each vehicle type added.
void MTSTrafficSpawner::AddTrafficAI(Entity& vehicle, TrafficCarAI& ai) {
    const size_t slot = size_t(trafficarLastAdded);
    trafficCars[slot] = &ai;
    CarIndex* index = vehicle.GetComponent<CarIndex>();
    if (!index) index = vehicle.AddComponent<CarIndex>();
    index->myIndex = int(slot);
    trafficCarsTransform[slot] = &vehicle.node();
    ++trafficarLastAdded;
    roadUsers_.fetch_or(MaskOf(ai.vehicleType));
}

// On false no trigger has taken the vehicle, and the caller has to enable it itself.
bool MTSTrafficSpawner::AssignCarToEvenTrigger(TrafficCarAI& vehicle, int trigger) {
    if (!weHaveEventTriggers || trigger < 0 || size_t(trigger) >= eventTriggers.size()) return false;
    EventTrigger* t = eventTriggers[size_t(trigger)].get();
    if (!t) return false;
    t->SetCar(&vehicle);
    return true;
}

void MTSTrafficSpawner::AddCarsStart() {
    if (cars.empty()) return;
    if (totalAmountOfCars < amount) totalAmountOfCars = amount;
    RecomputeSquaredRadii();
    trafficVolumes.clear();
    volumes_.clear();
    volumeEntities_.clear();
    for (TrafficVolume* v : world().FindObjectsOfType<TrafficVolume>()) {
        trafficVolumes.push_back(v);
        volumes_.push_back(v);
        volumeEntities_.push_back(&v->entity());
        // Several spawners may list the same volume, so the watch is added only if it is not there
        // yet.
        if (!v->entity().GetComponent<VolumeWatch>()) v->entity().AddComponent<VolumeWatch>();
    }
    const int triggerCount = weHaveEventTriggers ? int(eventTriggers.size()) : 0;
    const int templates = int(cars.size());

    int64_t n;
    // The pool holds at least one full walk through the entries: frequencies 2 and 1 with a total
    // of 4 give max(4, 2 + 3) = 5 slots. The sum is 64-bit so that large frequencies cannot
    // overflow it before the limit below is applied. Scene vehicles get frequency 1 instead, so
    // each one is picked once, in list order.
    if (carsAreTemplates) {
        int64_t frequencies = 0;
        for (auto& c : cars) frequencies += c.frequency;
        n = std::max<int64_t>(totalAmountOfCars, templates + std::max<int64_t>(0, frequencies));
    } else {
        n = templates;
        for (auto& c : cars) c.frequency = 1;
    }
    if (n > kMaxPoolSize) {
        Debug::LogError("traffic: a pool of " + std::to_string(n) + " vehicles is more than " +
                        std::to_string(kMaxPoolSize) + "; the pool is cut to that");
        n = kMaxPoolSize;
    }
    trafficCars.Reset(size_t(n));
    trafficCarsTransform.Reset(size_t(n));
    trafficCarsPositions.Reset(size_t(n));
    trafficCarsFarIndexes.Reset(size_t(n));

    LaneGraph* lanes = graph_;
    const int laneCount = lanes ? int(lanes->size()) : 0;
    if (laneCount == 0)
        Debug::LogError("traffic: " + entity().name +
                        " has no lanes to put vehicles on; every traffic vehicle stays parked");
    std::set<int> reported;  // templates already named in an error line
    const Vec3 me = myPosition;
    const Vec3 pointOffset = globalPointOffset;
    const float notSpawningSqr = initialNotSpawningRadius * initialNotSpawningRadius;

    // c is the walk's place in the vehicle entries and t the next event trigger to consider; both
    // carry over from slot to slot.
    int c = 0, t = 0;
    bool walkDone = false;
    for (int64_t s = 0; s < n; ++s) {
        int index = 0;
        // Slots left after the walk draw their entry at random, so the frequencies shape the start
        // of the pool and not the rest.
        if (walkDone) {
            index = random_.Range(0, templates);
        } else {
            while (!GetCarByFrequency(c, index)) {}
            walkDone = c >= templates;
        }
        index = std::clamp(index, 0, templates - 1);

        Entity* vehicle = nullptr;
        const VehicleSource& source = cars[size_t(index)].cars;
        if (carsAreTemplates) {
            vehicle = source.templ ? world().Instantiate(source.templ, {}, {}, trafficCarsParent.get()) : nullptr;
        } else if ((vehicle = source.sceneVehicle.get())) {
            vehicle->SetActive(true);
            vehicle->node().SetParent(trafficCarsParent.get(), true);
        }
        TrafficCarAI* ai = vehicle ? vehicle->GetComponent<TrafficCarAI>() : nullptr;
        // An unusable entry takes no slot and does not advance t, so its trigger stays available
        // to the next vehicle. The set limits the error to one line per entry. Only a copy made
        // here is destroyed; a vehicle from the scene is left alone.
        if (!ai) {
            if (reported.insert(index).second)
                Debug::LogError("traffic: vehicle entry " + std::to_string(index) + " of " + entity().name +
                                (vehicle ? " (" + vehicle->name + ") has no traffic car AI"
                                         : " names no vehicle") +
                                "; its pool slots are left out");
            if (vehicle && carsAreTemplates) world().DestroyImmediate(vehicle);
            continue;
        }

        // Vehicle length plus a margin of 3: a box 4 units long has extents.z 2, so L is 7, and
        // the reservation below asks for 1.5 times that, 10.5.
        const float L = 2.f * CarSize(*vehicle).extents.z + 3.f;
        int laneIndex = 0, pointIndex = 0;
        Lane* lane = nullptr;
        if (laneCount > 0) {
            auto draw = [&] {
                laneIndex = random_.Range(0, laneCount - 1);
                lane = &(*lanes)[size_t(laneIndex)];
                pointIndex = random_.Range(0, int(lane->pointCount()) - 1);
            };
            draw();
            // A start too near the lane's end is drawn again once, and the second draw is taken as
            // it comes. On a lane of 50 points with L at 7, an index of 43 or more causes the new
            // draw.
            if (float(lane->pointCount()) - L <= float(pointIndex)) draw();
        }
        // A trigger that wants a vehicle at its start replaces the random place. With triggers 0
        // and 2 of three marked, the first vehicle gets 0 and the second gets 2. For later ones t
        // is set to the trigger count, which AssignCarToEvenTrigger rejects, so they keep their
        // random place.
        if (weHaveEventTriggers) {
            int found = -1;
            for (int i = t; i < triggerCount; ++i) {
                EventTrigger* trigger = eventTriggers[size_t(i)].get();
                if (trigger && trigger->spawnCarOnStartingPoint) {
                    found = i;
                    break;
                }
            }
            if (found >= 0) {
                t = found;
                EventTrigger* trigger = eventTriggers[size_t(found)].get();
                laneIndex = trigger->startLane;
                pointIndex = trigger->startPoint;
                lane = lanes ? lanes->at(laneIndex) : nullptr;
            } else {
                t = triggerCount;
            }
        }

        bool reservedOk = false;
        ReservedPoints reserved;
        // With no lane graph, lane is still null here, so nothing is reserved and the vehicle is
        // parked.
        if (lane && pointIndex >= 0 && size_t(pointIndex) < lane->pointCount()) {
            const Vec3 p = lane->point(size_t(pointIndex)).position + pointOffset;
            const bool mayPlace = (p - me).SqrLength() >= notSpawningSqr && CheckAgainstTransformList(p) &&
                                  s < amount - 1 && CheckTrafficVolume(currentVolume, p) &&
                                  lane->Admits(ai->vehicleType);
            if (mayPlace) reservedOk = lane->Reserve(*ai, pointIndex, 1.5f * L, true, reserved);
        }
        ai->allLanes = lanes;
        ai->multiThreading = threadsCount > 0;

        if (reservedOk) {
            // A reservation is tried only after CheckTrafficVolume has passed for this point, so
            // currentVolume belongs to this vehicle and not to an earlier one.
            if (currentVolume != -1)
                if (TrafficVolume* v = volumes_[size_t(currentVolume)]) v->AddVehicle(*ai);
            // The count is read before the points are moved into the vehicle. With 5 points from
            // index 20, the vehicle stands on the middle one, 22, and its waypoints are given 24
            // as the last, 23 as the one before it and 20 as the first.
            const int k = int(reserved.Count());
            ai->TakeReservedPoints(std::move(reserved));
            SetCarPositionAndRotation(laneIndex, pointIndex + (k - 1) / 2, vehicle->node());
            const size_t slot = size_t(trafficarLastAdded);
            AddTrafficAI(*vehicle, *ai);
            trafficCarsPositions[slot] = vehicle->node().position();
            ai->InitializeWaypoints(laneIndex, pointIndex + k - 1, pointIndex + k - 2, pointIndex,
                                    respawnIfUpSideDown);
            // The far flag is cleared before the vehicle is enabled, so that the worker does not
            // take it for a spare one.
            SetFar(slot, false);
            if (!AssignCarToEvenTrigger(*ai, t)) ai->Enable();
        } else {
            // A vehicle without a reserved place still gets a slot, so it waits in the pool as a
            // spare.
            const size_t slot = size_t(trafficarLastAdded);
            AddTrafficAI(*vehicle, *ai);
            trafficCarsPositions[slot] = vehicle->node().position();
            Park(slot, *ai);
        }
        ++t;
    }
    // Slots of entries that named no usable vehicle are left out.
    const size_t built = size_t(trafficarLastAdded);
    // Slots are filled without gaps, because the counter grows only for usable vehicles. Cutting
    // all four arrays to the same length therefore drops only empty ends and keeps the slot
    // numbers matched.
    trafficCars.Truncate(built);
    trafficCarsTransform.Truncate(built);
    trafficCarsPositions.Truncate(built);
    trafficCarsFarIndexes.Truncate(built);
}

// Each call adds one to the far count, so it must be used only on a vehicle that is not already
// counted as far.
void MTSTrafficSpawner::Park(size_t slot, TrafficCarAI& vehicle) {
    // Switched off before it is flagged: the worker takes only flagged vehicles that are off.
    vehicle.Disable(true, true);
    if (Node* n = trafficCarsTransform[slot].get()) n->SetPosition(unusedCarsPosition);
    SetFar(slot, true);
    _totalFarCars.fetch_add(1);
}

// Keeps onRoad_ as the sorted list of slots that are not far. With 1, 4 and 7 listed, marking 4 as
// far leaves 1 and 7, and clearing the flag of 5 then gives 1, 5 and 7. The sorted order is what
// lets lower_bound find both the entry and the place to insert.
void MTSTrafficSpawner::SetFar(size_t slot, bool far) {
    trafficCarsFarIndexes[slot] = far;
    const uint32_t s = uint32_t(slot);
    std::lock_guard lock(onRoadLock_);
    auto at = std::lower_bound(onRoad_.begin(), onRoad_.end(), s);
    const bool listed = at != onRoad_.end() && *at == s;
    // The list already agrees with the flag, so the version stays as it is and readers see no
    // change.
    if (far == !listed) return;
    if (far) onRoad_.erase(at);
    else onRoad_.insert(at, s);
    // Raised after the change and still under the lock; the release order makes the write before
    // it visible to a thread that loads the new version with acquire.
    onRoadVersion_.fetch_add(1, std::memory_order_release);
}

}  // namespace cr
