#pragma once
// What the console reads and pokes of the wanted level: `state police` and `cheat kills N`.
namespace cr {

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

/// Reports `n` civilians killed by the player, as `n` kills would (StartTimer n times).
/// Returns false, with one "police: ..." line, when there is no gameplay controller or `n` is
/// not between 1 and kMaxCheatKills.
bool CheatKills(int n);

/// More than this many kills at once is surely a typo (13 already gives five stars).
inline constexpr int kMaxCheatKills = 1000;

}  // namespace cr
