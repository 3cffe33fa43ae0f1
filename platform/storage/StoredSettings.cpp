#include "platform/storage/StoredSettings.h"

#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/log/Debug.h"
#include "platform/storage/SettingsBackup.h"
#include "platform/storage/SettingsDatabase.h"

namespace cr {
namespace {
namespace fs = std::filesystem;
using storage::EntryMap;
using storage::LoadReport;
using storage::SettingsDatabase;

constexpr const char* kFileName = "settings.db";
constexpr const char* kBackupName = "settings.db.backup";
// A write during play never waits for another process's lock: the frame must go on.
constexpr int kWriteWaitMs = 0;
// How often Pump() tries again while something waits.
constexpr auto kRetryEvery = std::chrono::seconds(1);

using Mode = StoredSettings::Mode;
using Clock = std::chrono::steady_clock;

struct Store {
    std::mutex mutex;
    EntryMap values;
    /// Keys whose state on disk is behind `values` (written or deleted, not yet saved).
    std::set<std::string, std::less<>> dirty;
    /// A DeleteAll not yet saved.
    bool dirtyAll = false;
    SettingsDatabase db;
    Mode mode = Mode::Memory;
    /// Opened on a data directory (else the store is in memory by design).
    bool attached = false;
    /// What the file held was read this session; when not (it could not be read), a file that
    /// becomes readable wins over the changes made on defaults meanwhile.
    bool fileRead = false;
    std::string dir, path;
    int busyTimeoutMs = 1000;
    std::string lastError, notice;
    Clock::time_point nextRetry{};

