#pragma once
// Remote configuration: a few named values that tune the game without a new build.
//
// The "server" is a JSON file: the one given on the command line (`--remote-config FILE`, set
// with SetSource) or else the game's data/remote_config.json (SetDefaultSource). It holds one
// object of keys to strings, booleans or numbers:
//   {"DisableAllAds": false, "InGame_AdShowTime": "90", "modesetting": "0"}
// Like a phone's remote-config service it works in two stages:
//   FetchAsync          reads the file into the fetched set (nothing changes for the game yet);
//   FetchAndActivateAsync / Activate
//                       makes the fetched set the active one and keeps it on disk, so a value
//                       fetched during one launch is what GetValue returns from the next one.
// GetValue reads the active set (then the defaults); a missing key reads as empty text.
//
// Every operation answers through a callback on the frame loop, `latency` real seconds later
// (a later frame, never inside the call). A damaged or missing file, an unreachable network or
// too many fetches in a short time end the fetch as failed, with one "remoteconfig: ..." line;
// the active values stay as they were (the same failure again is not repeated). Values are only ever read as data: text longer than
// kMaxValueLength, nested objects, arrays and null are refused key by key.
//
// One per world (World::System<RemoteConfig>()); main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/World.h"

namespace cr {

/// Whether the device can run the configuration and analytics services at all.
enum class DependencyStatus { Available, Missing, Disabled, UpdateRequired, UnavailableOther };
std::string_view ToString(DependencyStatus s);

/// How an asynchronous call ended.
enum class TaskState { Completed, Faulted, Canceled };

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Error, Throttled };

/// Where a value came from.
enum class ValueSource { Static, Default, Remote };

/// One configuration value, always held as text (as the service sends it).
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;

    const std::string& StringValue() const { return text; }
    /// "true"/"false" in any case (also 1/0, yes/no, on/off, blanks around); empty text reads as
    /// false. Anything else is not a boolean: nullopt.
    std::optional<bool> BooleanValue() const;
    /// A finite decimal number filling the whole text (blanks around allowed), else nullopt.
    std::optional<double> DoubleValue() const;
    /// A whole number that fits an int (optional sign, digits, blanks around), else nullopt.
    std::optional<int> IntValue() const;
};

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    /// Wall-clock time of the last successful fetch, "YYYY-MM-DD hh:mm:ss UTC" ("" before).
    std::string fetchTime;
    /// While throttled: the wall-clock time fetches are accepted again.
    std::string throttledEndTime;
};

class RemoteConfig : public EngineSystem {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kMaxValueLength = 2048;
    /// More fetches than this within kThrottleWindow real seconds are refused (throttled).
    static constexpr int kMaxFetchesPerWindow = 5;
    static constexpr double kThrottleWindow = 60.0;

    // --- Process-wide settings (the app sets them at start-up) ---
    /// The file fetched from (the command line's `--remote-config`); "" = the default source.
    static void SetSource(std::string file);
    /// The game's own file (data/remote_config.json), used when no source is set.
    static void SetDefaultSource(std::string file);
    /// The file a fetch reads now.
    static std::string source();
    /// Folder where the activated values are kept between launches. "" (default) = the folder
    /// of the stored settings when they are on disk, else memory (kept for this process).
    static void SetStorageDir(std::string dir);
    /// What the dependency check reports (a device without the services: not Available).
    static void SetDependencyStatus(DependencyStatus status);

    explicit RemoteConfig(World& world);

    /// Real seconds every asynchronous call takes.
    float latency = 0.1f;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    /// Values GetValue falls back to when the active set lacks a key.
    void SetDefaults(Values defaults);
    /// Reads the source into the fetched set. `cacheAgeSeconds` 0 = always ask the source.
    void FetchAsync(double cacheAgeSeconds, std::function<void(TaskState)> done);
    /// Fetches, then activates; `done(true)` when freshly fetched values were made active.
    void FetchAndActivateAsync(std::function<void(bool activated)> done);
    /// Makes the fetched set active (and keeps it on disk). False when nothing new was fetched.
    bool Activate();

    ConfigValue GetValue(std::string_view key) const;
    const Values& active() const { return active_; }
    const FetchInfo& info() const { return info_; }
    /// Calls waiting for their answer.
    size_t pendingCount() const { return pending_.size(); }

    void FrameBegin() override;

private:
    struct Pending {
        double dueAt;
        std::function<void()> run;
    };
    void Later(std::function<void()> fn);
    /// Reads the source now; fills fetched_ and info_, true on success.
    bool FetchNow();

    World& world_;
    Values active_, defaults_, fetched_;
    bool fetchedFresh_ = false;
    FetchInfo info_;
    std::vector<double> fetchTimes_;  // real time of recent fetches, for throttling
    double lastSuccessAt_ = -1;       // real time of the last successful fetch
    std::string lastError_;           // the last failure line, not repeated while it holds
    std::vector<Pending> pending_;
};

}  // namespace cr
