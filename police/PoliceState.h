#pragma once
// What the console reads and pokes of the wanted level: `state police` and `cheat kills N`.
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace cr {

/// One police car in play, as the console's `state police` shows it.
struct PoliceCarInfo {
    std::string name;
    Vec3 position{};
    float speed = 0;        // units per second
    std::string state;      // "starting" (not chasing yet), "chasing", "stopped"
    std::string ai;         // the AI driver's state ("idle", "chasing", ...), "off" when switched off
    std::string target;     // entity name of what the AI driver heads for, empty when none
    float targetDistance = -1;  // 3D distance to that target, -1 when none
};

struct PoliceStateInfo {
    bool active = false;    // the chase runs (the police controller's entity is active)
    int stars = 0;          // wanted level while the chase runs, else 0
    int cars = 0;           // police cars counted alive (the gameplay controller's count)
    int killed = 0;         // civilians killed since the count was last cleared
    bool busting = false;   // a police car is busting the player
    float bustedFill = 0;   // the busted bar, 0..1
};

/// The current open world's police state; all zero when there is no gameplay controller.
PoliceStateInfo PoliceState();

/// The police cars of the current world still doing police work (MPoliceCar enabled), in the
/// world's order.
std::vector<PoliceCarInfo> PoliceCars();

/// Reports `n` civilians killed by the player, as `n` kills would (StartTimer n times).
/// Returns false, with one "police: ..." line, when there is no gameplay controller or `n` is
/// not between 1 and kMaxCheatKills.
bool CheatKills(int n);

/// More than this many kills at once is surely a typo (13 already gives five stars).
inline constexpr int kMaxCheatKills = 1000;

}  // namespace cr
