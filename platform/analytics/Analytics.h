#pragma once
// The analytics sink: named events with optional parameters, appended as JSON lines to
// <dataDir>/analytics.jsonl and kept in a short in-memory tail for the console's
// `state analytics`. Nothing leaves the device. Thread-safe.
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
}  // namespace Analytics

}  // namespace cr
