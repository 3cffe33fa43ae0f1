#include "platform/storage/SettingsDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace cr::storage {
namespace fs = std::filesystem;

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

SettingsDatabase::Status Classify(int rc, const std::string& path) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return SettingsDatabase::Status::Damaged;
        case SQLITE_CANTOPEN: {
            // A missing file is created; one that exists yet cannot be opened (a directory in
            // its place, say) is unusable.
            std::error_code ec;
            return fs::exists(path, ec) ? SettingsDatabase::Status::Damaged
                                        : SettingsDatabase::Status::Failed;
        }
        default:
            return SettingsDatabase::Status::Failed;
    }
}

void Finalize(sqlite3_stmt*& stmt) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
}

// The 16 bytes every SQLite database file starts with.
constexpr char kMagic[] = "SQLite format 3";
constexpr size_t kHeaderSize = 100;
// A data version no file has: the next change check reports a change, so a failed load is retried.
constexpr long long kReloadNeeded = -2;

bool LooksLikeDatabase(const std::string& path, std::string& reason) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!fs::exists(status)) return true;  // created afresh
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return false;
    }
    auto size = fs::file_size(path, ec);
    if (ec || size == 0) return true;  // an empty file is an empty database
    char header[sizeof kMagic] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(header, sizeof header);
    if (!in || size < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        reason = "not a database file";
        return false;
    }
    return true;
}
}  // namespace

SettingsDatabase::~SettingsDatabase() { Close(); }

int SettingsDatabase::CheckTableShape(std::string& reason) {
    sqlite3_stmt* probe = nullptr;
    int rc = sqlite3_prepare_v2(
        db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1,
        &probe, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(probe);
    bool exists = rc == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW) return rc;
    if (!exists) return SQLITE_OK;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings LIMIT 0", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc == SQLITE_ERROR) reason = "not a settings file (" + LastError() + ")";
    return rc;
}

std::string SettingsDatabase::LastError() const {
    return db_ ? sqlite3_errmsg(db_) : "out of memory";
}

