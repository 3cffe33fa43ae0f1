#pragma once
// The traffic spawner: keeps a fixed pool of traffic vehicles driving on the lane graph in a
// ring around its node, which the gameplay controller moves to the player once a second.
//
// The pool is created once, on the first frame, and never grows or shrinks: a vehicle that is
// not in use is parked, disabled and inactive, at `unusedCarsPosition`. Three activities keep
// the city alive afterwards:
//   - the far check (main thread, every refresh step, at most carsCheckedPerFrame + 1 slots):
//     a vehicle farther than sqrt(1.2) x the outer radius (about 318 units with the defaults),
//     or whose entity was switched off, is parked and flagged far;
//   - the lane scan: free lane points inside the ring go into the 100-entry ring `pointsIndex`;
//   - the respawn (one per refresh step at most): while fewer than `amount` vehicles are on the
//     road, one far vehicle is put on a candidate point that passes every check.
//
// Threads. With two processors or more (and `disableMultiThreading` off), chosen once on the
// first frame, the lane scan, the respawn preparation and the vehicles' steering run on one
// worker thread. The worker touches no entity, node or physics object: it reads the positions
// the main thread copies every frame and hands every engine call to the main thread with a
// blocking send that gives up when the spawner stops. `lock2` guards `pointsIndex`; the far
// flags and `_totalFarCars` are atomics, so the counter equals the number of set far flags
// whenever both threads are quiet. Anything the worker reads that can be destroyed (a vehicle,
// a traffic volume, another spawner) stops the worker first; it starts again on the next frame.
//
// Drive sources reach a vehicle's slot through its CarIndex and write into TrafficCars(): an
// empty slot is "taken" (the player uses that vehicle) and every loop skips it.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/math/Math.h"
#include "platform/lanes/VehicleType.h"
#include "platform/random/Random.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/threading/WorkerPace.h"
#include "traffic/TrafficSlots.h"

namespace cr {

class EventTrigger;
class LaneGraph;
class LaneGraphManager;
class TrafficCarAI;
class TrafficVolume;
struct Bounds;

class MTSTrafficSpawner : public Component {
public:
    /// A vehicle template, or (with carsAreTemplates off) a vehicle already in the scene.
    struct VehicleSource {
        const Template* templ = nullptr;
        Ref<Entity> sceneVehicle;
        VehicleSource() = default;
        VehicleSource(const Template* t) : templ(t) {}
        VehicleSource(Entity* e) : sceneVehicle(e) {}
    };

    struct TSSpawnVehicles {
        VehicleSource cars;
        /// Consecutive pool slots this template fills before the next template is taken.
        int frequency = 1;
    };

    /// A candidate spawn point: lane index in the manager's lanes, point index in that lane.
    struct PointsIndex {
        int lane = 0;
        int point = 0;
        PointsIndex() = default;
        PointsIndex(int l, int p) : lane(l), point(p) {}
    };

    /// A node around which no vehicle is put on the road (a mission spot, a cut-scene set).
    struct TransformsSpawningCheck {
        NodeRef transform;
        float initialNotSpawningRadius = 10;
        float sqrRadius = 0;
        float lastinitialNotSpawningRadius = 0;
        /// The node's position, copied every frame.
        Vec3 Position{};
        /// The squared radius, recomputed when the radius changed since the last call.
        float InitialNotSpawningRadiusSQR();
    };

    struct OtherSpawners {
        Ref<MTSTrafficSpawner> spawnerReference;
    };

    static constexpr size_t kPointsRing = 100;

    // --- Configuration (scene values; these are the construction defaults) ---
    Ref<Entity> TrafficCarsContainer;
    bool initializeOnStart = true;
    std::vector<TSSpawnVehicles> cars;
    int totalAmountOfCars = 50;
    /// Vehicles wanted on the road. The performance governor lowers it at run time; the worker
    /// reads it, hence atomic.
    std::atomic<int> amount{50};
    /// The ring: radii maxDistance - offset and maxDistance + offset (10 and 290), units.
    float maxDistance = 150;
    float offset = 140;
    float closerRange = 25;
    /// Least game time between two refresh steps (far check, respawn), seconds.
    float refreshTime = 0.02f;
    Ref<LaneGraphManager> manager;
    Vec3 unusedCarsPosition{50000, 50000, 50000};
    bool respawnIfUpSideDown = false;
    float respawnUpSideDownTime = 2;
    /// Height above the lane point at which a vehicle is put down, units.
    float respawnAltitude = 0.3f;
    bool disableMultiThreading = false;
    Vec3 globalPointOffset{};
    int carsCheckedPerFrame = 50;
    float initialNotSpawningRadius = 10;
    std::vector<TransformsSpawningCheck> transformSpawningCheck;
    bool carsAreTemplates = true;

