#include "platform/storage/SettingsDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/SettingsBackup.h"

namespace cr::storage {
namespace fs = std::filesystem;

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, sum INTEGER) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, type, value, sum FROM settings";
// A file from before checksums, opened only for reading.
constexpr const char* kSelectAllUnsummed = "SELECT key, type, value, NULL FROM settings";

SettingsDatabase::Status Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return SettingsDatabase::Status::Damaged;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return SettingsDatabase::Status::NoAccess;
        default:
            // Busy, full, read-only, cannot open (a -shm a read-only folder cannot hold): the
            // file itself was judged sound before SQLite opened it, and stays where it is.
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

enum class FileVerdict { Fine, Missing, NotOurs, NoAccess };

// Judges the file before SQLite touches it: opening a file that is not a database makes SQLite
// delete the -wal beside it, which we want to keep with the damaged file. A file we may not read
// is not damaged: it is somebody's permissions, and it stays where it is.
FileVerdict JudgeFile(const std::string& path, std::string& reason) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return FileVerdict::Missing;
    if (fs::is_symlink(status)) status = fs::status(path, ec);
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return FileVerdict::NotOurs;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return errno == EACCES || errno == EPERM ? FileVerdict::NoAccess : FileVerdict::NotOurs;
    }
    char header[sizeof kMagic] = {};
    ssize_t got = ::pread(fd, header, sizeof header, 0);
    struct stat st{};
    bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!statted || st.st_size == 0) return FileVerdict::Fine;  // an empty file is an empty database
    if (got != static_cast<ssize_t>(sizeof header) || static_cast<size_t>(st.st_size) < kHeaderSize ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        reason = "not a database file";
        return FileVerdict::NotOurs;
    }
    return FileVerdict::Fine;
}

// One row of `SELECT key, type, value, sum`: false when it holds no value of its type. `sumOk`
// tells whether its checksum matches (a row without one, from before checksums, passes).
bool DecodeRow(sqlite3_stmt* stmt, StoredSettings::Entry& e, bool& sumOk) {
    const void* key = sqlite3_column_blob(stmt, 0);
    e.key.assign(static_cast<const char*>(key ? key : ""), sqlite3_column_bytes(stmt, 0));
    int storage = sqlite3_column_type(stmt, 2);
    bool ok = false;
    switch (sqlite3_column_int64(stmt, 1)) {
        case StoredSettings::Entry::Int: {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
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
                                         : static_cast<float>(sqlite3_column_double(stmt, 2));
            break;
        case StoredSettings::Entry::String: {
            ok = storage == SQLITE_TEXT || storage == SQLITE_BLOB;
            const void* v = sqlite3_column_blob(stmt, 2);
            e.type = StoredSettings::Entry::String;
            e.s.assign(static_cast<const char*>(v ? v : ""), sqlite3_column_bytes(stmt, 2));
            break;
        }
        default:
            break;
    }
    sumOk = sqlite3_column_type(stmt, 3) == SQLITE_NULL || sqlite3_column_int64(stmt, 3) == EntrySum(e);
    return ok;
}
}  // namespace

SettingsDatabase::~SettingsDatabase() { Close(); }

