#pragma once
// The rating prompt's analytics: "rate_app" with the stars given, "rate_type" with the choice.
#include <string>

#include "platform/scene/Component.h"

namespace cr {

class AnalyticsManager : public Component {
public:
    /// The player accepted a rating of `stars` (1..5).
    static void ReportRateApp(int stars);
    /// The player's choice in the prompt ("rate_later", "rated_closed", "rated_store",
    /// "rated_feedback").
    static void ReportRateType(const std::string& type);
};

}  // namespace cr