    // --- Run-time state ---
    std::vector<Ref<TrafficVolume>> trafficVolumes;
    /// The four parallel slot arrays. trafficCars is read by the worker, so it holds atomic
    /// pointers; an entry is null while a drive source uses that vehicle.
    SlotArray<std::atomic<TrafficCarAI*>> trafficCars;
    SlotArray<NodeRef> trafficCarsTransform;
    SlotArray<AtomicVec3> trafficCarsPositions;
    SlotArray<std::atomic<bool>> trafficCarsFarIndexes;
    std::array<PointsIndex, kPointsRing> pointsIndex{};
    float nextActionTime = 0;
    AtomicVec3 myPosition;
    std::vector<std::thread> threads;
    int threadsCount = 0;
    std::atomic<bool> close{false};
    std::mutex lock2;
    int currentVolume = -1;
    int trafficarLastAdded = 0;
    std::atomic<int> _totalFarCars{0};
    std::atomic<float> maxDistanceSQRMax{0};
    std::atomic<float> maxDistanceSQRMin{0};
    NodeRef trafficCarsParent;
    static inline Ref<MTSTrafficSpawner> mainInstance;
    std::vector<OtherSpawners> otherSpawners;
    bool otherSpawnersPresent = false;
    std::vector<Ref<EventTrigger>> eventTriggers;
    bool weHaveEventTriggers = false;
    std::atomic<bool> _Initialized{false};
    /// The main thread's dispatch context: the world whose frame runs the worker's sends.
    World* _mainThread = nullptr;
    int _oldAmount = 0;
    int currentAmountOfCar = 0;
    int laneIndex1 = 0, pointIndex1 = 0, currentPointIndex = 0, checkNearLanesTimer = 0;
    int currentFarCar = 0, time = 0;
    /// 100-ns ticks.
    int64_t fixedTimeStep = 0, _startTime = 0, maxTimeStep = 0;
    double nextActionTimeDouble = 0;

    MTSTrafficSpawner();
    ~MTSTrafficSpawner() override;

    // --- Properties ---
    float MaxDistance() const { return maxDistance; }
    void MaxDistance(float value);
    float Offset() const { return offset; }
    void Offset(float value);
    SlotArray<std::atomic<TrafficCarAI*>>& TrafficCars() { return trafficCars; }
    int totalFarCars() const { return _totalFarCars.load(); }
    SlotArray<NodeRef>& TrafficCarsTransform() { return trafficCarsTransform; }
    SlotArray<AtomicVec3>& TrafficCarsPositions() { return trafficCarsPositions; }
    /// respawnUpSideDownTime of mainInstance (2 without one); the traffic AI reads it.
    static float RespawnUpSideDownTime();
    int Amount() const { return amount.load(); }
    void Amount(int value) { amount = value; }
    Node* TrafficCarsParent() const { return trafficCarsParent.get(); }

    // --- Operations ---
    /// Clamps to 0..totalAmountOfCars, stores it in amount, and switches off (at once) the
    /// first enabled vehicles in slot order until no more than newAmount are enabled.
    void UpdateCarAmountInstantly(int newAmount);
    /// Saves amount, sets it to 0 and switches every enabled vehicle off.
    void DisableAllCars();
    void EnableCars(int newAmount);
    void EnableCars();
    /// Builds the pool (once; nothing when disabled or already built).
    void InitializeMe();

    // --- Start-up steps (main thread) ---
    void GetEventTriggers();
    void GetOtherSpawners();
    void PopulateInitialPoints();
    void UpdateSpawningCheckTransformsPositions();
    void AddCarsStart();
    /// One step of the frequency walk; false means "ask again".
    bool GetCarByFrequency(int& c, int& index);
    /// The vehicle's box with it turned straight and put at the origin: centre, half-extents.
    Bounds CarSize(Entity& vehicle);
    bool CheckAgainstTransformList(const Vec3& point);
    /// The first volume holding the point decides; volume := its index when it allows spawning.
    bool CheckTrafficVolume(int& volume, const Vec3& point) const;
    void SetCarPositionAndRotation(int lane, int pointIndex, Node& node) const;
    void AddTrafficAI(Entity& vehicle, TrafficCarAI& ai);
    bool AssignCarToEvenTrigger(TrafficCarAI& vehicle, int trigger);
    void InitializeMultithreading();

