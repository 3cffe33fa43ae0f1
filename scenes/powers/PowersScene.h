#pragma once
// The super powers in the open world. For the OpenWorld scene, inside its build (before its
// first frame), once the gameplay controller and the HUD exist:
//   PowersScene powers = BuildPowers(w, *gc, &hud.canvas->node());
// The power buttons "Power0", "Power1", "Power2" go on the on-foot panel ("PlayerControls"
// under the canvas, or the canvas itself), with "CheatsButton" that opens the reward dialog
// "CheatsDialog" (buttons "CheatsDialog/Car", "/Bike", "/JetPack", "/Heli", "/Powers", "/Tank",
// "/CloseDialog").
#include <cstdint>

#include "platform/physics/Physics.h"

namespace cr {

class Entity;
class MGameController;
class MyCheatsSystem;
class Node;
class RewardedPowerHandler;
class World;

/// Layers the powers kill on: people (0), traffic and left vehicles (10), chasing police (16).
inline constexpr uint32_t kPowerTargetLayers =
    Physics::LayerBit(0) | Physics::LayerBit(10) | Physics::LayerBit(16);
/// The projectiles' own layer, in no mask above, so they never blow each other up.
inline constexpr int kPowerProjectileLayer = 24;

struct PowersOptions {
    /// Builds the reward dialog's cars, bikes and tank (off for scenes that need no drops).
    bool dropVehicles = true;
};

struct PowersScene {
    Entity* panel = nullptr;  // "Powers", carrying the handler
    RewardedPowerHandler* handler = nullptr;
    Entity* cheatsDialog = nullptr;
    MyCheatsSystem* cheats = nullptr;
    Entity* avatars[2] = {nullptr, nullptr};
};

/// Registers the effect and projectile templates (once per process).
void RegisterPowerTemplates();

/// The avatars, effect templates, launch points and power values of the controller, the power
/// panel and the reward dialog.
PowersScene BuildPowers(World& w, MGameController& gc, Node* hudCanvas, const PowersOptions& options = {});

}  // namespace cr
