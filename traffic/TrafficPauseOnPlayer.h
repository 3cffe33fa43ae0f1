#pragma once
// Stops a traffic vehicle and sounds its horn while the player (on foot, or in the car he
// drives, which is tagged "Player" too) stands in the vehicle's sensor trigger; it drives on
// when he leaves. Anything not tagged "Player" is ignored. While stopped the traffic AI counts
// as not enabled for the spawner.
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class TrafficCarAI;

class TrafficPauseOnPlayer : public Component {
public:
    /// The layers a traffic vehicle's sensor needs to hear: the player on foot (0) and the
    /// vehicle he is in (11). Its sensor excludes every other, so the traffic and the sensors
    /// round it, queued at every light, cost the physics no touching pair each step.
    static constexpr uint32_t kHeardLayers = (1u << 0) | (1u << 11);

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
