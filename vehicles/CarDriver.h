#pragma once
// On the player's seated figure (the gameplay controller's CarDrive entity), which the car drive
// sources put in the driven car and show. Each time it is shown it opens the car's door and
// closes it again a second later; when it is hidden it plays its own exit animation.
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class Animator;

class CarDriver : public Component {
public:
    /// The figure's own animation controller (trigger "CarExit").
    Ref<Animator> anim;
    /// The car's door animation controller (trigger "OpenCloseDoor"): the one on the entity the
    /// figure is parented under, looked up on each activation.
    Ref<Animator> carAnim;

    void CloseDoor();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cr