    // --- Recycling ---
    void UpdateCarPositions();
    void CheckFarCarsSingleThread();
    /// Inside the outer radius of another spawner whose pool shares a kind of road user with
    /// ours. Two spawners of different road users (the cars round the player and the walkers
    /// round him) never fill the same lanes, so each fills its own ring and parks its own
    /// strays whatever the other's ring covers.
    bool CheckIfPositionIsInsideAnotherSpawner(const Vec3& position) const;
    /// Some kind of vehicle is in both pools, or one of them is not built yet.
    bool SharesRoadUsersWith(const MTSTrafficSpawner& other) const;
    /// The kinds of vehicle in the pool (a mask of VehicleType), 0 before it is built.
    VehicleTypeMask roadUsers() const { return roadUsers_.load(); }
    /// The worker's lane scan: up to 501 points a pass, a point is taken only when the next
    /// three points are free too.
    void CheckNearLanes();
    /// The main thread's lane scan (single-thread mode): 251 points a frame.
    Task CheckNearLanesSingleThread();
    Task DelayedActivation();
    /// The respawn. On the worker in worker mode, else on the main thread.
    void AddCar();
    bool TryGetValidLaneAndPointIndexes(int& point, int& lane);
    int GetNewRandomIndexes(int& lane);
    bool TryGetCarIndexAvailableToSpawn(int lane, int& slot);
    int GetNextCarFarIndex();
    /// The next far slot after `current` in slot order, -1 for none.
    int GetNextCarFarIndex(int current);
    bool ValidateNextCarToSpawnIndex(int lane, int& slot);
    void AddCarToTrafficVolume(TrafficCarAI& vehicle);

    // --- The worker ---
    void MainLoop(WorkerPace::Seat* seat, int64_t joined);
    void ThreadUpdate(int64_t ticks);
    void ThreadFixedStep();
    /// The worker thread is running now.
    bool workerRunning() const { return workerRunning_; }
    /// Passes the worker made (each: the lane scan and respawn, then the fixed steps due).
    uint64_t workerPasses() const { return workerPasses_.load(std::memory_order_relaxed); }
    /// The slots on the road (far flag off), in slot order; main thread.
    const std::vector<uint32_t>& slotsOnRoad() const { return onRoad_; }
    /// Respawns finished since the pool was built (both modes).
    uint64_t respawns() const { return respawns_.load(); }

    /// A vehicle entity is going away: stops the worker of the spawner that owns it and empties
    /// its slot. Called by CarIndex.
    static void ForgetVehicle(Entity& vehicle, int slot);
    /// A traffic volume's entity is going away.
    static void ForgetVolumes(Entity& volumeEntity);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct SpawningCheckShared {
        AtomicVec3 position;
        std::atomic<float> sqrRadius{0};
    };

    void RecomputeSquaredRadii();
    /// A far slot from a random start (the start is drawn even when `search` is off).
    int DrawFarIndex(bool search);
    /// Writes a slot's far flag and keeps the list of slots on the road in step with it.
    void SetFar(size_t slot, bool far);
    void PublishWorkerView();
    bool CheckAgainstSharedList(const Vec3& point) const;
    void Park(size_t slot, TrafficCarAI& vehicle);
    void StartWorker();
    void StopWorker();
    void ServiceWorker();
    static std::vector<MTSTrafficSpawner*>& Registry();

    // Worker-side views, written on the main thread (per frame, or with the worker stopped).
    std::shared_ptr<LaneGraph> graphHold_;
    LaneGraph* graph_ = nullptr;
    std::vector<TrafficVolume*> volumes_;
    std::vector<const Entity*> volumeEntities_;  // compared only, never followed
    std::vector<MTSTrafficSpawner*> others_;
    SlotArray<SpawningCheckShared> checks_;
    std::atomic<int> checkCount_{0};
    AtomicVec3 pointOffsetShared_;
    std::atomic<float> refreshTimeShared_{0.02f};
    std::atomic<bool> respawnUpsideDownShared_{false};
    ThreadRandom random_;
    // The slots whose far flag is off, in slot order: the cars on the road (and the ones a drive
    // source has taken), all that the per-frame position copy and the worker's fixed steps walk,
    // however large the pool. Written on the main thread under the lock; the worker copies it
    // when the version has moved on.
    std::vector<uint32_t> onRoad_;
    std::mutex onRoadLock_;
    std::atomic<uint64_t> onRoadVersion_{0};
    std::vector<uint32_t> onRoadWorker_;
    uint64_t onRoadWorkerVersion_ = 0;
    std::atomic<uint64_t> respawns_{0};
    std::atomic<VehicleTypeMask> roadUsers_{0};

    // Main thread only.
    bool started_ = false;
    bool workerWanted_ = false;
    bool workerRunning_ = false;
    bool joinPending_ = false;
    // A free-running worker sleeps here between passes (until its next fixed step is due), and
    // StopWorker wakes it so that closing never waits out a sleep.
    std::mutex sleepLock_;
    std::atomic<uint64_t> workerPasses_{0};
    std::condition_variable sleep_;
    bool inFinishingStep_ = false;
};

}  // namespace cr
