/*
 * Turns the rating prompt's answers into analytics events, each with one text parameter named
 * after the event.
 */
#include "services/AnalyticsManager.h"

#include "platform/analytics/Analytics.h"

namespace cr {

void AnalyticsManager::ReportRateApp(int stars) {
    Analytics::LogEvent("rate_app", {{"rate_app", std::to_string(stars)}});
}

void AnalyticsManager::ReportRateType(const std::string& type) {
    Analytics::LogEvent("rate_type", {{"rate_type", type}});
}

}  // namespace cr
