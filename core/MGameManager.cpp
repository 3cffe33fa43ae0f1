/*
 * Keeps the shared state in a function-local static, so every caller works on the same object.
 */
#include "core/MGameManager.h"

namespace cr {

MGameManager& MGameManager::Instance() {
    static MGameManager state;
    return state;
}

void MGameManager::ResetMe() {
    MissionType.clear();
    stuntCapturePointCount = 0;
    totalPointsToCapture = 0;
    GangsterKilledCount = 0;
    TotalGangsterToKill = 0;
}

}  // namespace cr
