/*
 * Saves the new launch count, then wires the rating prompt to analytics and gives it the count.
 */
#include "services/RatingManager.h"

#include <climits>

#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"
#include "services/AnalyticsManager.h"

namespace cr {

// Stored -3 and 0 both give 1, and 7 gives 8; adding 1 to INT_MAX would be undefined behaviour.
int RatingManager::NextLaunchCount(int stored) {
    if (stored < 0) return 1;
    return stored == INT_MAX ? INT_MAX : stored + 1;
}

void RatingManager::Start() {
    int count = NextLaunchCount(StoredSettings::GetInt("gameOpenCounter", 0));
    StoredSettings::SetInt("gameOpenCounter", count);
    rating::RatePrompt* prompt = rateGame.get();
    if (!prompt) {
        Debug::LogWarning("rating: RatingManager has no rating prompt; launch " + std::to_string(count) + " counted");
        return;
    }
    // Both callbacks are in place before the count is passed, so no answer it leads to goes
    // unreported.
    prompt->onRated = [](int stars) { AnalyticsManager::ReportRateApp(stars); };
    prompt->onChoice = [](rating::RateChoice c) { AnalyticsManager::ReportRateType(std::string(rating::ToString(c))); };
    prompt->SetLaunchCount(count);
}

}  // namespace cr
