/*
 * Stocks the controller's vehicle pools with switched-off cars, helicopters and jetpacks, then
 * creates one entity that carries the three spawners and the performance governor. Each pooled
 * vehicle passes through FileInPool, which leaves the controller's counts of vehicles in play as
 * they were. The pools and the cameras must exist beforehand, since both are looked up once, here.
 */
#include "scenes/spawners/VehicleSpawners.h"

#include <string>

#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/flight/FlyingVehicles.h"
#include "scenes/vehicles/VehicleScene.h"
#include "traffic/GameplayPerformance.h"
#include "traffic/MPlayerCarSpawner.h"
#include "traffic/MTSTrafficSpawner.h"

namespace cr {
namespace {

const Color kPoolCarColors[] = {
    {0.75f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.75f, 1}, {0.9f, 0.75f, 0.1f, 1},
    {0.15f, 0.6f, 0.25f, 1}, {0.85f, 0.85f, 0.88f, 1}, {0.1f, 0.1f, 0.12f, 1},
};

/// Files a freshly built vehicle in its pool, switched off, as if it had never been in play:
/// switching it off makes its pooler count it down and plan a re-filing, both undone here.
void FileInPool(Entity* vehicle, Node* pool, MGameController& gc) {
    if (!vehicle || !pool) return;
    // Read before the switch-off, which lowers a count. With 2 cars in play the pooler would leave
    // 1, and the restore below puts 2 back.
    const int cars = gc.spawnedPlayerCars, helis = gc.spawnedHeliCount, jets = gc.spawnedJetPacks;
    vehicle->SetActive(false);
    vehicle->node().SetParent(pool, true);
    vehicle->node().SetPosition(pool->position());
    // Cancelled only after the switch-off, since that is what plans the call. The vehicle may
    // carry either pooler type, so both are looked for.
    if (auto* m = vehicle->GetComponent<MPooler>()) m->CancelInvoke("AddInPool");
    if (auto* z = vehicle->GetComponent<ZPooler>()) z->CancelInvoke("AddInPool");
    gc.spawnedPlayerCars = cars;
    gc.spawnedHeliCount = helis;
    gc.spawnedJetPacks = jets;
}

}  // namespace

VehicleSpawners BuildVehicleSpawners(World& w, MGameController& gc, City* city,
                                     const VehicleSpawnerOptions& options) {
    VehicleSpawners out;
    if (!gc.playerCarPool || !gc.heliPool || !gc.jetPackCarPool)
        Debug::LogWarning("spawners: the gameplay controller lacks a vehicle pool; that kind is never placed");
    if (city && city->carSpawnPoints.empty() && city->heliSpawnPoints.empty() &&
        city->jetpackSpawnPoints.empty())
        Debug::LogWarning("spawners: " + city->name + " has no parked-vehicle spawn points");

    // The pool is tested in the loop condition, so a missing pool means that no car is built at
    // all.
    for (int i = 0; i < options.poolCars && gc.playerCarPool; ++i) {
        PlayerCarParams params;
        params.name = "PooledCar" + std::to_string(i + 1);
        // Colours repeat in table order: with six entries, the seventh car (i = 6) is red like the
        // first.
        params.color = kPoolCarColors[i % std::size(kPoolCarColors)];
        FileInPool(BuildPlayerCar(w, params), gc.playerCarPool.get(), gc);
    }
    for (int i = 0; i < options.poolHelis && gc.heliPool; ++i)
        FileInPool(MakeFlyingVehicle(w, FlyingKind::Heli, {}, 0), gc.heliPool.get(), gc);
    for (int i = 0; i < options.poolJetPacks && gc.jetPackCarPool; ++i)
        FileInPool(MakeFlyingVehicle(w, FlyingKind::JetPack, {}, 0), gc.jetPackCarPool.get(), gc);

    Entity* e = w.CreateEntity("VehicleSpawners");
    auto* cars = e->AddComponent<MPlayerCarSpawner>();
    cars->radius = options.carRadius;
    // Each spawner's mask holds just the layer of its own kind of spawn point.
    cars->ignoreMask = Physics::LayerBit(CityLayers::kCarSpawnPoint);
    auto* helis = e->AddComponent<MHeliSpawner>();
    helis->radius = options.heliRadius;
    helis->ignoreMask = Physics::LayerBit(CityLayers::kHeliSpawnPoint);
    auto* jets = e->AddComponent<JetPackSpawner>();
    jets->radius = options.jetPackRadius;
    jets->ignoreMask = Physics::LayerBit(CityLayers::kJetpackSpawnPoint);

    auto* perf = e->AddComponent<GameplayPerformance>();
    // Filled once: a camera created later is not in the list unless something adds it.
    for (Camera* c : w.FindObjectsOfType<Camera>(true)) perf->allCamera.emplace_back(c);
    // The scene is still being built, switched off: a search must include inactive entities.
    MTSTrafficSpawner* traffic = options.traffic ? options.traffic : gc.trafficSpawner.get();
    // Last resort after the caller's choice and the controller's own. If this finds none too, the
    // governor is given null.
    if (!traffic) traffic = w.FindObjectOfType<MTSTrafficSpawner>(true);
    perf->trafficSpawner = traffic;

    out.cars = cars;
    out.helis = helis;
    out.jetPacks = jets;
    out.performance = perf;
    return out;
}

}  // namespace cr
