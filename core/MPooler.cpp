#include "core/MPooler.h"

#include "core/MGameController.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace {
constexpr float kRefileDelay = 12.f;

// Counts the unit out of play (a vehicle only when it was counted in); returns true when a
// vehicle must be re-filed later.
bool LeavePlay(PoolName pool, bool& counted) {
    MGameController* gc = MGameController::Instance;
    if (!gc) return false;
    const bool count = counted;
    counted = true;
    switch (pool) {
        case PoolName::PoliceCarPool:
        case PoolName::PoliceDriverPool:
            gc->policeCarCount -= 1;
            if (gc->policeCarCount < 0) gc->policeCarCount = 0;
            return false;
        case PoolName::PlayerCarPool:
            if (count) gc->spawnedPlayerCars -= 1;
            return true;
        case PoolName::HeliPool:
            if (count) gc->spawnedHeliCount -= 1;
            return true;
    }
    return false;
}

NodeRef PoolNodeOf(PoolName pool) {
    MGameController* gc = MGameController::Instance;
    if (!gc) return {};
    if (pool == PoolName::PlayerCarPool) return gc->playerCarPool;
    if (pool == PoolName::HeliPool) return gc->heliPool;
    return {};
}
}  // namespace

// A destroyed unit leaves play too (OnDisable runs before destruction); its delayed call then
// never runs.
void MPooler::OnDisable() {
    if (LeavePlay(poolName, counted)) Invoke("AddInPool", kRefileDelay, [this] { AddInPool(); });
}

void MPooler::AddInPool() {
    if (NodeRef pool = PoolNodeOf(poolName)) node().SetParent(pool.get(), true);
}

void ZPooler::OnDisable() {
    if (LeavePlay(poolName, counted)) Invoke("AddInPool", kRefileDelay, [this] { AddInPool(); });
}

void ZPooler::AddInPool() {
    MGameController* gc = MGameController::Instance;
    if (NodeRef pool = PoolNodeOf(poolName); pool && gc) gc->AddInPool(&node(), pool.get());
}

void PutInPlayUncounted(Entity& vehicle) {
    if (auto* m = vehicle.GetComponent<MPooler>()) m->counted = false;
    if (auto* z = vehicle.GetComponent<ZPooler>()) z->counted = false;
}

}  // namespace cr
