// Putting the store on its file: opening for writing, else for reading, else leaving it alone;
// salvaging a damaged file; mending rows whose checksum fails from the backup; saving what waits.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/log/Debug.h"
#include "platform/storage/SettingsBackup.h"
#include "platform/storage/Store.h"

namespace cr::storage {
namespace fs = std::filesystem;

namespace {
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
}  // namespace

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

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

void RefreshBackup(Store& s) {
    if (s.mode != Mode::ReadWrite || Unsaved(s) > 0) return;
    std::string reason;
    if (!storage::WriteBackup((fs::path(s.dir) / kBackupName).string(), s.values, reason))
        Debug::LogWarning("settings: cannot write the backup beside " + s.path + " (" + reason + ")");
}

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
            ++s.saves;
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
    // Short, and the why left to the log: the line sits between the minimap and the buttons on
    // the smallest screens. A read-only or unreadable file keeps the line it got when opened.
    if (s.mode == Mode::ReadWrite)
        s.notice = busy ? "Progress not saved yet (save file in use). Retrying."
                        : "Progress not saved yet. Retrying.";
    if (firstFailure && s.mode == Mode::ReadWrite)
        Debug::LogError("settings: could not save " + std::string(what) + " (" + reason +
                        "); kept in memory and saved again as soon as the file takes it");
    return false;
}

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
            s.notice = "Progress cannot be saved now. Retrying.";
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
    s.notice = "Progress cannot be loaded now. Retrying.";
    return false;
}

}  // namespace cr::storage
