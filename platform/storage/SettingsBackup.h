#pragma once
// Private to the store: the checksum every stored row carries, and the last-known-good copy of
// the settings kept beside the file (settings.db.backup), written whenever the file is known to
// hold exactly what the game wrote: after a clean load and after a clean close.
//
// The backup is a file of our own, not a second database: one write of a few kilobytes through
// a temporary file, a sync and a rename, so it is either the old copy or the new one, never half.
// Layout (little-endian): "CRSETBK1", u32 count, then per entry u8 type, u32 key length, key,
// u32 value length, value (int: 8 bytes, float: 4 bytes of its bits, string: its bytes), and last
// a u64 checksum of every byte before it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/SettingsDatabase.h"

namespace cr::storage {

/// The checksum stored with a row: of its key, type and value (a NaN of any bits counts as one).
int64_t EntrySum(const StoredSettings::Entry& e);

std::string EncodeBackup(const EntryMap& values);
/// The entries of a backup file's bytes, or nothing (with `reason`) when they are not one whole.
std::optional<EntryMap> DecodeBackup(std::string_view bytes, std::string& reason);

/// Writes the backup atomically; false (with `reason`) when the disk refused it.
bool WriteBackup(const std::string& path, const EntryMap& values, std::string& reason);
/// Reads the backup; nothing when there is none or it is not whole (`reason` says which).
std::optional<EntryMap> ReadBackup(const std::string& path, std::string& reason);

}  // namespace cr::storage
