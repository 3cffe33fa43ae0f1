#pragma once
// What the HUD tells the player about himself: the health bar under the minimap (with a red
// flash at the screen's edges on every hit, a wedge pointing to where the shot came from, a
// warning while health is low and a glow when it is refilled or he is revived), the aim reticle
// while he holds a gun on foot (it opens with each shot and marks each hit), and the sniper
// scope's view. The panels are named "HealthBar", "HitFlash", "HitDirection", "LowHealth",
// "Reticle" and "ScopeOverlay"; each is active only while it shows, so `state ui` lists what is
// on screen.
#include "platform/scene/Entity.h"

namespace cr {

class MGameController;

struct StatusHud {
    Entity* healthBar = nullptr;
    Entity* reticle = nullptr;
    Entity* scope = nullptr;
};

/// Builds the panels under the HUD canvas `canvas`; they follow the player the gameplay
/// controller names.
StatusHud BuildStatusHud(World& w, MGameController& gc, Node* canvas);

}  // namespace cr
