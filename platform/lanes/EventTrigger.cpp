/*
 * Holds one vehicle back for a scripted moment and lets it go when a watched entity comes near.
 * Initialize clears the last run and checks the starting point, SetCar marks the vehicle as
 * reserved, and Update measures the distance until Fire clears that mark and enables the vehicle.
 * After that, fired_ keeps it from firing again until SetCar or Initialize resets it.
 */
#include "platform/lanes/EventTrigger.h"

#include "platform/lanes/LaneGraphManager.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"

namespace cr {

void EventTrigger::Initialize() {
    car_.reset();
    fired_ = false;
    valid_ = false;
    LaneGraphManager* manager = LaneGraphManager::Instance();
    const Lane* lane = manager ? manager->lanes().at(startLane) : nullptr;
    // A point must follow the start, so on a lane of 10 points the last valid start is 8.
    valid_ = lane && startPoint >= 0 && size_t(startPoint) + 1 < lane->pointCount();
    if (!valid_)
        Debug::LogWarning("lanes: event trigger " + entity().name + " starts on lane " +
                          std::to_string(startLane) + " point " + std::to_string(startPoint) +
                          ", which the lane graph does not have");
}

void EventTrigger::SetCar(TrafficCarAI* car) {
    car_ = car;
    fired_ = false;
    if (car) car->reservedForEventTrigger = true;
}

void EventTrigger::Fire() {
    TrafficCarAI* car = car_.get();
    if (!car || fired_) return;
    fired_ = true;
    if (speed > 0) car->cruiseSpeed = speed;
    car->reservedForEventTrigger = false;
    car->Enable();
}

void EventTrigger::Update() {
    if (fired_ || !car_) return;
    Entity* target = watched.get();
    if (!target && !watchTag.empty()) {
        // Looked up at most twice a second: a tag search walks the scene.
        if (world().clock().time() >= nextLookup_) {
            nextLookup_ = world().clock().time() + 0.5;
            target = world().FindWithTag(watchTag);
            watched = target;
        }
    }
    if (!target || !target->activeInHierarchy()) return;
    if ((target->node().position() - node().position()).SqrLength() <=
        activationDistance * activationDistance)
        Fire();
}

}  // namespace cr
