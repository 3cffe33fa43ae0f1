#pragma once
// Private to the store: the SQLite file behind StoredSettings. One connection, prepared
// statements, every value bound as a parameter. Not thread-safe: StoredSettings holds the lock.
//
// Each row carries a checksum of its key, type and value, so a changed byte inside the file is
// caught where the database's own page checks see nothing (a coin count that reads as another
// number). Files written before rows had checksums get them on their first open for writing.
#include <map>
#include <string>
#include <vector>

#include "platform/storage/StoredSettings.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cr::storage {

using EntryMap = std::map<std::string, StoredSettings::Entry, std::less<>>;

/// What a load found besides the values it returned.
struct LoadReport {
    int skipped = 0;                   // rows that hold no value of their stated type
    std::vector<std::string> changed;  // keys whose value no longer matches its checksum
};

class SettingsDatabase {
public:
    enum class Status {
        Ok,
        Damaged,   // not a usable settings file: salvage what it holds, move it aside, start afresh
        Failed,    // the file may be fine but cannot be used so now (busy, disk full, read-only)
        NoAccess,  // the file may not be read (permissions): it is left exactly as it is
    };
    enum class Access { ReadWrite, ReadOnly };

    SettingsDatabase() = default;
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;
    ~SettingsDatabase();

    /// Opens the file (for writing: creating it, switching it to the write-ahead log with full
    /// sync and making sure the table exists), runs the quick integrity check and reads every
    /// entry into `values` (see LoadAll). `reason` says what went wrong.
    Status Open(const std::string& path, Access access, int busyTimeoutMs, EntryMap& values,
                LoadReport& report, std::string& reason);
    void Close();
    /// Drops the connection without touching the file (a forked child must not close its
    /// parent's connection: that would checkpoint and delete the parent's log).
    void Abandon();
    bool open() const { return db_ != nullptr; }

    /// Reads every entry; rows that are not whole are left out and listed in `report`. False
    /// (with `reason`) when the file cannot be read now.
    bool LoadAll(EntryMap& out, LoadReport& report, std::string& reason);
    /// True when another connection committed since the previous call.
    bool ChangedElsewhere();
    /// Writes the given keys (a key missing from `values` is deleted), after deleting every row
    /// when `deleteAll`, in one transaction, waiting at most `busyTimeoutMs` for another
    /// process's lock. False (with `reason`, and `busy` when the lock was the cause) when nothing
    /// was written.
    bool Save(bool deleteAll, const std::vector<std::string>& keys, const EntryMap& values,
              int busyTimeoutMs, std::string& reason, bool* busy = nullptr);

private:
    Status TryOpen(const std::string& path, Access access, int busyTimeoutMs, int& rc,
                   std::string& reason);
    Status OpenConnection(const std::string& path, Access access, bool immutable, int& rc,
                          std::string& reason);
    std::string LastError() const;
    /// SQLITE_OK when the settings table is missing or has our columns (`hasSum` tells whether
    /// rows carry checksums); SQLITE_ERROR (with `reason`) when it is someone else's table.
    int CheckTableShape(bool& exists, bool& hasSum, std::string& reason);
    /// Gives every row of a file from before checksums its checksum.
    bool AddChecksums(std::string& reason);
    bool Exec(const char* sql);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;
    long long lastDataVersion_ = -1;
};

/// Reads every row it still can from a damaged settings file (the rows before a bad page and,
/// reading backwards, those after it), keeping only rows whose checksum holds. Never writes.
EntryMap Salvage(const std::string& path);

/// Moves a damaged settings file and its -wal/-shm companions aside to
/// <path>.damaged-<yyyymmdd-hhmmss>[-n]. Returns the new file name (without directory), or ""
/// with `reason` when the file could not be moved.
std::string MoveAside(const std::string& path, std::string& reason);

}  // namespace cr::storage
