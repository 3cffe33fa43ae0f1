/*
 * Creates the traffic spawner and the container for its cars, copies the options onto the spawner,
 * then links it to the city's lane graph and to a gameplay controller.
 */
#include "scenes/traffic/TrafficScene.h"

#include "core/MGameController.h"
#include "platform/lanes/LaneGraphManager.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/traffic/TrafficCars.h"

namespace cr {

MTSTrafficSpawner* BuildTrafficSpawner(World& w, City& city, const TrafficSceneOptions& options) {
    Entity* container = w.CreateEntity("TrafficCars");
    Entity* e = w.CreateEntity("TrafficSpawner");
    e->node().SetPosition(city.FirstStartOnGround());

    auto* spawner = e->AddComponent<MTSTrafficSpawner>();
    spawner->TrafficCarsContainer = container;
    spawner->cars = options.cars.empty() ? TrafficVehicleMix() : options.cars;
    spawner->amount = options.amount;
    spawner->totalAmountOfCars = options.totalAmountOfCars;
    spawner->disableMultiThreading = options.disableMultiThreading;
    // A city without lanes is logged but does not stop the build: the caller still gets a spawner,
    // with its manager not set here.
    if (LaneGraphManager* lanes = city.lanes.get())
        spawner->manager = lanes;
    else
        Debug::LogError("traffic: the city " + city.name + " has no lane graph; the traffic stays parked");

    // A controller given in the options wins over the search; finding none is allowed.
    MGameController* gc = options.controller ? options.controller : w.FindObjectOfType<MGameController>(true);
    if (gc) gc->trafficSpawner = spawner;
    return spawner;
}

}  // namespace cr
