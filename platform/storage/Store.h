#pragma once
// Private to the store: its state behind the lock, and the steps that put it on a file (open,
// reopen, salvage, save, backup) shared by StoredSettings.cpp and StoreOpen.cpp. Every function
// here runs with the store's lock held.
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/storage/SettingsDatabase.h"
#include "platform/storage/StoredSettings.h"

namespace cr::storage {

using Mode = StoredSettings::Mode;
using Clock = std::chrono::steady_clock;

constexpr const char* kFileName = "settings.db";
constexpr const char* kBackupName = "settings.db.backup";
// A write during play never waits for another process's lock: the frame must go on.
constexpr int kWriteWaitMs = 0;
// How often Pump() tries again while something waits.
constexpr auto kRetryEvery = std::chrono::seconds(1);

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
    /// Saves that reached the file, since the start (a browser copies the file out after each).
    uint64_t saves = 0;

    ~Store();
};

inline size_t Unsaved(const Store& s) { return s.dirty.size() + (s.dirtyAll ? 1 : 0); }
std::string OneLine(std::string text);
/// A key as it may appear in a log line: quoted, printable, bounded.
std::string Quoted(std::string_view key);

/// Saves what waits, waiting at most `waitMs` for another process's lock. Logs one line when
/// saving starts failing, none while it goes on failing. True when nothing waits any more.
bool SaveLocked(Store& s, int waitMs, std::string_view what);
/// Opens the file for writing, else for reading, else leaves it alone. `launch`: the first open
/// of the session (salvages a damaged file, logs its own lines) rather than a retry from Pump().
bool OpenFile(Store& s, bool launch);
/// Writes the backup when the file holds exactly what the store does.
void RefreshBackup(Store& s);

}  // namespace cr::storage
