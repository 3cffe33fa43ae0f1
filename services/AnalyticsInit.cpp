#include "services/AnalyticsInit.h"

#include "platform/analytics/Analytics.h"

namespace cr {

bool AnalyticsInit::ready = false;
AnalyticsInit* AnalyticsInit::Instance = nullptr;

void AnalyticsInit::Awake() { Instance = this; }

void AnalyticsInit::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AnalyticsInit::LogEvent(const std::string& name) { Analytics::LogEvent(name); }

void AnalyticsInit::LogEvent(const std::string& name, const std::string& param, int value) {
    Analytics::LogEvent(name, {{param, std::to_string(value)}});
}

}  // namespace cr
