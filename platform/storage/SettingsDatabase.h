#pragma once
// Private to the store: the SQLite file behind StoredSettings. One connection, prepared
// statements, every value bound as a parameter. Not thread-safe: StoredSettings holds the lock.
#include <map>
#include <string>
#include <vector>

#include "platform/storage/StoredSettings.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cr::storage {

using EntryMap = std::map<std::string, StoredSettings::Entry, std::less<>>;

class SettingsDatabase {
public:
    enum class Status {
        Ok,
        Damaged,  // not a usable settings file: move it aside and start afresh
        Failed,   // the file may be fine but cannot be used now (busy, disk full, no permission)
    };

    SettingsDatabase() = default;
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;
    ~SettingsDatabase();

    /// Opens or creates the file, runs the quick integrity check, switches it to the write-ahead
    /// log with full sync, makes sure the table exists and reads every entry into `values` (see
    /// LoadAll). `reason` says what went wrong.
    Status Open(const std::string& path, int busyTimeoutMs, EntryMap& values, int& skipped,
                std::string& reason);
    void Close();
    /// Drops the connection without touching the file (a forked child must not close its
    /// parent's connection: that would checkpoint and delete the parent's log).
    void Abandon();

    /// Reads every entry. Rows that do not hold a value of their stated type are skipped and
    /// counted in `skipped`. False (with `reason`) when the file cannot be read now.
    bool LoadAll(EntryMap& out, int& skipped, std::string& reason);
    /// True when another connection committed since the previous call.
    bool ChangedElsewhere();

    /// One transaction: everything first when `deleteAll`, then the given keys are written
    /// (`values` holds them) or deleted (absent from `values`). Rolled back whole on failure.
    bool Save(bool deleteAll, const std::vector<std::string>& keys, const EntryMap& values,
              std::string& reason);

private:
    Status TryOpen(const std::string& path, int busyTimeoutMs, int& rc, std::string& reason);
    std::string LastError() const;
    /// SQLITE_OK when the settings table is missing or has our columns; SQLITE_ERROR (with
    /// `reason`) when it is someone else's table.
    int CheckTableShape(std::string& reason);
    bool Exec(const char* sql);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;
    long long lastDataVersion_ = -1;
};

/// Moves a damaged settings file and its -wal/-shm companions aside to
/// <path>.damaged-<yyyymmdd-hhmmss>[-n]. Returns the new file name (without directory), or ""
/// with `reason` when the file could not be moved.
std::string MoveAside(const std::string& path, std::string& reason);

}  // namespace cr::storage
