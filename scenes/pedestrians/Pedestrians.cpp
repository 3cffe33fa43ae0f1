#include "scenes/pedestrians/Pedestrians.h"

#include <algorithm>

#include "platform/lanes/LaneGraphManager.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/pedestrians/StreetProps.h"

namespace cr {

namespace {

// Keeps the walkers' spawner on the ground under the player, once a second (the traffic
// spawner is moved by the gameplay controller; this one moves itself).
class PedestrianSpawnerFollow final : public Component {
public:
    void Start() override {
        InvokeRepeating("Follow", 0.f, 1.f, [this] { Follow(); });
    }

private:
    void Follow() {
        Entity* player = world().FindWithTag("Player");
        if (!player) return;
        const Vec3 p = player->node().position();
        node().SetPosition({p.x, 0, p.z});
    }
};

}  // namespace

PedestrianScene BuildPedestrians(World& w, City& city, const PedestrianSceneOptions& options) {
    PedestrianScene scene;
    RegisterPedestrianTemplates();
    RegisterStreetPropTemplates();

    Entity* container = w.CreateEntity("Pedestrians");
    Entity* e = w.CreateEntity("PedestrianSpawner");
    e->node().SetPosition(city.FirstStartOnGround());

    auto* spawner = e->AddComponent<MTSTrafficSpawner>();
    spawner->TrafficCarsContainer = container;
    spawner->cars = PedestrianMix();
    const int amount = std::max(0, options.amount);
    spawner->amount = amount;
    spawner->totalAmountOfCars = amount;
    spawner->disableMultiThreading = options.disableMultiThreading;
    // Walkers are seen only near the player: a tighter ring than the cars'.
    spawner->maxDistance = 90;
    spawner->offset = 80;
    e->AddComponent<PedestrianSpawnerFollow>();
    scene.spawner = spawner;

    if (LaneGraphManager* lanes = city.lanes.get()) {
        spawner->manager = lanes;
        scene.props = PlaceStreetProps(w, lanes->lanes(), options.props);
    } else {
        Debug::LogError("pedestrians: the city " + city.name + " has no lane graph; nobody walks");
    }
    scene.trashBins = BuildTrashBodies(w);
    return scene;
}

}  // namespace cr
