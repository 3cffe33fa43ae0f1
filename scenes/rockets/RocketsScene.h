#pragma once
// The vehicle rockets in the open world. For the OpenWorld scene, inside its build, once the
// gameplay controller and the HUD exist:
//   BuildRockets(w, *gc, &hud.canvas->node());
// It fills the controller's rocket, launch-effect and hit-effect templates and pools, the hit
// sound and the lock-on marker ("EnemyIndicator" on the HUD, hidden). An armed vehicle then
// gets its launcher with AddRocketLauncher (flying craft, cars) or AddTankLauncher (tanks).
#include <cstdint>

#include "platform/physics/Physics.h"

namespace cr {

class Entity;
class FireRocket;
class FireTankRocket;
class MGameController;
class Node;
class World;

/// The rockets' own layer: they never hit each other nor the vehicle the player fires from.
inline constexpr int kRocketLayer = 25;
/// Layers a launcher locks on to: people (0), traffic and left vehicles (10), gang members and
/// chasing police (16).
inline constexpr uint32_t kRocketLockLayers = Physics::LayerBit(0) | Physics::LayerBit(10) | Physics::LayerBit(16);
/// Layers the cross-hair ray stops on: everything but the rockets, the player's vehicle (11)
/// and the UI (5).
inline constexpr uint32_t kRocketCrossHairLayers =
    Physics::kAllLayers & ~Physics::LayerBit(kRocketLayer) & ~Physics::LayerBit(11) & ~Physics::LayerBit(5);

/// Registers "RedRocket", "RedRocketHit" and "RedRocketMuzzle" (once per process).
void RegisterRocketTemplates();

/// Templates, pools, hit sound and lock-on marker of the controller. `hudCanvas` may be null
/// (the marker then is a plain hidden entity).
void BuildRockets(World& w, MGameController& gc, Node* hudCanvas = nullptr);

/// A cross-hair launcher on `vehicle`, switched off until the player drives it; the lock-on
/// looks along `aim` (a node of the vehicle facing forward). `drone` picks the flying camera.
FireRocket* AddRocketLauncher(Entity& vehicle, Node& aim, bool drone, Node* crossHair = nullptr);
/// A turret launcher on a tank, switched off until the player drives it.
FireTankRocket* AddTankLauncher(Entity& tank);

/// Arms a tank built with a tank drive source: a turret launcher aiming level from the turret
/// ("Turret", or the hull) that is on exactly while this tank is driven (its turret drive is
/// on), fired by the tank's fire buttons. Null, with a logged error, for a vehicle that is no
/// tank.
FireTankRocket* ArmTank(Entity& tank);

/// Arms a flying craft (or any vehicle without a turret) with a cross-hair launcher at
/// `firePoint`: on exactly while the player is in it (the vehicle is on the driven layer, 11),
/// fired by the "RocketButton" on the controller's flight controls (made there, hidden with
/// them, the first time a craft is armed).
FireRocket* ArmCraft(MGameController& gc, Entity& craft, Node& firePoint);

/// Arms `vehicle` the way the open world arms its own: ArmTank for a tank, ArmCraft at the
/// muzzle of a jet, helicopter or jetpack. Any other vehicle, or one armed already, is left as it
/// is. Returns whether the vehicle carries a launcher now.
bool ArmVehicle(MGameController& gc, Entity& vehicle);

}  // namespace cr