    ~Store();
};

// Set in a forked child: the connection it inherited belongs to the parent.
std::atomic<bool> gForked{false};
std::once_flag gForkHandler;

Store::~Store() {
    // A forked child must leave its parent's connection alone: closing it would checkpoint and
    // delete the parent's log.
    if (gForked.load(std::memory_order_relaxed)) {
        db.Abandon();
        return;
    }
    // Last chance for changes a busy file refused. No logging: the log may be gone already.
    if (mode == Mode::ReadWrite && (dirtyAll || !dirty.empty())) {
        std::vector<std::string> keys(dirty.begin(), dirty.end());
        std::string reason;
        db.Save(dirtyAll, keys, values, busyTimeoutMs, reason);
    }
}

Store& S() {
    static Store store;
    return store;
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// A key as it may appear in a log line: quoted, printable, bounded.
std::string Quoted(std::string_view key) {
    constexpr size_t kShown = 80;
    std::string text = "\"";
    for (unsigned char c : key.substr(0, kShown)) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        } else {
            text += static_cast<char>(c);
        }
    }
    text += key.size() > kShown ? "...\"" : "\"";
    return text;
}

// Every function below runs with the store's lock held.

void DropIfForked(Store& s) {
    if (!gForked.load(std::memory_order_relaxed) || !s.db.open()) return;
    s.db.Abandon();
    s.mode = Mode::Memory;
    s.attached = false;
    s.path.clear();
    Debug::LogWarning("settings: the settings file belongs to the parent process; "
                      "this process keeps its changes in memory");
}

size_t Unsaved(const Store& s) { return s.dirty.size() + (s.dirtyAll ? 1 : 0); }

// Picks up what another process committed, keeping our own unsaved changes on top.
void Refresh(Store& s) {
    if (!s.db.open() || s.dirtyAll || !s.db.ChangedElsewhere()) return;
    EntryMap fresh;
    LoadReport report;
    std::string reason;
    if (!s.db.LoadAll(fresh, report, reason)) return;  // keep what we have; the next read retries
    for (const auto& key : s.dirty) {
        auto mine = s.values.find(key);
        if (mine != s.values.end())
            fresh.insert_or_assign(key, mine->second);
        else if (auto theirs = fresh.find(key); theirs != fresh.end())
            fresh.erase(theirs);
    }
    // A row whose checksum fails keeps the value we had for it.
    for (const auto& key : report.changed)
        if (auto mine = s.values.find(key); mine != s.values.end()) fresh.insert_or_assign(key, mine->second);
    s.values = std::move(fresh);
}

void RefreshBackup(Store& s) {
    if (s.mode != Mode::ReadWrite || Unsaved(s) > 0) return;
    std::string reason;
    if (!storage::WriteBackup((fs::path(s.dir) / kBackupName).string(), s.values, reason))
        Debug::LogWarning("settings: cannot write the backup beside " + s.path + " (" + reason + ")");
}

// Saves what waits. Logs one line when saving starts failing, none while it goes on failing.
bool SaveLocked(Store& s, int waitMs, std::string_view what) {
    if (!s.attached) {  // in memory by design: nothing to save
        s.dirty.clear();
        s.dirtyAll = false;
        return true;
    }
    if (Unsaved(s) == 0) return true;
    std::string reason;
    bool busy = false;
    if (s.mode == Mode::ReadWrite) {
        std::vector<std::string> keys(s.dirty.begin(), s.dirty.end());
        if (s.db.Save(s.dirtyAll, keys, s.values, waitMs, reason, &busy)) {
            s.dirty.clear();
            s.dirtyAll = false;
            s.lastError.clear();
            s.notice.clear();
            return true;
        }
        reason = OneLine(reason);
    } else {
        reason = s.mode == Mode::ReadOnly ? "the settings file cannot be written now"
                                          : "the settings file cannot be read or written now";
    }
    const bool firstFailure = s.lastError.empty();
    s.lastError = reason;
    s.notice = busy ? "Progress not saved yet: the save file is in use. Retrying."
                    : "Progress not saved yet: " + reason + ". Retrying.";
    if (firstFailure && s.mode == Mode::ReadWrite)
        Debug::LogError("settings: could not save " + std::string(what) + " (" + reason +
                        "); kept in memory and saved again as soon as the file takes it");
    return false;
}

// Rows whose checksum failed: the backup's value where it has one, else the row goes. Returns
// the one log line's tail.
std::string MendChanged(Store& s, const std::vector<std::string>& changed,
                        const std::optional<EntryMap>& backup) {
    int restored = 0;
    for (const auto& key : changed) {
        const StoredSettings::Entry* good = nullptr;
        if (backup)
            if (auto it = backup->find(key); it != backup->end()) good = &it->second;
        if (good) {
            s.values.insert_or_assign(key, *good);
            ++restored;
        }
        s.dirty.emplace(key);
    }
    std::string keys;
    for (size_t n = 0; n < changed.size() && n < 5; ++n) keys += (n ? ", " : "") + Quoted(changed[n]);
    if (changed.size() > 5) keys += ", ...";
    return std::to_string(changed.size()) + " stored values no longer match their checksums (" +
           keys + "); took " + std::to_string(restored) + " from the backup and dropped the rest";
}

std::optional<EntryMap> LoadBackup(const Store& s) {
    std::string reason;
    return storage::ReadBackup((fs::path(s.dir) / kBackupName).string(), reason);
}

// The file cannot be used as it is: keep every row it still gives, move it aside, and start a
// fresh one from those rows with the backup filling in the rest.
bool RecoverDamaged(Store& s, const std::string& why) {
    std::string moveError;
    std::string moved = storage::MoveAside(s.path, moveError);
    if (moved.empty()) {
        Debug::LogError("settings: " + s.path + " is damaged (" + OneLine(why) +
                        ") and cannot be moved aside (" + moveError +
                        "); settings stay in memory for this session");
        return false;
    }
    EntryMap salvaged = storage::Salvage((fs::path(s.dir) / moved).string());
    std::optional<EntryMap> backup = LoadBackup(s);
    EntryMap merged = backup ? *backup : EntryMap{};
    const size_t fromFile = salvaged.size();
    size_t fromBackup = 0;
    for (const auto& [key, e] : merged)
        if (!salvaged.count(key)) ++fromBackup;
    for (auto& [key, e] : salvaged) merged.insert_or_assign(key, std::move(e));

    EntryMap fresh;
    LoadReport report;
    std::string reason;
    if (s.db.Open(s.path, SettingsDatabase::Access::ReadWrite, s.busyTimeoutMs, fresh, report,
                  reason) != SettingsDatabase::Status::Ok) {
        Debug::LogError("settings: " + s.path + " is damaged (" + OneLine(why) + "); moved it aside to " +
                        moved + " but cannot start a new one (" + OneLine(reason) +
                        "); settings stay in memory for this session");
        s.values = std::move(merged);
        return false;
    }
    s.values = std::move(merged);
    for (const auto& [key, e] : s.values) s.dirty.insert(key);
    s.mode = Mode::ReadWrite;
    s.fileRead = true;
    std::string kept = fromFile + fromBackup == 0
                           ? "starting on defaults"
                           : "kept " + std::to_string(fromFile) + " settings read from it and " +
                                 std::to_string(fromBackup) + " from the backup";
    Debug::LogError("settings: " + s.path + " is damaged (" + OneLine(why) + "); moved it aside to " +
                    moved + " and " + kept);
    SaveLocked(s, s.busyTimeoutMs, "the salvaged settings");
    return true;
}

// Opens the file for writing, else for reading, else leaves it alone. `launch`: the first open
// of the session (logs its own lines) rather than a retry from Pump().
bool OpenFile(Store& s, bool launch) {
    EntryMap loaded;
    LoadReport report;
    std::string reason;
    const int waitMs = launch ? s.busyTimeoutMs : kWriteWaitMs;
    auto status = s.db.Open(s.path, SettingsDatabase::Access::ReadWrite, waitMs, loaded, report, reason);
    if (status == SettingsDatabase::Status::Damaged) {
        if (!launch) return false;  // what was read at launch stays; the next launch deals with it
        s.values.clear();
        return RecoverDamaged(s, reason);
    }
    if (status == SettingsDatabase::Status::Ok) {
        const bool clean = report.changed.empty() && report.skipped == 0;
        if (!s.fileRead) {
            // Nothing of the file was known: it wins over what was changed on defaults, and only
            // keys it lacks keep the session's values.
            for (auto it = s.dirty.begin(); it != s.dirty.end();)
                if (loaded.count(*it)) {
                    it = s.dirty.erase(it);
                } else {
                    ++it;
                }
            for (const auto& key : s.dirty)
                if (auto mine = s.values.find(key); mine != s.values.end()) loaded.insert_or_assign(key, mine->second);
            s.dirtyAll = false;
        } else {
            for (const auto& key : s.dirty) {
                auto mine = s.values.find(key);
                if (mine != s.values.end())
                    loaded.insert_or_assign(key, mine->second);
                else
                    loaded.erase(key);
            }
            if (s.dirtyAll) {
                loaded.clear();
                for (const auto& key : s.dirty)
                    if (auto mine = s.values.find(key); mine != s.values.end()) loaded.insert_or_assign(key, mine->second);
            }
        }
        s.values = std::move(loaded);
        s.mode = Mode::ReadWrite;
        s.fileRead = true;
        if (!report.changed.empty()) Debug::LogError("settings: in " + s.path + ", " + MendChanged(s, report.changed, LoadBackup(s)));
        if (report.skipped > 0)
            Debug::LogWarning("settings: ignored " + std::to_string(report.skipped) +
                              " unreadable entries in " + s.path);
        const size_t waiting = Unsaved(s);
        if (!launch)
            Debug::Log("settings: " + s.path + " can be written again" +
                       (waiting ? "; saving " + std::to_string(waiting) + " waiting changes" : std::string()));
        SaveLocked(s, waitMs, std::to_string(waiting) + " waiting changes");
        if (Unsaved(s) == 0) {
            s.notice.clear();
            s.lastError.clear();
        }
        if (launch && clean) RefreshBackup(s);
        return true;
    }
    if (!launch) return false;

    // It cannot be written: read it as it is, and keep trying to write it.
    const std::string whyNotWritable = OneLine(reason);
    if (status == SettingsDatabase::Status::Failed) {
        status = s.db.Open(s.path, SettingsDatabase::Access::ReadOnly, waitMs, loaded, report, reason);
        if (status == SettingsDatabase::Status::Ok) {
            s.values = std::move(loaded);
            s.mode = Mode::ReadOnly;
            s.fileRead = true;
            if (!report.changed.empty())
                Debug::LogError("settings: in " + s.path + ", " + MendChanged(s, report.changed, LoadBackup(s)));
            Debug::LogError("settings: cannot write " + s.path + " (" + whyNotWritable +
                            "); reading it as it is and saving changes once it can be written");
            s.notice = "Progress cannot be saved right now (" + whyNotWritable + "). Retrying.";
            return false;
        }
        // Nothing there to read (a read-only folder without the file): defaults are the truth.
        std::error_code ec;
        s.fileRead = !fs::exists(s.path, ec);
    } else {
        s.fileRead = false;  // no access: the file holds the player's progress, unread
    }
    s.mode = Mode::Memory;
    Debug::LogError("settings: cannot open " + s.path + " (" + whyNotWritable +
                    "); the file is left as it is and settings stay in memory until it can be used");
    s.notice = "Progress cannot be loaded or saved right now (" + whyNotWritable + "). Retrying.";
    return false;
}

bool Write(std::string_view key, StoredSettings::Entry entry) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    entry.key = key;
    s.values.insert_or_assign(std::string(key), std::move(entry));
    s.dirty.emplace(key);
    return SaveLocked(s, kWriteWaitMs, Quoted(key));
}

