#pragma once
// An event trigger: a scripted traffic moment. It may ask the spawner for a vehicle on its
// starting point; that vehicle waits there, holding its points, until the trigger fires (the
// watched entity comes within `activationDistance`, or Fire() is called). Then it drives off,
// at `speed` when set, and joins the traffic.
#include <string>

#include "platform/lanes/Lane.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class TrafficCarAI;

class EventTrigger final : public Component {
public:
    int startLane = 0;
    int startPoint = 0;
    bool spawnCarOnStartingPoint = false;
    /// Fires when `watched` (or, when unset, the first entity tagged `watchTag`) comes this
    /// close, units.
    float activationDistance = 30.f;
    Ref<Entity> watched;
    std::string watchTag = "Player";
    /// Cruising speed of the released vehicle; 0 keeps its own.
    float speed = 0.f;

    /// Prepares the trigger (the spawner calls it at start): checks the starting point
    /// against the scene's lane graph and forgets any earlier vehicle.
    void Initialize();
    /// Hands a vehicle to the trigger's scripted run.
    void SetCar(TrafficCarAI* car);
    /// Releases the vehicle now.
    void Fire();
    TrafficCarAI* car() const { return car_.get(); }
    bool fired() const { return fired_; }
    /// The starting point is a point of the scene's lane graph.
    bool valid() const { return valid_; }

    void Update() override;

private:
    Ref<TrafficCarAI> car_;
    bool fired_ = false;
    bool valid_ = false;
    double nextLookup_ = 0;
};

}  // namespace cr
