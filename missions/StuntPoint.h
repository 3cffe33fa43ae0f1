#pragma once
// A capture point of the stunt mission: a gate the player drives, rides or flies through.
// Passing it in any vehicle plays the collect sound, counts it in the shared game state and
// removes it; the point that reaches the mission's count passes the mission. On foot nothing
// happens and the point stays. Running out of time removes every point still standing.
#include "platform/scene/Entity.h"

namespace cr {

class StuntPoint : public Component {
public:
    /// Listener of the out-of-time failure: the point removes itself.
    void OnMissionEnded();

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    // A vehicle may reach the gate with more than one collider in the same physics step (a
    // helicopter's hull and tail boom, a body and its sensor box); the gate counts once.
    bool collected_ = false;
};

}  // namespace cr