template <class Fn>
auto Read(std::string_view key, Fn&& fn) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    Refresh(s);
    auto it = s.values.find(key);
    return fn(it == s.values.end() ? nullptr : &it->second);
}

bool OpenLocked(Store& s, const std::string& dataDir) {
    s.dir = dataDir;
    s.path = (fs::path(dataDir) / kFileName).string();
    s.attached = true;
    s.nextRetry = Clock::now() + kRetryEvery;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec)) {
        Debug::LogError("settings: cannot create the data directory " + dataDir + " (" +
                        (ec ? ec.message() : std::string("not a directory")) +
                        "); settings stay in memory for this session");
        s.attached = false;
        s.path.clear();
        return false;
    }
    return OpenFile(s, true);
}

bool CloseLocked(Store& s) {
    bool saved = true;
    if (s.attached && Unsaved(s) > 0) {
        size_t unsaved = Unsaved(s);
        if (s.mode != Mode::ReadWrite) OpenFile(s, false);
        SaveLocked(s, s.busyTimeoutMs, std::to_string(unsaved) + " changes on closing");
        if (Unsaved(s) > 0) {
            saved = false;
            Debug::LogError("settings: " + std::to_string(Unsaved(s)) +
                            " changes were never saved and are lost");
        }
    }
    RefreshBackup(s);
    s.db.Close();
    s.mode = Mode::Memory;
    s.attached = false;
    s.fileRead = false;
    s.dir.clear();
    s.path.clear();
    s.values.clear();
    s.dirty.clear();
    s.dirtyAll = false;
    s.lastError.clear();
    s.notice.clear();
    return saved;
}
}  // namespace

