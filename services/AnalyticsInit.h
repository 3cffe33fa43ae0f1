#pragma once
// Start-up of analytics and the entry point gameplay code sends its named events through.
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

class AnalyticsInit : public Component {
public:
    static bool ready;
    static AnalyticsInit* Instance;
    std::string logText;
    static constexpr int kMaxLogSize = 16382;
    Vec2 scrollViewVector;

    /// Sends a named event without parameters.
    void LogEvent(const std::string& name);
    /// Sends a named event with one integer parameter.
    void LogEvent(const std::string& name, const std::string& param, int value);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace cr
