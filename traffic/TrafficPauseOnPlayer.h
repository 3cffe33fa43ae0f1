#pragma once
// Stops a traffic vehicle and sounds its horn while the player (on foot, or in the car he
// drives, which is tagged "Player" too) stands in the vehicle's sensor trigger; it drives on
// when he leaves. Anything not tagged "Player" is ignored. While stopped the traffic AI counts
// as not enabled for the spawner.
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class TrafficCarAI;

class TrafficPauseOnPlayer : public Component {
public:
    /// The vehicle's traffic AI, taken on the first frame from the same entity (or, when the
    /// vehicle rides on a carrier entity that the lane AI moves, from that parent).
    Ref<TrafficCarAI> AiVehicle;
    /// Which horn set to sound.
    bool isBike = false;
    /// The player is on his way to this vehicle's door (set by its drive source): it stays
    /// stopped when he walks out of the sensor.
    bool held = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace cr