bool StoredSettings::Open(const std::string& dataDir) {
    std::call_once(gForkHandler, [] {
        pthread_atfork(nullptr, nullptr, [] { gForked.store(true, std::memory_order_relaxed); });
    });
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    CloseLocked(s);
    gForked.store(false, std::memory_order_relaxed);
    return OpenLocked(s, dataDir);
}

bool StoredSettings::Close() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    return CloseLocked(s);
}

bool StoredSettings::IsOpen() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    return s.db.open();
}

StoredSettings::Mode StoredSettings::CurrentMode() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    return s.mode;
}

std::string StoredSettings::Path() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    return s.db.open() ? s.path : std::string();
}

std::string StoredSettings::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "cityrush").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && pw.pw_dir)
            home = pw.pw_dir;
    }
    if (home.empty()) {
        std::error_code ec;
        home = fs::current_path(ec).string();
    }
    return (fs::path(home) / ".local" / "share" / "cityrush").string();
}

int StoredSettings::GetInt(std::string_view key, int def) {
    return Read(key, [&](const Entry* e) { return e && e->type == Entry::Int ? e->i : def; });
}

float StoredSettings::GetFloat(std::string_view key, float def) {
    return Read(key, [&](const Entry* e) {
        if (!e) return def;
        if (e->type == Entry::Float) return e->f;
        return e->type == Entry::Int ? static_cast<float>(e->i) : def;
    });
}

std::string StoredSettings::GetString(std::string_view key, std::string_view def) {
    return Read(key, [&](const Entry* e) {
        return e && e->type == Entry::String ? e->s : std::string(def);
    });
}

bool StoredSettings::SetInt(std::string_view key, int value) {
    Entry e;
    e.type = Entry::Int;
    e.i = value;
    return Write(key, std::move(e));
}

bool StoredSettings::SetFloat(std::string_view key, float value) {
    Entry e;
    e.type = Entry::Float;
    e.f = value;
    return Write(key, std::move(e));
}

bool StoredSettings::SetString(std::string_view key, std::string_view value) {
    Entry e;
    e.type = Entry::String;
    e.s = value;
    return Write(key, std::move(e));
}

bool StoredSettings::HasKey(std::string_view key) {
    return Read(key, [](const Entry* e) { return e != nullptr; });
}

bool StoredSettings::DeleteKey(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
    s.dirty.emplace(key);
    return SaveLocked(s, kWriteWaitMs, "the removal of " + Quoted(key));
}

bool StoredSettings::DeleteAll() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    s.values.clear();
    s.dirty.clear();
    s.dirtyAll = true;
    return SaveLocked(s, kWriteWaitMs, "the removal of every setting");
}

std::vector<StoredSettings::Entry> StoredSettings::All() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    Refresh(s);
    std::vector<Entry> all;
    all.reserve(s.values.size());
    for (const auto& [key, entry] : s.values) all.push_back(entry);
    return all;
}

void StoredSettings::Pump() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    if (!s.attached || (s.mode == Mode::ReadWrite && Unsaved(s) == 0)) return;
    const auto now = Clock::now();
    if (now < s.nextRetry) return;
    s.nextRetry = now + kRetryEvery;
    if (s.mode != Mode::ReadWrite) {
        OpenFile(s, false);
        return;
    }
    SaveLocked(s, kWriteWaitMs, std::to_string(Unsaved(s)) + " waiting changes");
}

size_t StoredSettings::UnsavedCount() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return Unsaved(s);
}

std::string StoredSettings::LastError() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.lastError;
}

std::string StoredSettings::Notice() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.notice;
}

void StoredSettings::SetBusyTimeout(int milliseconds) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.busyTimeoutMs = std::clamp(milliseconds, 0, 60'000);
}

}  // namespace cr
