#pragma once
// The mark on a car to be stolen in a stolen-car mission. The car's drive source sends
// "UpdateStolenCar" when the player has got in while a stolen-car mission runs: the car's
// minimap mark goes (the first time) and the running mission places its parking point (every
// time). A failed or abandoned mission takes the car away; a passed one leaves it to the player.
#include "platform/scene/Entity.h"

namespace cr {

class StolenCar : public Component {
public:
    /// The player has got into this car during a stolen-car mission.
    void UpdateStolenCar();
    /// Listener of the failure events: the car goes.
    void OnMissionEnded();

    void OnEnable() override;
    void OnDisable() override;
    void OnMessage(const Message& m) override;
};

}  // namespace cr
