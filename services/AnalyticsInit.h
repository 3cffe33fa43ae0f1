#pragma once
// Start-up of analytics and the entry point gameplay code sends its named events through.
// On its first frame it also fetches the remote configuration and applies the mode and weapon
// keys and the "newUser" rule (1 = first seen before the settings marker existed, 0 = marker
// present; written only while absent).
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

class RemoteConfig;

class AnalyticsInit : public Component {
public:
    static bool ready;
    /// The configuration service, kept once its dependencies are available.
    RemoteConfig* app = nullptr;
    static AnalyticsInit* Instance;
    std::string logText;
    static constexpr int kMaxLogSize = 16382;
    Vec2 scrollViewVector;

    /// Sends a named event without parameters.
    void LogEvent(const std::string& name);
    /// Sends a named event with one integer parameter.
    void LogEvent(const std::string& name, const std::string& param, int value);

    /// Prints the line and keeps it in logText (whole lines dropped from the front past
    /// kMaxLogSize characters).
    void DebugLog(const std::string& line);
    /// Applies "modesetting", "weaponsetting" and the "newUser" rule from the active values.
    void ApplyValues();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace cr
