#include "platform/storage/StoredSettings.h"

#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/log/Debug.h"
#include "platform/storage/SettingsDatabase.h"

namespace cr {
namespace {
namespace fs = std::filesystem;
using storage::EntryMap;
using storage::SettingsDatabase;

constexpr const char* kFileName = "settings.db";

struct Store {
    std::mutex mutex;
    EntryMap values;
    /// Keys whose state on disk is behind `values` (written or deleted, not yet saved).
    std::set<std::string, std::less<>> dirty;
    /// A DeleteAll not yet saved.
    bool dirtyAll = false;
    SettingsDatabase db;
    bool open = false;
    std::string path;
    int busyTimeoutMs = 1000;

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
    if (open && (dirtyAll || !dirty.empty())) {
        std::vector<std::string> keys(dirty.begin(), dirty.end());
        std::string reason;
        db.Save(dirtyAll, keys, values, reason);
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
    if (!gForked.load(std::memory_order_relaxed) || !s.open) return;
    s.db.Abandon();
    s.open = false;
    s.path.clear();
    Debug::LogWarning("settings: the settings file belongs to the parent process; "
                      "this process keeps its changes in memory");
}

// Picks up what another process committed, keeping our own unsaved changes on top.
void Refresh(Store& s) {
    if (!s.open || s.dirtyAll || !s.db.ChangedElsewhere()) return;
    EntryMap fresh;
    int skipped = 0;
    std::string reason;
    if (!s.db.LoadAll(fresh, skipped, reason)) return;  // keep what we have; the next read retries
    for (const auto& key : s.dirty) {
        auto mine = s.values.find(key);
        if (mine != s.values.end())
            fresh.insert_or_assign(key, mine->second);
        else if (auto theirs = fresh.find(key); theirs != fresh.end())
            fresh.erase(theirs);
    }
    s.values = std::move(fresh);
}

void Save(Store& s, std::string_view what) {
    if (!s.open) {
        s.dirty.clear();
        s.dirtyAll = false;
        return;
    }
    std::vector<std::string> keys(s.dirty.begin(), s.dirty.end());
    std::string reason;
    if (s.db.Save(s.dirtyAll, keys, s.values, reason)) {
        s.dirty.clear();
        s.dirtyAll = false;
        return;
    }
    Debug::LogError("settings: could not save " + std::string(what) + " (" + OneLine(reason) +
                    "); kept in memory for this session");
}

void Write(std::string_view key, StoredSettings::Entry entry) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    entry.key = key;
    s.values.insert_or_assign(std::string(key), std::move(entry));
    s.dirty.emplace(key);
    Save(s, Quoted(key));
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
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Debug::LogError("settings: cannot create the data directory " + dataDir + " (" +
                        ec.message() + "); settings stay in memory for this session");
        return false;
    }
    std::string path = (fs::path(dataDir) / kFileName).string();
    std::string reason;
    int skipped = 0;
    auto status = s.db.Open(path, s.busyTimeoutMs, s.values, skipped, reason);
    if (status == SettingsDatabase::Status::Damaged) {
        std::string why;
        std::string moved = storage::MoveAside(path, why);
        if (moved.empty()) {
            Debug::LogError("settings: " + path + " is damaged (" + OneLine(reason) +
                            ") and cannot be moved aside (" + why +
                            "); settings stay in memory for this session");
            return false;
        }
        Debug::LogError("settings: " + path + " is damaged (" + OneLine(reason) +
                        "); moved it aside to " + moved + " and starting on defaults");
        status = s.db.Open(path, s.busyTimeoutMs, s.values, skipped, reason);
    }
    if (status != SettingsDatabase::Status::Ok) {
        Debug::LogError("settings: cannot open " + path + " (" + OneLine(reason) +
                        "); settings stay in memory for this session");
        return false;
    }
    if (skipped > 0)
        Debug::LogWarning("settings: ignored " + std::to_string(skipped) +
                          " unreadable entries in " + path);
    s.open = true;
    s.path = std::move(path);
    return true;
}

void CloseLocked(Store& s) {
    if (s.open && (s.dirtyAll || !s.dirty.empty())) {
        size_t unsaved = s.dirty.size() + (s.dirtyAll ? 1 : 0);
        Save(s, std::to_string(unsaved) + " changes on closing");
        if (s.dirtyAll || !s.dirty.empty())
            Debug::LogError("settings: " + std::to_string(unsaved) +
                            " changes were never saved and are lost");
    }
    s.db.Close();
    s.open = false;
    s.path.clear();
    s.values.clear();
    s.dirty.clear();
    s.dirtyAll = false;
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

void StoredSettings::Close() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    CloseLocked(s);
}

bool StoredSettings::IsOpen() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    return s.open;
}

std::string StoredSettings::Path() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    return s.path;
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

void StoredSettings::SetInt(std::string_view key, int value) {
    Entry e;
    e.type = Entry::Int;
    e.i = value;
    Write(key, std::move(e));
}

void StoredSettings::SetFloat(std::string_view key, float value) {
    Entry e;
    e.type = Entry::Float;
    e.f = value;
    Write(key, std::move(e));
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    Entry e;
    e.type = Entry::String;
    e.s = value;
    Write(key, std::move(e));
}

bool StoredSettings::HasKey(std::string_view key) {
    return Read(key, [](const Entry* e) { return e != nullptr; });
}

void StoredSettings::DeleteKey(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
    s.dirty.emplace(key);
    Save(s, "the removal of " + Quoted(key));
}

void StoredSettings::DeleteAll() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    DropIfForked(s);
    s.values.clear();
    s.dirty.clear();
    s.dirtyAll = true;
    Save(s, "the removal of every setting");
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

size_t StoredSettings::UnsavedCount() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.dirty.size() + (s.dirtyAll ? 1 : 0);
}

void StoredSettings::SetBusyTimeout(int milliseconds) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.busyTimeoutMs = std::clamp(milliseconds, 0, 60'000);
}

}  // namespace cr
