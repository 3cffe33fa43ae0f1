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
    // A vehicle touches the gate with more than one collider at once (its body and its
    // sensor box); the point counts only the first of them.
    bool collected_ = false;
};

}  // namespace cr
