/*
 * Serves configuration values from three sets: the game's defaults, the last fetched values and
 * the active ones. A fetch only fills the fetched set; Activate copies it to the active set and
 * saves it, and GetValue reads active first, then defaults. The Async calls start no thread: Later
 * queues their work and FrameBegin runs it on a later call, so nothing completes unless FrameBegin
 * keeps being called. Source, storage directory and dependency status are shared by the whole
 * process, and the storage directory must be set before construction, which loads the saved
 * values.
 */
#include "platform/remoteconfig/RemoteConfig.h"

#include <ctime>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/log/Debug.h"
#include "platform/remoteconfig/ConfigFile.h"
#include "platform/storage/StoredSettings.h"

namespace cr {
namespace {
struct Settings {
    std::string source, defaultSource, storageDir;
    DependencyStatus dependencies = DependencyStatus::Available;
    // The activated values when they cannot be kept on disk: they last for the process.
    RemoteConfig::Values memoryActive;
};
// Created on first use, so the static setters work before a RemoteConfig exists.
Settings& S() {
    static Settings s;
    return s;
}

constexpr const char* kActiveFile = "remote_config.active.json";

// An explicit directory wins, then the folder of the open stored settings. An empty result means
// there is nowhere to save, and the values stay in memory.
std::string StorageFile() {
    std::string dir = S().storageDir;
    if (dir.empty() && StoredSettings::IsOpen() && !StoredSettings::Path().empty())
        dir = std::filesystem::path(StoredSettings::Path()).parent_path().string();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / kActiveFile).string();
}

std::string WallClock(double secondsFromNow = 0) {
    // The cast drops fractions: 59.9 seconds from now adds 59.
    std::time_t t = std::time(nullptr) + static_cast<std::time_t>(secondsFromNow);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}
}  // namespace

void RemoteConfig::SetSource(std::string file) { S().source = std::move(file); }
void RemoteConfig::SetDefaultSource(std::string file) { S().defaultSource = std::move(file); }
// SetSource overrides the default source, and setting it to an empty string brings the default
// back.
std::string RemoteConfig::source() { return S().source.empty() ? S().defaultSource : S().source; }
void RemoteConfig::SetStorageDir(std::string dir) { S().storageDir = std::move(dir); }
void RemoteConfig::SetDependencyStatus(DependencyStatus status) { S().dependencies = status; }

RemoteConfig::RemoteConfig(World& world) : world_(world) {
    std::string path = StorageFile();
    if (path.empty()) {
        // Without a file, a new instance picks up what an earlier one activated in this process.
        active_ = S().memoryActive;
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;  // nothing activated on this install yet
    std::string error;
    std::vector<std::string> skipped;
    auto text = remoteconfig::ReadSmallFile(path, kMaxFileBytes, error);
    // A file that cannot be read or parsed leaves active_ empty, so each lookup falls through to
    // the defaults.
    if (!text || !remoteconfig::ParseValues(*text, active_, error, skipped)) {
        active_.clear();
        Debug::LogError("remoteconfig: " + path + ": " + error + "; starting on the game's defaults");
    }
}

void RemoteConfig::Later(std::function<void()> fn) {
    // Only queues, so even with a latency of 0 the callback does not run inside the call that
    // asked for it.
    pending_.push_back({world_.clock().realtimeSinceStartup() + latency, std::move(fn)});
}

void RemoteConfig::FrameBegin() {
    if (pending_.empty()) return;
    double now = world_.clock().realtimeSinceStartup();
    // Callbacks may ask for more: those wait for a later frame.
    std::vector<Pending> due;
    // Due entries are moved out before any of them runs, because a callback that calls Later
    // appends to pending_ and could invalidate the iterator. They run in the order they were
    // queued; the small tolerance absorbs rounding in the times.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->dueAt <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.run();
}

void RemoteConfig::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Read now, so a later SetDependencyStatus does not change the answer to this request.
    DependencyStatus status = S().dependencies;
    Later([done = std::move(done), status] {
        if (done) done(status);
    });
}

void RemoteConfig::SetDefaults(Values defaults) { defaults_ = std::move(defaults); }

