#pragma once
// Scene wiring of a walker: every damage its Health takes hurts it (PedestrianController::IAmHit);
// at its death it cries (a man's or a woman's cry from the audio manager), stops walking, and a
// few seconds later switches itself off so its spawner puts it back in the pool.
#include "platform/scene/Component.h"

namespace cr {

class PedestrianReactions : public Component {
public:
    bool male = true;
    /// Game seconds a dead walker lies before it leaves.
    float bodyStaysFor = 4.f;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Hurt();
    void Died();
};

}  // namespace cr