bool SettingsDatabase::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SettingsDatabase::Status SettingsDatabase::Open(const std::string& path, int busyTimeoutMs,
                                                EntryMap& values, int& skipped,
                                                std::string& reason) {
    // Two copies of the game opening one fresh file at once can meet in a lock that SQLite
    // resolves by failing one of them at once rather than waiting: try again until the busy
    // timeout is spent.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    for (;;) {
        int rc = SQLITE_OK;
        Status status = TryOpen(path, busyTimeoutMs, rc, reason);
        if (status == Status::Ok && !LoadAll(values, skipped, reason)) {
            rc = sqlite3_errcode(db_);
            Close();
            status = Status::Failed;
        }
        bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (status != Status::Failed || !busy || std::chrono::steady_clock::now() >= deadline)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SettingsDatabase::Status SettingsDatabase::TryOpen(const std::string& path, int busyTimeoutMs,
                                                   int& rcOut, std::string& reason) {
    Close();
    auto fail = [&](int rc) {
        rcOut = rc;
        reason = LastError();
        Status status = Classify(rc, path);
        Close();
        return status;
    };
    // Judge the file before SQLite touches it: opening a file that is not a database makes SQLite
    // delete the -wal beside it, which we want to keep with the damaged file.
    if (!LooksLikeDatabase(path, reason)) return Status::Damaged;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, busyTimeoutMs);

    sqlite3_stmt* check = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr)) != SQLITE_OK)
        return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                              : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        reason = "integrity check: " + verdict;
        Close();
        return Status::Damaged;
    }
    if ((rc = CheckTableShape(reason)) != SQLITE_OK) {
        if (rc == SQLITE_ERROR) {
            // The file is a database, but its settings table is someone else's shape.
            Close();
            return Status::Damaged;
        }
        return fail(rc);
    }

    // The write-ahead log with a sync on every commit: a commit is on disk when it returns, and
    // a reader in another process never waits for our writer.
    if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);

    if ((rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&upsert_, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)"},
        {&erase_, "DELETE FROM settings WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM settings"},
        {&selectAll_, "SELECT key, type, value FROM settings"},
        {&dataVersion_, "PRAGMA data_version"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    lastDataVersion_ = -1;
    return Status::Ok;
}

void SettingsDatabase::Close() {
    for (auto* stmt : {&upsert_, &erase_, &eraseAll_, &selectAll_, &dataVersion_}) Finalize(*stmt);
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SettingsDatabase::Abandon() {
    upsert_ = erase_ = eraseAll_ = selectAll_ = dataVersion_ = nullptr;
    db_ = nullptr;
}

bool SettingsDatabase::LoadAll(EntryMap& out, int& skipped, std::string& reason) {
    out.clear();
    skipped = 0;
    ChangedElsewhere();  // what we read now is the baseline for the next change check
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        StoredSettings::Entry e;
        const void* key = sqlite3_column_blob(selectAll_, 0);
        e.key.assign(static_cast<const char*>(key ? key : ""), sqlite3_column_bytes(selectAll_, 0));
        int storage = sqlite3_column_type(selectAll_, 2);
        bool ok = false;
        switch (sqlite3_column_int64(selectAll_, 1)) {
            case StoredSettings::Entry::Int: {
                sqlite3_int64 v = sqlite3_column_int64(selectAll_, 2);
                ok = storage == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
                     v <= std::numeric_limits<int>::max();
                e.type = StoredSettings::Entry::Int;
                e.i = static_cast<int>(v);
                break;
            }
            case StoredSettings::Entry::Float:
                // SQLite stores a NaN as NULL.
                ok = storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL;
                e.type = StoredSettings::Entry::Float;
                e.f = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(sqlite3_column_double(selectAll_, 2));
                break;
            case StoredSettings::Entry::String: {
                ok = storage == SQLITE_TEXT || storage == SQLITE_BLOB;
                const void* s = sqlite3_column_blob(selectAll_, 2);
                e.type = StoredSettings::Entry::String;
                e.s.assign(static_cast<const char*>(s ? s : ""), sqlite3_column_bytes(selectAll_, 2));
                break;
            }
            default:
                break;
        }
        if (!ok) {
            ++skipped;
            continue;
        }
        std::string k = e.key;
        out.insert_or_assign(std::move(k), std::move(e));
    }
    sqlite3_reset(selectAll_);
    if (rc != SQLITE_DONE) {
        reason = LastError();
        lastDataVersion_ = kReloadNeeded;
        out.clear();
        return false;
    }
    return true;
}

bool SettingsDatabase::ChangedElsewhere() {
    if (!db_) return false;
    long long version = lastDataVersion_;
    if (sqlite3_step(dataVersion_) == SQLITE_ROW) version = sqlite3_column_int64(dataVersion_, 0);
    sqlite3_reset(dataVersion_);
    bool changed = lastDataVersion_ != -1 && version != lastDataVersion_;
    lastDataVersion_ = version;
    return changed;
}

bool SettingsDatabase::Save(bool deleteAll, const std::vector<std::string>& keys,
                            const EntryMap& values, std::string& reason) {
    if (!db_) {
        reason = "the settings file is closed";
        return false;
    }
    // IMMEDIATE takes the write lock up front, waiting up to the busy timeout for another
    // process; a deferred transaction could fail on its first write without waiting.
    if (!Exec("BEGIN IMMEDIATE")) {
        reason = LastError();
        return false;
    }
    auto run = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };
    bool ok = !deleteAll || run(eraseAll_);
    for (size_t k = 0; ok && k < keys.size(); ++k) {
        const std::string& key = keys[k];
        auto it = values.find(key);
        if (it == values.end()) {
            sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = run(erase_);
            continue;
        }
        const StoredSettings::Entry& e = it->second;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, e.type);
        switch (e.type) {
            case StoredSettings::Entry::Int: sqlite3_bind_int64(upsert_, 3, e.i); break;
            case StoredSettings::Entry::Float: sqlite3_bind_double(upsert_, 3, e.f); break;
            case StoredSettings::Entry::String:
                sqlite3_bind_text(upsert_, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
        }
        ok = run(upsert_);
    }
    if (ok && Exec("COMMIT")) return true;
    reason = LastError();
    Exec("ROLLBACK");
    return false;
}

std::string MoveAside(const std::string& path, std::string& reason) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".damaged-" + stamp;
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);

    fs::rename(path, target, ec);
    if (ec) {
        reason = ec.message();
        return "";
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + suffix, ec);
        // A log left beside a fresh file would be replayed into it: it must go either way.
        if (ec) fs::remove(from, ec);
        if (ec) {
            reason = "cannot remove " + from + ": " + ec.message();
            return "";
        }
    }
    return fs::path(target).filename().string();
}

}  // namespace cr::storage