bool RemoteConfig::FetchNow() {
    double now = world_.clock().realtimeSinceStartup();
    auto fail = [this](FetchFailureReason why, const std::string& line) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = why;
        // Both of the game's fetchers meet the same broken file: say it once.
        if (!line.empty() && line != lastError_) Debug::LogError("remoteconfig: " + line);
        lastError_ = line;
        return false;
    };
    // A sliding window: times are appended in order, so the front is the oldest, and the throttle
    // ends when it drops out. If the window were 60 seconds, the front 100 and now 130, that would
    // be 30 seconds away.
    std::erase_if(fetchTimes_, [now](double t) { return now - t >= kThrottleWindow; });
    if (static_cast<int>(fetchTimes_.size()) >= kMaxFetchesPerWindow) {
        info_.throttledEndTime = WallClock(fetchTimes_.front() + kThrottleWindow - now);
        return fail(FetchFailureReason::Throttled, "");
    }
    // Counted before the network and file checks, so a failed attempt uses up a place too; a
    // throttled one does not.
    fetchTimes_.push_back(now);
    if (Application::internetReachability() == NetworkReachability::NotReachable)
        return fail(FetchFailureReason::Error, "the network is unreachable; keeping the active values");
    std::string path = source();
    if (path.empty()) return fail(FetchFailureReason::Error, "no configuration file is set; keeping the active values");
    std::string error;
    std::vector<std::string> skipped;
    Values values;
    auto text = remoteconfig::ReadSmallFile(path, kMaxFileBytes, error);
    // The order matters: text is dereferenced only once the read has succeeded, and error then
    // holds the message of whichever step failed. Parsing goes into a local map, so a failure
    // leaves fetched_ as it was.
    if (!text || !remoteconfig::ParseValues(*text, values, error, skipped))
        return fail(FetchFailureReason::Error, path + ": " + error + "; keeping the active values");
    if (!skipped.empty()) {
        std::string names;
        for (auto& s : skipped) names += (names.empty() ? "" : ", ") + s;
        Debug::LogWarning("remoteconfig: " + path + ": ignored " + names);
    }
    fetched_ = std::move(values);
    fetchedFresh_ = true;
    lastError_.clear();
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchFailureReason = FetchFailureReason::None;
    info_.fetchTime = WallClock();
    return true;
}

void RemoteConfig::FetchAsync(double cacheAgeSeconds, std::function<void(TaskState)> done) {
    info_.lastFetchStatus = LastFetchStatus::Pending;
    double requested = world_.clock().realtimeSinceStartup();
    Later([this, done = std::move(done), cacheAgeSeconds, requested] {
        // Age is measured from the request, not from this run. If two requests are made at 10.0
        // and the first succeeds at 10.5, the second sees an age of -0.5 and reuses that result. A
        // cache age of 0 goes to FetchNow each time, and a negative lastSuccessAt_ means no
        // success yet.
        bool fresh = cacheAgeSeconds > 0 && lastSuccessAt_ >= 0 && requested - lastSuccessAt_ < cacheAgeSeconds;
        // The cached path skips FetchNow, so it has to replace the Pending status itself.
        bool ok = fresh ? (info_.lastFetchStatus = LastFetchStatus::Success, true) : FetchNow();
        if (ok && !fresh) lastSuccessAt_ = world_.clock().realtimeSinceStartup();
        if (done) done(ok ? TaskState::Completed : TaskState::Faulted);
    });
}

void RemoteConfig::FetchAndActivateAsync(std::function<void(bool)> done) {
    info_.lastFetchStatus = LastFetchStatus::Pending;
    Later([this, done = std::move(done)] {
        // No cache age applies here: the source is read again unless the throttle refuses. done
        // receives false for any failed fetch.
        bool ok = FetchNow();
        if (ok) lastSuccessAt_ = world_.clock().realtimeSinceStartup();
        bool activated = ok && Activate();
        if (done) done(activated);
    });
}

bool RemoteConfig::Activate() {
    if (!fetchedFresh_) return false;
    // Cleared so that a second Activate without a new fetch returns false and does not write the
    // file again.
    fetchedFresh_ = false;
    active_ = fetched_;
    S().memoryActive = active_;
    std::string path = StorageFile();
    std::string error;
    // A failed save only logs a warning: active_ is already replaced, so the result is still true.
    if (!path.empty() && !remoteconfig::WriteFileAtomically(path, remoteconfig::SerializeValues(active_), error))
        Debug::LogWarning("remoteconfig: " + error + "; the new values last for this launch only");
    return true;
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
    // A remote value wins even when its text is empty; the default is used only if the key is
    // absent from active_.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
    return {};
}

}  // namespace cr
