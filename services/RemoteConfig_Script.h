#pragma once
// Fetches the remote configuration on the first frame and applies the ad keys to the ad
// manager: "DisableAllAds" (skips the boot banner), "InGame_AdShowTime" and "_moreGameLink".
// Each key is applied in its own guarded step: a bad value writes "exception===" and its reason,
// and the next key is still applied.
#include <string>

#include "platform/math/Math.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/scene/Component.h"

namespace cr {

class RemoteConfig_Script : public Component {
public:
    static RemoteConfig_Script* Instance;
    std::string logText;
    static constexpr int kMaxLogSize = 16382;
    /// Scroll position of the log view; y = the log's line count keeps it at the end.
    Vec2 scrollViewVector;
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    bool isInitialized = false;
    bool disableLandscapeCP = false;
    bool disableNativeCP = false;

    /// When `remoteValue` is not empty: stores it under `key` and returns it; else `def`.
    std::string SetStringValue(const std::string& remoteValue, const std::string& def, const std::string& key);
    void DebugLog(const std::string& line);

    /// Applies the active values to the ad manager (skipped when there is none).
    void ApplyValues();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InitializeAndFetch();
};

}  // namespace cr
