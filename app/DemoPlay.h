#pragma once
// What the demo's tour and its missions share: the finger it presses with, the buttons that
// leave a ride or fire its rockets, and a few looks at the player's situation.
#include <string>

#include "platform/character/PlayerCommands.h"

namespace cr {

class Entity;

namespace demo {

inline constexpr int kTourFinger = 1002;  // apart from the window's fingers and the console's
inline constexpr const char* kLeaveButtons[] = {"ExitButton", "FlyExitButton"};
inline constexpr const char* kRocketButtons[] = {"RocketButton", "FireButton2", "CarControls/FireButton"};

inline bool OnFoot(const PlayerDescription& me) { return me.mode == "foot" && me.ride == "none"; }
/// The nearest vehicle one of the player's drive abilities could take, within `radius` (the
/// answer of a look at most 0.3 s of game time old).
Entity* NearestRide(Entity* player, float radius);
Entity* NearestRideNow(Entity* player, float radius);
/// One of the two is the other or holds it (a drive ability may name a vehicle's body).
bool SameVehicle(const Entity* a, const Entity* b);
/// The stick held at (x, y) (the keys' axes).
void HoldStick(float x, float y);

}  // namespace demo
}  // namespace cr
