#pragma once
// Reading and writing the configuration files of the remote-config service (private).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/remoteconfig/RemoteConfig.h"

namespace cr::remoteconfig {

/// The whole file, or nullopt with `error` set (missing, unreadable, larger than `maxBytes`).
std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes, std::string& error);

/// Parses one JSON object of keys to strings, booleans or numbers into text values. False with
/// `error` set when the text is not such an object at all; single keys whose values are
/// refused (nested, null, too long, key empty or too long) are left out and named in `skipped`.
bool ParseValues(std::string_view json, RemoteConfig::Values& out, std::string& error,
                 std::vector<std::string>& skipped);

/// The values as a JSON object of strings.
std::string SerializeValues(const RemoteConfig::Values& values);

/// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

}  // namespace cr::remoteconfig
