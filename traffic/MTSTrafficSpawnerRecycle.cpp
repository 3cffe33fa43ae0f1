// The running spawner: the per-frame step, the far check, both lane scans and the respawn.
#include <algorithm>

#include "platform/app/Application.h"
#include "platform/lanes/LaneGraph.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficVolume.h"
#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"
#include "traffic/MTSTrafficSpawner.h"

namespace cr {

namespace {
// Ready to be put on the road: it has its lane graph (given at the pool build). The lane
// package's own initialized() only turns true once a vehicle has been put on a lane, which a
// vehicle parked at the start never was.
bool Ready(const TrafficCarAI& v) { return v.allLanes != nullptr; }
}  // namespace

// ------------------------------------------------------------------ every frame

void MTSTrafficSpawner::Update() {
    UpdateCarPositions();
    UpdateSpawningCheckTransformsPositions();
    myPosition = node().position();
    PublishWorkerView();
    const double now = world().clock().time();
    if (now - double(nextActionTime) > double(refreshTime)) {
        nextActionTime = float(now);
        CheckFarCarsSingleThread();
        if (threadsCount == 0) AddCar();
    }
    ServiceWorker();
}

void MTSTrafficSpawner::UpdateCarPositions() {
    // The cars on the road only: a parked car stands still, and the far check reads its
    // position afresh when it comes to it (a drive source may have moved it).
    for (const uint32_t i : onRoad_) {
        if (!trafficCars[i].load(std::memory_order_relaxed)) continue;
        if (Node* n = trafficCarsTransform[i].get()) trafficCarsPositions[i] = n->position();
    }
}

void MTSTrafficSpawner::PublishWorkerView() {
    pointOffsetShared_ = globalPointOffset;
    refreshTimeShared_.store(refreshTime, std::memory_order_relaxed);
    respawnUpsideDownShared_.store(respawnIfUpSideDown, std::memory_order_relaxed);
    const size_t n = transformSpawningCheck.size();
    if (n > checks_.size()) {
        // Grown by the scene: the worker reads this array, so it stops while it is replaced.
        StopWorker();
        checkCount_ = 0;
        checks_.Reset(std::max<size_t>(8, n * 2));
    }
    for (size_t i = 0; i < n; ++i) {
        checks_[i].position = transformSpawningCheck[i].Position;
        checks_[i].sqrRadius.store(transformSpawningCheck[i].InitialNotSpawningRadiusSQR(),
                                   std::memory_order_relaxed);
    }
    checkCount_.store(int(n));
}

bool MTSTrafficSpawner::CheckAgainstSharedList(const Vec3& point) const {
    const int n = checkCount_.load();
    for (int i = 0; i < n; ++i) {
        const Vec3 p = checks_[size_t(i)].position;
        if ((p - point).SqrLength() < checks_[size_t(i)].sqrRadius.load(std::memory_order_relaxed))
            return false;
    }
    return true;
}

// ------------------------------------------------------------------ the far check

void MTSTrafficSpawner::CheckFarCarsSingleThread() {
    const size_t n = trafficCars.size();
    const Vec3 me = myPosition;
    const float parkSqr = 1.2f * maxDistanceSQRMax.load();
    const float closerSqr = closerRange * closerRange;
    const int budget = std::max(0, carsCheckedPerFrame);  // a negative budget would never move on
    while (size_t(currentFarCar) < n) {
        const size_t i = size_t(currentFarCar);
        TrafficCarAI* v = trafficCars[i].load();
        if (!v) {  // taken by a drive source
            ++time;
            ++currentFarCar;
            continue;
        }
        v->SetPointOffset(globalPointOffset);
        if (time > budget) {
            time = 0;
            return;  // this vehicle is looked at first next time
        }
        if (trafficCarsFarIndexes[i])
            if (Node* n = trafficCarsTransform[i].get()) trafficCarsPositions[i] = n->position();
        const Vec3 position = trafficCarsPositions[i];
        const float d2 = (position - me).SqrLength();
        const bool gone = d2 > parkSqr || !v->entity().activeInHierarchy();
        if (!v->reservedForEventTrigger && gone) {
            if (!trafficCarsFarIndexes[i] && !CheckIfPositionIsInsideAnotherSpawner(position)) Park(i, *v);
        } else if (trafficCarsFarIndexes[i]) {
            // Close again (a drive source or an event trigger put it back): on the road.
            SetFar(i, false);
            _totalFarCars.fetch_sub(1);
        }
        if (d2 <= closerSqr) {
            if (v->closerRangeCallback) v->closerRangeCallback();
        } else if (v->farRangeCallback) {
            v->farRangeCallback();
        }
        ++currentFarCar;
        ++time;
    }
    currentFarCar = 0;
    time = 0;
}

bool MTSTrafficSpawner::CheckIfPositionIsInsideAnotherSpawner(const Vec3& position) const {
    if (!otherSpawnersPresent) return false;
    for (const MTSTrafficSpawner* other : others_)
        if (other && SharesRoadUsersWith(*other) &&
            (position - other->myPosition.load()).SqrLength() < other->maxDistanceSQRMax.load())
            return true;
    return false;
}

bool MTSTrafficSpawner::SharesRoadUsersWith(const MTSTrafficSpawner& other) const {
    const VehicleTypeMask mine = roadUsers_.load(std::memory_order_relaxed);
    const VehicleTypeMask theirs = other.roadUsers_.load(std::memory_order_relaxed);
    // A pool not built yet (or empty) is not known to differ: it counts, as it always did.
    return mine == 0 || theirs == 0 || (mine & theirs) != 0;
}

// ------------------------------------------------------------------ lane scans

void MTSTrafficSpawner::CheckNearLanes() {
    LaneGraph* g = graph_;
    if (!g || g->empty()) return;
    if (size_t(laneIndex1) >= g->size()) {
        laneIndex1 = 0;
        pointIndex1 = 0;
    }
    const Vec3 me = myPosition;
    const Vec3 pointOffset = pointOffsetShared_;
    const float sqrMin = maxDistanceSQRMin.load(), sqrMax = maxDistanceSQRMax.load();
    for (;;) {
        const Lane& lane = (*g)[size_t(laneIndex1)];
        const size_t count = lane.pointCount();
        while (size_t(pointIndex1) < count) {
            const size_t p = size_t(pointIndex1);
            const float d2 = (lane.point(p).position + pointOffset - me).SqrLength();
            // A vehicle put here needs a few free points ahead of it.
            if (sqrMin < d2 && d2 < sqrMax && !lane.point(p).isReserved() && p + 3 < count &&
                !lane.point(p + 1).isReserved() && !lane.point(p + 2).isReserved() &&
                !lane.point(p + 3).isReserved()) {
                std::lock_guard lock(lock2);
                pointsIndex[size_t(currentPointIndex)] = PointsIndex(laneIndex1, pointIndex1);
                currentPointIndex = (currentPointIndex + 1) % int(kPointsRing);
            }
            if (++checkNearLanesTimer > 500) {
                checkNearLanesTimer = 0;
                return;  // this point is examined again first next pass
            }
            ++pointIndex1;
        }
        pointIndex1 = 0;
        if (size_t(++laneIndex1) >= g->size()) {
            laneIndex1 = 0;
            return;
        }
    }
}

Task MTSTrafficSpawner::CheckNearLanesSingleThread() {
    int counter = 0;
    for (;;) {
        LaneGraph* g = graph_;
        bool examined = false;
        Vec3 me = myPosition, pointOffset = globalPointOffset;
        float sqrMin = maxDistanceSQRMin.load(), sqrMax = maxDistanceSQRMax.load();
        for (size_t l = 0; g && l < g->size(); ++l) {
            for (size_t p = 0; p < (*g)[l].pointCount(); ++p) {
                examined = true;
                const LanePoint& point = (*g)[l].point(p);
                const float d2 = (point.position + pointOffset - me).SqrLength();
                if (sqrMin < d2 && d2 < sqrMax && !point.isReserved()) {
                    pointsIndex[size_t(currentPointIndex)] = PointsIndex(int(l), int(p));
                    currentPointIndex = (currentPointIndex + 1) % int(kPointsRing);
                }
                if (++counter > 250) {
                    counter = 0;
                    co_await NextFrame();
                    me = myPosition;
                    pointOffset = globalPointOffset;
                    sqrMin = maxDistanceSQRMin.load();
                    sqrMax = maxDistanceSQRMax.load();
                }
            }
        }
        if (!examined) co_await NextFrame();  // no lanes (yet): nothing to scan
    }
}

Task MTSTrafficSpawner::DelayedActivation() {
    auto initialized = [this] { return _Initialized.load(); };
    co_await Until(initialized);
    if (threadsCount == 0) {
        StopTask("CheckNearLanesSingleThread");
        StartTask("CheckNearLanesSingleThread", CheckNearLanesSingleThread());
    }
}

// ------------------------------------------------------------------ the respawn

void MTSTrafficSpawner::AddCar() {
    if (!_Initialized || !_mainThread) return;
    int point = 0, lane = 0, slot = -1;
    if (!TryGetValidLaneAndPointIndexes(point, lane)) return;
    if (!TryGetCarIndexAvailableToSpawn(lane, slot)) return;
    TrafficCarAI* v = trafficCars[size_t(slot)].load();
    if (!v || !Ready(*v) || v->spawning || v->aiEnabled()) return;
    Lane& l = (*graph_)[size_t(lane)];
    ReservedPoints reserved;
    if (!l.Reserve(*v, point, 1.5f * v->depth, true, reserved)) return;
    v->spawning = true;
    AddCarToTrafficVolume(*v);
    const int k = int(reserved.Count());
    const int newPointIndex = point + (k - 1) / 2;
    v->TakeReservedPoints(std::move(reserved));
    v->InitializeWaypoints(lane, point + k - 1, point, point, respawnUpsideDownShared_.load());

    // The engine work happens on the main thread (at once when we are on it). `finished` stays
    // false when the send is cancelled because the spawner stops, or when the game is shutting
    // down: then the vehicle stays parked and its far flag and the count stay as they were.
    bool finished = false;
    auto finish = [this, v, lane, newPointIndex, slot, &finished] {
        if (!Application::isPlaying()) return;
        Node* n = trafficCarsTransform[size_t(slot)].get();
        if (!n || trafficCars[size_t(slot)].load() != v) return;  // the vehicle went away meanwhile
        inFinishingStep_ = true;
        SetCarPositionAndRotation(lane, newPointIndex, *n);
        trafficCarsPositions[size_t(slot)] = n->position();
        v->Enable();
        v->spawning = false;
        SetFar(size_t(slot), false);
        inFinishingStep_ = false;
        finished = true;
    };
    const bool ran = MainThread::Send(*_mainThread, finish, &close);
    if (ran && finished) {
        _totalFarCars.fetch_sub(1);
        respawns_.fetch_add(1, std::memory_order_relaxed);
    } else {
        v->ResetRoute();  // gives the reserved points back
        v->spawning = false;
    }
}

bool MTSTrafficSpawner::TryGetValidLaneAndPointIndexes(int& point, int& lane) {
    point = GetNewRandomIndexes(lane);
    const Lane* l = graph_ ? graph_->at(lane) : nullptr;
    if (!l || point < 0 || size_t(point) >= l->pointCount()) return false;  // a stale entry
    if (!l->HasFreeDensity()) return false;
    const LanePoint& lp = l->point(size_t(point));
    const Vec3 p = lp.position + Vec3(pointOffsetShared_);
    // All three are evaluated, so currentVolume follows the last candidate looked at.
    const bool listOk = CheckAgainstSharedList(p);
    const bool volumeOk = CheckTrafficVolume(currentVolume, p);
    const bool inOther = CheckIfPositionIsInsideAnotherSpawner(p);
    const float d2 = (p - myPosition.load()).SqrLength();
    return maxDistanceSQRMin.load() <= d2 && d2 <= maxDistanceSQRMax.load() && !lp.isReserved() &&
           listOk && volumeOk && !inOther;
}

int MTSTrafficSpawner::GetNewRandomIndexes(int& lane) {
    std::lock_guard lock(lock2);
    // The ring's last entry is never drawn.
    const PointsIndex& entry = pointsIndex[size_t(random_.Range(0, int(kPointsRing) - 1))];
    lane = entry.lane;
    return entry.point;
}

bool MTSTrafficSpawner::TryGetCarIndexAvailableToSpawn(int lane, int& slot) {
    const int wanted = amount.load();
    const int far = _totalFarCars.load();
    // Taken slots count as on the road. With the road full the pool is not searched (the
    // search's draw is still made, so the random sequence is the same either way).
    const bool room = wanted > 0 && far != 0 && int(trafficCars.size()) - far < wanted;
    slot = DrawFarIndex(room);
    if (!room) return false;
    return ValidateNextCarToSpawnIndex(lane, slot);
}

int MTSTrafficSpawner::GetNextCarFarIndex() { return DrawFarIndex(true); }

int MTSTrafficSpawner::DrawFarIndex(bool search) {
    const int n = int(trafficCarsFarIndexes.size());
    if (n == 0) return -1;
    const int start = random_.Range(0, n);
    if (!search) return -1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (trafficCarsFarIndexes[size_t(i)]) return i;
    }
    return -1;
}

int MTSTrafficSpawner::GetNextCarFarIndex(int current) {
    for (int i = current + 1; i < int(trafficCarsFarIndexes.size()); ++i)
        if (trafficCarsFarIndexes[size_t(i)]) return i;
    return -1;
}

bool MTSTrafficSpawner::ValidateNextCarToSpawnIndex(int lane, int& slot) {
    const Lane* l = graph_ ? graph_->at(lane) : nullptr;
    if (!l) return false;
    while (slot != -1) {
        const TrafficCarAI* v = trafficCars[size_t(slot)].load();
        if (v && l->Admits(v->vehicleType)) return true;
        slot = GetNextCarFarIndex(slot);
    }
    return false;
}

void MTSTrafficSpawner::AddCarToTrafficVolume(TrafficCarAI& vehicle) {
    if (currentVolume < 0 || size_t(currentVolume) >= volumes_.size()) return;
    if (TrafficVolume* v = volumes_[size_t(currentVolume)]) v->AddVehicle(vehicle);
}

}  // namespace cr
