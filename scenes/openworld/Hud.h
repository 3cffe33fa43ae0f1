#pragma once
// The open world's HUD: the on-foot, driving and flight control panels, the radio, the busted
// bar, the mission clock and statement box, the dialogs, the gun icons and the fade image. The
// entity names are the ones scripts press and read (see the console's HUD names).
#include <vector>

#include "platform/scene/Entity.h"

namespace cr {

class MGameController;

struct OpenWorldHud {
    Entity* canvas = nullptr;
    Entity* playerControls = nullptr;  // "PlayerControls": the on-foot panel
    Entity* carControls = nullptr;     // "CarControls"
    Entity* droneControls = nullptr;   // "DroneControls"
    Entity* radio = nullptr;           // "Radio"
};

/// Builds the HUD under a new canvas and wires it into the gameplay controller's references.
OpenWorldHud BuildOpenWorldHud(World& w, MGameController& gc);

}  // namespace cr
