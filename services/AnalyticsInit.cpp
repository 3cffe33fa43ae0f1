/*
 * Publishes one component as the static Instance, waits for the configuration service's
 * dependencies, then fetches remote values and applies them. Start chains two callbacks, and each
 * looks its component up again through a Ref because it may be gone by then. ApplyValues only logs
 * the two numeric keys, but stores the newUser flag. The event calls go straight to Analytics and
 * do not wait for any of this.
 */
#include "services/AnalyticsInit.h"

#include <algorithm>

#include "platform/analytics/Analytics.h"
#include "platform/log/Debug.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "services/RemoteFetch.h"

namespace cr {

bool AnalyticsInit::ready = false;
AnalyticsInit* AnalyticsInit::Instance = nullptr;

void AnalyticsInit::Awake() { Instance = this; }

void AnalyticsInit::OnDestroy() {
    // Another instance may have taken the pointer in its own Awake; clearing it unconditionally
    // would lose that one.
    if (Instance == this) Instance = nullptr;
}

void AnalyticsInit::Start() {
    Ref<AnalyticsInit> self(this);
    RemoteConfig& service = world().System<RemoteConfig>();
    service.CheckAndFixDependenciesAsync([self, &service](DependencyStatus status) {
        AnalyticsInit* me = self.get();
        if (!me) return;
        if (status != DependencyStatus::Available) {
            Debug::LogError("Could not resolve all analytics dependencies: " + std::string(ToString(status)));
            return;
        }
        me->app = &service;
        Debug::LogError("Analytics services are ready");
        FetchRemoteValues(
            *me, [](const std::string& line) { Debug::LogError(line); },
            [self] {
                if (AnalyticsInit* m = self.get()) m->ApplyValues();
            });
    });
}

void AnalyticsInit::ApplyValues() {
    const RemoteConfig& config = world().System<RemoteConfig>();
    struct Key {
        const char* name;
        const char* line;
    };
    // The order matters, since a malformed value ends the whole method: with "abc" under
    // modesetting, weaponsetting is not read and newUser is not written. Zero or a negative number
    // only goes unlogged.
    for (Key key : {Key{"modesetting", "remote mode value Updated : "},
                    Key{"weaponsetting", "remote weaponsetting value Updated : "}}) {
        ConfigValue v = config.GetValue(key.name);
        if (v.text.empty()) continue;  // not configured (a first launch has nothing active yet)
        auto n = v.IntValue();
        if (!n) {
            // A value that is there but not a whole number leaves the first-seen flag for a
            // later launch.
            Debug::LogError(std::string("exception===") + key.name + ": \"" + v.text + "\" is not a whole number");
            return;
        }
        if (*n > 0) Debug::Log(key.line + std::to_string(*n));
    }
    if (StoredSettings::HasKey("newUser")) return;
    StoredSettings::SetInt("newUser", StoredSettings::HasKey("FirstTimeSettingLoad") ? 0 : 1);
}

void AnalyticsInit::DebugLog(const std::string& line) {
    Debug::Log(line);
    AppendToLog(logText, line, kMaxLogSize);
    // Each kept line ends in a newline, so three one-line entries give y = 3.
    scrollViewVector = {0, static_cast<float>(std::count(logText.begin(), logText.end(), '\n'))};
}

void AnalyticsInit::LogEvent(const std::string& name) { Analytics::LogEvent(name); }

void AnalyticsInit::LogEvent(const std::string& name, const std::string& param, int value) {
    Analytics::LogEvent(name, {{param, std::to_string(value)}});
}

}  // namespace cr
