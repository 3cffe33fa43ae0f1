#pragma once
// The analytics sink: named events with optional parameters, appended as JSON lines to
// <dataDir>/analytics.jsonl and kept in a short in-memory tail for the console's
// `state analytics`. Nothing leaves the device. Thread-safe.
//   {"time":"2027-01-03T01:06:00.123Z","event":"rate_app","rate_app":4}
// The time is UTC; a parameter that reads as a number is written as one. A file past the size
// limit is moved to analytics.1.jsonl (replacing the one there) and a new one begun.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cr {

namespace Analytics {
using Params = std::vector<std::pair<std::string, std::string>>;

/// Where events are written from now on ("" = memory only).
void SetOutputDir(const std::string& dir);
void LogEvent(std::string_view name, const Params& params = {});
/// The names of the last `count` events sent, oldest first.
std::vector<std::string> Recent(size_t count = 50);
/// How many events named `name` were sent since start (or Clear).
size_t Count(std::string_view name);
void Clear();
inline constexpr size_t kDefaultMaxFileBytes = 1 << 20;
/// Size at which the file is moved aside (0: the default, 1 MiB).
void SetMaxFileBytes(size_t bytes);
}  // namespace Analytics

}  // namespace cr
