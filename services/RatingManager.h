#pragma once
// Counts launches ("gameOpenCounter") on its first frame and hands the count to the rating
// prompt, which decides whether to show itself. The prompt's answers go to AnalyticsManager.
#include "platform/rating/RatePrompt.h"
#include "platform/scene/Entity.h"

namespace cr {

class RatingManager : public Component {
public:
    Ref<rating::RatePrompt> rateGame;

    /// The launch count after this launch: the stored count + 1 (a damaged negative count
    /// restarts at 1; the count stops at the largest int).
    static int NextLaunchCount(int stored);

    void Start() override;
};

}  // namespace cr
