#pragma once
// The game state that outlives scenes: the chosen character, the running mission's kind and
// counters, the reward the banner shows, and the gun the player starts with.
#include <string>

namespace cr {

class MGameManager {
public:
    /// The one game state of the process, created on first use.
    static MGameManager& Instance();

    int stuntCapturePointCount = 0;
    int totalPointsToCapture = 0;
    int GangsterKilledCount = 0;
    int TotalGangsterToKill = 0;
    std::string MissionType;
    int reward = 1000;
    int GunNumber = 4;
    std::string playerName = "Tommy";

    /// Clears the mission kind and the four counters; reward, gun and character stay.
    void ResetMe();
};

}  // namespace cr
