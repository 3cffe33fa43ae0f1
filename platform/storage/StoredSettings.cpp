/*
 * Keeps one in-memory store of typed settings for the process and mirrors it to a database file.
 * Public calls lock the store's mutex before touching it. Reads by key first take in what another
 * process committed, then answer from the map. Writes change the map, mark the key dirty and try
 * to save at once without waiting; what fails stays dirty until a later write, Pump() or the
 * closing save gets it through. After a fork, the child lets go of the inherited connection and
 * carries on in memory until it calls Open itself.
 */
#include "platform/storage/StoredSettings.h"

#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/log/Debug.h"
#include "platform/storage/SettingsDatabase.h"
#include "platform/storage/Store.h"

namespace cr {
namespace {
namespace fs = std::filesystem;
using storage::EntryMap;
using storage::LoadReport;
using storage::SettingsDatabase;
using storage::Clock;
using storage::Mode;
using storage::Store;
using storage::kFileName;
using storage::kRetryEvery;
using storage::kWriteWaitMs;
using storage::OpenFile;
using storage::Quoted;
using storage::RefreshBackup;
using storage::SaveLocked;
using storage::Unsaved;

// Set in a forked child: the connection it inherited belongs to the parent.
std::atomic<bool> gForked{false};
// Fork handlers cannot be unregistered, so repeated Opens must not add one each time.
std::once_flag gForkHandler;
}  // namespace

storage::Store::~Store() {
    // A forked child must leave its parent's connection alone: closing it would checkpoint and
    // delete the parent's log.
    if (gForked.load(std::memory_order_relaxed)) {
        db.Abandon();
        return;
    }
    // Last chance for changes a busy file refused. No logging: the log may be gone already.
    if (mode == Mode::ReadWrite && (dirtyAll || !dirty.empty())) {
        // Matters when the program ends without Close: CloseLocked leaves nothing dirty and the
        // mode at Memory, so a closed store skips this. It may wait the full busy timeout, as no
        // later retry exists.
        std::vector<std::string> keys(dirty.begin(), dirty.end());
        std::string reason;
        db.Save(dirtyAll, keys, values, busyTimeoutMs, reason);
    }
}

namespace {
Store& S() {
    static Store store;
    return store;
}

// Every function below runs with the store's lock held.

void DropIfForked(Store& s) {
    if (!gForked.load(std::memory_order_relaxed) || !s.db.open()) return;
    s.db.Abandon();
    s.mode = Mode::Memory;
    // With attached false, SaveLocked clears the dirty marks and reports success, so the child's
    // writes succeed in memory. The values read before the fork stay available.
    s.attached = false;
    s.path.clear();
    Debug::LogWarning("settings: the settings file belongs to the parent process; "
                      "this process keeps its changes in memory");
}


// Picks up what another process committed, keeping our own unsaved changes on top.
void Refresh(Store& s) {
    // A pending DeleteAll must stop the reload, or the rows it is about to remove would come back
    // into memory. It is tested before ChangedElsewhere, whose answer is used up by asking, so the
    // other process's commit is still noticed once the delete is saved.
    if (!s.db.open() || s.dirtyAll || !s.db.ChangedElsewhere()) return;
    EntryMap fresh;
    LoadReport report;
    std::string reason;
    if (!s.db.LoadAll(fresh, report, reason)) return;  // keep what we have; the next read retries
    // A dirty key with a value is our unsaved write; one without is our unsaved deletion. If the
    // file now says a=5, b=2 and we hold a=7 unsaved and b deleted unsaved, the result is a=7 and
    // no b.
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


// Returns true only when nothing at all is left to save, so false can also stem from an earlier
// change still waiting. The new value is readable from memory either way.
bool Write(std::string_view key, StoredSettings::Entry entry) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    entry.key = key;
    s.values.insert_or_assign(std::string(key), std::move(entry));
    s.dirty.emplace(key);
    return SaveLocked(s, kWriteWaitMs, Quoted(key));
}

// Passes fn the entry, or null when the key is absent. The pointer holds only under the lock, so
// fn must return a copy and must not call back into the store, whose mutex is not recursive.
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
    // Must be set before OpenFile: the SaveLocked call inside it would otherwise take the store
    // for memory-only and discard the dirty marks.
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
        // Counted before the reopening below, which may already save the changes itself.
        size_t unsaved = Unsaved(s);
        if (s.mode != Mode::ReadWrite) OpenFile(s, false);
        SaveLocked(s, s.busyTimeoutMs, std::to_string(unsaved) + " changes on closing");
        if (Unsaved(s) > 0) {
            saved = false;
            Debug::LogError("settings: " + std::to_string(Unsaved(s)) +
                            " changes were never saved and are lost");
        }
    }
    // Has to come before the resets: the backup is written only in ReadWrite mode with nothing
    // unsaved, and needs the directory and values cleared below.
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

// True means the file is open for writing. False can still leave readable values, as when the file
// opened read-only.
bool StoredSettings::Open(const std::string& dataDir) {
    std::call_once(gForkHandler, [] {
        pthread_atfork(nullptr, nullptr, [] { gForked.store(true, std::memory_order_relaxed); });
    });
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // The order matters in a forked child: the inherited connection is abandoned while the flag is
    // still set, so CloseLocked cannot close it. Only then is the flag cleared, as the connection
    // opened next is the child's own.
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
    // A relative XDG_DATA_HOME is ignored; /data gives /data/cityrush.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "cityrush").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        char buffer[4096];
        // getpwuid_r returns 0 even when the user has no entry, hence the test of found. pw_dir
        // points into buffer, so it is copied before the buffer goes.
        if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && pw.pw_dir)
            home = pw.pw_dir;
    }
    if (home.empty()) {
        std::error_code ec;
        home = fs::current_path(ec).string();
    }
    return (fs::path(home) / ".local" / "share" / "cityrush").string();
}

// A value of another type counts as absent: a stored float gives def and is not converted.
int StoredSettings::GetInt(std::string_view key, int def) {
    return Read(key, [&](const Entry* e) { return e && e->type == Entry::Int ? e->i : def; });
}

float StoredSettings::GetFloat(std::string_view key, float def) {
    return Read(key, [&](const Entry* e) {
        if (!e) return def;
        if (e->type == Entry::Float) return e->f;
        // Large integers round: 16777217 comes back as 16777216.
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
    // Marked even when memory lacks the key, since the file may hold a row this process has not
    // read.
    s.dirty.emplace(key);
    return SaveLocked(s, kWriteWaitMs, "the removal of " + Quoted(key));
}

bool StoredSettings::DeleteAll() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    s.values.clear();
    // Earlier pending changes are covered by the delete. Later writes become dirty again and are
    // saved after it in the same transaction, so a failed DeleteAll followed by one failed write
    // counts as 2 unsaved.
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
    // An attached store not in ReadWrite mode goes on even with nothing unsaved, so that the file
    // is picked up once it can be used.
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

uint64_t StoredSettings::SaveCount() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.saves;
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
    // Clamped to between 0 and one minute: -5 becomes 0 and 90000 becomes 60000. It governs launch
    // and closing, not ordinary writes, and outlasts Close, so it can be set before Open.
    s.busyTimeoutMs = std::clamp(milliseconds, 0, 60'000);
}

}  // namespace cr
