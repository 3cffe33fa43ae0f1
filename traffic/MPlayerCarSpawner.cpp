#include "traffic/MPlayerCarSpawner.h"

#include <algorithm>

#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Node.h"
#include "vehicles/BikeDriveSources.h"
#include "vehicles/CarDriveSource.h"
#include "vehicles/JetPackDriveSource.h"
#include "vehicles/TankDriveSources.h"

namespace cr {

MPlayerCarSpawner* MPlayerCarSpawner::inst = nullptr;
MHeliSpawner* MHeliSpawner::inst = nullptr;

namespace {

// Placement stops once a counter is above this: four vehicles of a kind in play at most.
constexpr int kCounterLimit = 3;
constexpr size_t kMaxPointsPerPass = 5;

Node* PlayerNode() {
    MGameController* gc = MGameController::Instance;
    return gc ? gc->player.get() : nullptr;
}

/// The spawn points of `mask` overlapping the sphere around the player, in query order.
std::vector<Ref<Collider>> FindPoints(float radius, uint32_t mask) {
    std::vector<Ref<Collider>> out;
    Node* player = PlayerNode();
    if (!player) return out;
    for (Collider* c : Physics::OverlapSphere(player->position(), radius, mask,
                                              QueryTriggerInteraction::Collide))
        out.emplace_back(c);
    return out;
}

/// Asks the first of the drive sources present on the vehicle to take the point.
template <class... Sources>
void Reserve(Entity& vehicle, Node& point) {
    bool done = false;
    auto ask = [&]<class S>(S*) {
        if (done) return;
        if (S* s = vehicle.GetComponent<S>()) {
            s->ReservePoint(&point);
            done = true;
        }
    };
    (ask(static_cast<Sources*>(nullptr)), ...);
}

/// One placement pass over `points` (at most `count` of them): takes the pool's first child for
/// each point while the counter allows, reserves the point and puts the vehicle there.
template <class... Sources>
void Place(const std::vector<Ref<Collider>>& points, size_t count, NodeRef& pool, int& counter,
           std::vector<Ref<Entity>>& placed, Ref<Entity>& p) {
    if (count == 0) return;
    for (size_t i = 0;; ++i) {
        if (counter > kCounterLimit || !pool || pool->childCount() == 0) break;
        Collider* point = i < points.size() ? points[i].get() : nullptr;
        if (!point) break;  // gone since the query (destroyed this frame)
        Entity& vehicle = pool->GetChild(0)->entity();
        p = &vehicle;
        vehicle.node().SetParent(nullptr, true);
        // A vehicle sent back less than 12 s ago still has its pooler's re-filing pending; it is
        // in the pool already, and filing it again later would pull it out of play under the
        // pool node, where the next pass would take it a second time.
        if (auto* m = vehicle.GetComponent<MPooler>()) m->CancelInvoke("AddInPool");
        if (auto* z = vehicle.GetComponent<ZPooler>()) z->CancelInvoke("AddInPool");
        Node& at = point->node();
        Reserve<Sources...>(vehicle, at);
        vehicle.node().SetPositionAndRotation(at.position(), at.rotation());
        vehicle.SetActive(true);
        placed.emplace_back(&vehicle);
        ++counter;
        if (i + 1 >= count) break;
    }
}

/// Sends every listed vehicle farther than `radius` from the player back under `pool`, switched
/// off. Destroyed vehicles simply leave the list.
void SendBackFar(std::vector<Ref<Entity>>& placed, const NodeRef& pool, float radius) {
    Node* player = PlayerNode();
    if (!player) return;
    const Vec3 at = player->position();
    std::erase_if(placed, [&](const Ref<Entity>& ref) {
        Entity* v = ref.get();
        if (!v) return true;
        if (Distance(v->node().position(), at) <= radius) return false;
        v->node().SetParent(pool.get(), true);
        v->SetActive(false);
        return true;
    });
}

MGameController* Controller() { return MGameController::Instance; }

}  // namespace

// --- MPlayerCarSpawner ---

void MPlayerCarSpawner::OnEnable() { inst = this; }

void MPlayerCarSpawner::OnDestroy() {
    if (inst == this) inst = nullptr;
}

void MPlayerCarSpawner::Start() {
    StartTask("FindSpawnPoints", FindSpawnPoints());
    StartTask("CheckFar", CheckFar());
}

Task MPlayerCarSpawner::FindSpawnPoints() {
    for (;;) {
        co_await Seconds(2);
        positions = FindPoints(radius, ignoreMask);
        t = static_cast<float>(std::min(positions.size(), kMaxPointsPerPass));
        if (MGameController* gc = Controller())
            Place<CarDriveSource, TankDriveSourceBase, MotorcycleDriveSource>(
                positions, static_cast<size_t>(t), gc->playerCarPool, gc->spawnedPlayerCars,
                playerSpawnedCars, p);
    }
}

Task MPlayerCarSpawner::CheckFar() {
    for (;;) {
        co_await Seconds(1);
        if (MGameController* gc = Controller()) SendBackFar(playerSpawnedCars, gc->playerCarPool, radius);
    }
}

// --- MHeliSpawner ---

void MHeliSpawner::OnEnable() { inst = this; }

void MHeliSpawner::OnDestroy() {
    if (inst == this) inst = nullptr;
}

void MHeliSpawner::Start() {
    StartTask("FindSpawnPoints", FindSpawnPoints());
    StartTask("CheckFar", CheckFar());
}

Task MHeliSpawner::FindSpawnPoints() {
    for (;;) {
        co_await Seconds(4);
        std::vector<Ref<Collider>> points = FindPoints(radius, ignoreMask);
        const size_t count = std::min(points.size(), kMaxPointsPerPass);
        if (MGameController* gc = Controller())
            Place<JetPackDriveSource>(points, count, gc->heliPool, gc->spawnedHeliCount, heliSpawned, p);
    }
}

Task MHeliSpawner::CheckFar() {
    for (;;) {
        co_await Seconds(2);
        if (MGameController* gc = Controller()) SendBackFar(heliSpawned, gc->heliPool, radius);
    }
}

// --- JetPackSpawner ---

void JetPackSpawner::Start() {
    StartTask("FindSpawnPoints", FindSpawnPoints());
    StartTask("CheckFar", CheckFar());
}

Task JetPackSpawner::FindSpawnPoints() {
    for (;;) {
        co_await Seconds(3);
        std::vector<Ref<Collider>> points = FindPoints(radius, ignoreMask);
        const size_t count = std::min(points.size(), kMaxPointsPerPass);
        Ref<Entity> taken;
        if (MGameController* gc = Controller())
            Place<JetPackDriveSource>(points, count, gc->jetPackCarPool, gc->spawnedJetPacks, jetSpawned,
                                      taken);
    }
}

Task JetPackSpawner::CheckFar() {
    for (;;) {
        co_await Seconds(2);
        if (MGameController* gc = Controller()) SendBackFar(jetSpawned, gc->jetPackCarPool, radius);
    }
}

}  // namespace cr
