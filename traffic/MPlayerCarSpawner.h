#pragma once
// Parked vehicles the player may take: cars (with tanks and motorcycles), helicopters and
// jetpacks come out of the gameplay controller's pools onto free spawn points near the player,
// and go back to their pool once the player has gone farther than `radius` from them.
//
// Each spawner runs two timed tasks from its first frame: FindSpawnPoints (every 2 s for cars,
// 4 s for helicopters, 3 s for jetpacks) and CheckFar (every 1 s for cars, 2 s for the others).
// A pass places vehicles while the pool's counter on the controller is 3 or less, so at most
// four of a kind are in play; the pooler on cars and helicopters counts them down again, while
// nothing counts jetpacks down (at most four jetpacks per gameplay scene).
//
// A spawn point is an entity with a sphere collider on a layer of `ignoreMask` (the layers that
// are searched). The vehicle's drive source takes the point by switching its collider off, and
// gives it back when the vehicle is switched off.
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class Collider;

class MPlayerCarSpawner : public Component {
public:
    /// The car spawner switched on last, or null.
    static MPlayerCarSpawner* inst;

    /// Metres around the player searched for points; beyond it a placed car is sent back.
    float radius = 0;
    /// Layers searched for spawn points (it selects them, despite the name).
    uint32_t ignoreMask = 0;
    std::vector<Ref<Entity>> playerSpawnedCars;
    Ref<Entity> p;
    /// Points this pass may use: the number found, at most 5.
    float t = 0;
    std::vector<Ref<Collider>> positions;

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    Task FindSpawnPoints();
    Task CheckFar();
};

class MHeliSpawner : public Component {
public:
    static MHeliSpawner* inst;

    float radius = 0;
    uint32_t ignoreMask = 0;
    std::vector<Ref<Entity>> heliSpawned;
    Ref<Entity> p;

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    Task FindSpawnPoints();
    Task CheckFar();
};

class JetPackSpawner : public Component {
public:
    float radius = 0;
    uint32_t ignoreMask = 0;
    std::vector<Ref<Entity>> jetSpawned;

    void Start() override;

    Task FindSpawnPoints();
    Task CheckFar();
};

}  // namespace cr