int SettingsDatabase::CheckTableShape(bool& exists, bool& hasSum, std::string& reason) {
    sqlite3_stmt* probe = nullptr;
    int rc = sqlite3_prepare_v2(
        db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1,
        &probe, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(probe);
    exists = rc == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW) return rc;
    hasSum = false;
    if (!exists) return SQLITE_OK;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings LIMIT 0", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc == SQLITE_ERROR) reason = "not a settings file (" + LastError() + ")";
    if (rc != SQLITE_OK) return rc;
    hasSum = sqlite3_prepare_v2(db_, "SELECT sum FROM settings LIMIT 0", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    return SQLITE_OK;
}

bool SettingsDatabase::AddChecksums(std::string& reason) {
    // The rows of a file from before checksums are taken as they are, once, and summed.
    if (!Exec("BEGIN IMMEDIATE") || !Exec("ALTER TABLE settings ADD COLUMN sum INTEGER")) {
        reason = LastError();
        Exec("ROLLBACK");
        return false;
    }
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* update = nullptr;
    bool ok = sqlite3_prepare_v2(db_, kSelectAll, -1, &rows, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "UPDATE settings SET sum = ?2 WHERE key = ?1", -1, &update,
                                 nullptr) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        StoredSettings::Entry e;
        bool sumOk;
        if (!DecodeRow(rows, e, sumOk)) continue;  // skipped at every load, as before
        sqlite3_bind_blob(update, 1, sqlite3_column_blob(rows, 0), sqlite3_column_bytes(rows, 0), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, EntrySum(e));
        ok = sqlite3_step(update) == SQLITE_DONE;
        sqlite3_reset(update);
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(rows);
    sqlite3_finalize(update);
    if (ok && Exec("COMMIT")) return true;
    reason = LastError();
    Exec("ROLLBACK");
    return false;
}

std::string SettingsDatabase::LastError() const {
    return db_ ? sqlite3_errmsg(db_) : "out of memory";
}

bool SettingsDatabase::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SettingsDatabase::Status SettingsDatabase::Open(const std::string& path, Access access,
                                                int busyTimeoutMs, EntryMap& values,
                                                LoadReport& report, std::string& reason) {
    // Two copies of the game opening one fresh file at once can meet in a lock that SQLite
    // resolves by failing one of them at once rather than waiting: try again until the busy
    // timeout is spent.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    for (;;) {
        int rc = SQLITE_OK;
        Status status = TryOpen(path, access, busyTimeoutMs, rc, reason);
        if (status == Status::Ok && !LoadAll(values, report, reason)) {
            rc = sqlite3_errcode(db_);
            Close();
            status = Classify(rc);
        }
        bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (status != Status::Failed || !busy || std::chrono::steady_clock::now() >= deadline)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SettingsDatabase::Status SettingsDatabase::OpenConnection(const std::string& path, Access access,
                                                          bool immutable, int& rcOut,
                                                          std::string& reason) {
    Close();
    int flags = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                            : SQLITE_OPEN_READONLY;
    std::string name = path;
    if (immutable) {
        // A folder we may not write holds no -shm, and SQLite will not read a file in WAL mode
        // without one unless told the file cannot change. Percent-encode what a URI reserves.
        name = "file:";
        for (unsigned char c : path) {
            if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
                name += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                name += hex;
            }
        }
        name += "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    rcOut = rc;
    if (rc != SQLITE_OK) {
        reason = LastError();
        Close();
        return Classify(rc);
    }
    return Status::Ok;
}

SettingsDatabase::Status SettingsDatabase::TryOpen(const std::string& path, Access access,
                                                   int busyTimeoutMs, int& rcOut,
                                                   std::string& reason) {
    Close();
    auto fail = [&](int rc) {
        rcOut = rc;
        reason = LastError();
        Status status = Classify(rc);
        Close();
        return status;
    };
    switch (JudgeFile(path, reason)) {
        case FileVerdict::NotOurs: return Status::Damaged;
        case FileVerdict::NoAccess: return Status::NoAccess;
        case FileVerdict::Missing:
            if (access == Access::ReadOnly) {
                reason = "no such file";
                return Status::Failed;
            }
            break;
        case FileVerdict::Fine: break;
    }
    bool immutable = false;
    int rc = SQLITE_OK;
    sqlite3_stmt* check = nullptr;
    std::string verdict;
    for (;;) {
        Status opened = OpenConnection(path, access, immutable, rcOut, reason);
        if (opened != Status::Ok) return opened;
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        // SQLite quietly opens a file it may not write for reading only; writing it would then
        // fail at every commit.
        if (access == Access::ReadWrite && sqlite3_db_readonly(db_, "main") == 1) {
            reason = "the file is read-only";
            Close();
            return Status::Failed;
        }
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                      ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                      : "";
        sqlite3_finalize(check);
        check = nullptr;
        // Reading a file in WAL mode needs its -shm; a folder we may not write has none to give,
        // and a full disk no room for one.
        bool needsShm = (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY ||
                        (rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL;
        if (access == Access::ReadOnly && !immutable && needsShm) {
            immutable = true;
            continue;
        }
        break;
    }
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        reason = "integrity check: " + verdict;
        Close();
        return Status::Damaged;
    }
    bool exists = false, hasSum = false;
    if ((rc = CheckTableShape(exists, hasSum, reason)) != SQLITE_OK) {
        if (rc == SQLITE_ERROR) {
            // The file is a database, but its settings table is someone else's shape.
            Close();
            return Status::Damaged;
        }
        return fail(rc);
    }

    if (access == Access::ReadWrite) {
        // The write-ahead log with a sync on every commit: a commit is on disk when it returns,
        // and a reader in another process never waits for our writer.
        if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        if ((rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
        if (exists && !hasSum && !AddChecksums(reason)) {
            rcOut = sqlite3_errcode(db_);
            Status status = Classify(rcOut);
            Close();
            return status;
        }
        hasSum = true;
    }
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
        bool writes;
    } statements[] = {
        {&upsert_, "INSERT OR REPLACE INTO settings(key, type, value, sum) VALUES(?1, ?2, ?3, ?4)", true},
        {&erase_, "DELETE FROM settings WHERE key = ?1", true},
        {&eraseAll_, "DELETE FROM settings", true},
        {&selectAll_, hasSum ? kSelectAll : kSelectAllUnsummed, false},
        {&dataVersion_, "PRAGMA data_version", false},
    };
    for (auto& s : statements) {
        // A read-only connection to a file without the table (a fresh, empty one) reads nothing.
        if (access == Access::ReadOnly && (s.writes || (!exists && s.stmt == &selectAll_))) continue;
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

bool SettingsDatabase::LoadAll(EntryMap& out, LoadReport& report, std::string& reason) {
    out.clear();
    report = {};
    ChangedElsewhere();  // what we read now is the baseline for the next change check
    if (!selectAll_) return true;
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        StoredSettings::Entry e;
        bool sumOk = false;
        if (!DecodeRow(selectAll_, e, sumOk)) {
            ++report.skipped;
            continue;
        }
        if (!sumOk) {
            report.changed.push_back(e.key);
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
    if (!db_ || !dataVersion_) return false;
    long long version = lastDataVersion_;
    if (sqlite3_step(dataVersion_) == SQLITE_ROW) version = sqlite3_column_int64(dataVersion_, 0);
    sqlite3_reset(dataVersion_);
    bool changed = lastDataVersion_ != -1 && version != lastDataVersion_;
    lastDataVersion_ = version;
    return changed;
}

bool SettingsDatabase::Save(bool deleteAll, const std::vector<std::string>& keys,
                            const EntryMap& values, int busyTimeoutMs, std::string& reason,
                            bool* busy) {
    if (busy) *busy = false;
    if (!db_ || !upsert_) {
        reason = db_ ? "the settings file is open for reading only" : "the settings file is closed";
        return false;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // IMMEDIATE takes the write lock up front, waiting up to the busy timeout for another
    // process; a deferred transaction could fail on its first write without waiting.
    if (!Exec("BEGIN IMMEDIATE")) {
        reason = LastError();
        int rc = sqlite3_errcode(db_) & 0xff;
        if (busy) *busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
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
        sqlite3_bind_int64(upsert_, 4, EntrySum(e));
        ok = run(upsert_);
    }
    if (ok && Exec("COMMIT")) return true;
    reason = LastError();
    int rc = sqlite3_errcode(db_) & 0xff;
    if (busy) *busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    Exec("ROLLBACK");
    return false;
}

EntryMap Salvage(const std::string& path) {
    EntryMap out;
    std::string reason;
    if (JudgeFile(path, reason) != FileVerdict::Fine) return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return out;
    }
    // Forwards up to the first page that cannot be read, then backwards down to it: a bad page
    // costs the rows on it, not those behind it.
    for (const char* order : {"", " ORDER BY key DESC"}) {
        for (const char* columns : {"key, type, value, sum", "key, type, value, NULL"}) {
            sqlite3_stmt* rows = nullptr;
            std::string sql = std::string("SELECT ") + columns + " FROM settings" + order;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK) {
                sqlite3_finalize(rows);
                continue;  // a file from before checksums has no sum column
            }
            while (sqlite3_step(rows) == SQLITE_ROW) {
                StoredSettings::Entry e;
                bool sumOk = false;
                if (!DecodeRow(rows, e, sumOk) || !sumOk) continue;
                std::string k = e.key;
                out.insert_or_assign(std::move(k), std::move(e));
            }
            sqlite3_finalize(rows);
            break;
        }
    }
    sqlite3_close_v2(db);
    return out;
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
