/*
 * Brings remote ad settings into the live ad manager. Start checks the dependencies,
 * InitializeAndFetch starts the fetch, and ApplyValues comes last, testing each value before it
 * reaches the manager. Both asynchronous callbacks hold a Ref and do nothing once the component is
 * gone. SetStringValue and DebugLog stand apart from that path.
 */
#include "services/RemoteConfig_Script.h"

#include <algorithm>

#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "services/AdManager.h"
#include "services/RemoteFetch.h"

namespace cr {

RemoteConfig_Script* RemoteConfig_Script::Instance = nullptr;

namespace {
// A link the ad manager may offer as "more games": a store page or an http(s) page, plain ASCII
// with no blanks or quotes (it is data for a link opener, never a command).
bool IsStoreOrWebLink(const std::string& link) {
    static const char* kSchemes[] = {"https://", "http://", "market://"};
    bool scheme = std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const char* s) {
        std::string_view p(s);
        return link.size() > p.size() && std::equal(p.begin(), p.end(), link.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    });
    if (!scheme || link.size() > 2048) return false;
    // The range keeps codes 0x21 to 0x7e, which drops blanks, control characters and, through the
    // unsigned cast, every byte of a non-ASCII character.
    return std::all_of(link.begin(), link.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '"' && c != '\'' && c != '\\' && c != '<' && c != '>' && c != '`';
    });
}

constexpr double kMaxAdShowSeconds = 24 * 3600;
}  // namespace

void RemoteConfig_Script::Awake() { Instance = this; }

void RemoteConfig_Script::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void RemoteConfig_Script::Start() {
    Ref<RemoteConfig_Script> self(this);
    world().System<RemoteConfig>().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        RemoteConfig_Script* me = self.get();
        if (!me) return;
        me->dependencyStatus = status;
        if (status == DependencyStatus::Available) me->InitializeAndFetch();
        else Debug::LogError("Could not resolve all remote config dependencies: " + std::string(ToString(status)));
    });
}

void RemoteConfig_Script::InitializeAndFetch() {
    world().System<RemoteConfig>().SetDefaults({});
    Debug::LogError("RemoteConfig configured and ready!");
    isInitialized = true;
    Ref<RemoteConfig_Script> self(this);
    FetchRemoteValues(
        *this, [](const std::string& line) { Debug::LogError(line); },
        [self] {
            if (RemoteConfig_Script* me = self.get()) me->ApplyValues();
        });
}

void RemoteConfig_Script::ApplyValues() {
    AdManager* ads = AdManager::Instance;
    if (!ads) return;
    const RemoteConfig& config = world().System<RemoteConfig>();
    auto failed = [](const std::string& why) { Debug::LogError("exception===" + why); };

    ConfigValue disable = config.GetValue("DisableAllAds");
    // This tests whether the text parsed, not whether it is true: a parsed false still gets
    // assigned, and text that does not parse leaves the manager's flag as it was.
    if (auto on = disable.BooleanValue()) ads->DisableAllAds = *on;
    else failed("DisableAllAds: \"" + disable.text + "\" is not a boolean");

    ConfigValue showTime = config.GetValue("InGame_AdShowTime");
    auto seconds = showTime.DoubleValue();
    // The manager receives the text, not the number, so "45.5" arrives unchanged. Unparsed,
    // negative or above 86400 becomes "90"; exactly 0 and 86400 are accepted.
    ads->InGame_AdShowTime = seconds && *seconds >= 0 && *seconds <= kMaxAdShowSeconds ? showTime.text : "90";

    ConfigValue link = config.GetValue("_moreGameLink");
    // A manager that starts without a link stays without one; the remote value can only replace an
    // existing link.
    if (!ads->_moreGameLink.empty() && !link.text.empty()) {
        if (IsStoreOrWebLink(link.text)) ads->_moreGameLink = link.text;
        else failed("_moreGameLink: not an http(s) or store link; the link is kept");
    }
}

std::string RemoteConfig_Script::SetStringValue(const std::string& remoteValue, const std::string& def,
                                                const std::string& key) {
    if (remoteValue.empty() || key.empty()) return def;
    StoredSettings::SetString(key, remoteValue);
    return remoteValue;
}

void RemoteConfig_Script::DebugLog(const std::string& line) {
    Debug::Log(line);
    AppendToLog(logText, line, kMaxLogSize);
    scrollViewVector = {0, static_cast<float>(std::count(logText.begin(), logText.end(), '\n'))};
}

}  // namespace cr
