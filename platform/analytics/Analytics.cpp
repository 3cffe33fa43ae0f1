/*
 * Keeps named events in memory and, while an output path is set, appends each one as a JSON object
 * on its own line. LogEvent updates the tail of recent names and the totals first, then formats
 * the line, moves a full file aside and writes. The state sits in one process-wide Sink whose
 * mutex the public functions take, so helpers that run inside LogEvent must not lock it again.
 */
#include "platform/analytics/Analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/log/Debug.h"

namespace cr::Analytics {
namespace {
struct Sink {
    std::mutex m;
    std::string path;
    std::deque<std::string> recent;
    std::map<std::string, size_t, std::less<>> counts;
};
// Built on first use, so an event logged from another static's constructor still finds it ready.
Sink& S() {
    static Sink s;
    return s;
}
constexpr size_t kRecent = 200;
size_t gMaxFileBytes = kDefaultMaxFileBytes;

// A JSON number as it is written: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view v) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        return i > from;
    };
    if (i < v.size() && v[i] == '-') ++i;
    // A leading zero must stand alone: for "007" the scan stops at index 1 and the final length
    // test fails, so the value is written as a quoted string.
    if (i < v.size() && v[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < v.size() && v[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == v.size();
}

// UTC, to the millisecond: 2027-01-03T01:06:00.123Z.
std::string Timestamp() {
    using namespace std::chrono;
    // Seconds and milliseconds both come from this one reading, so they cannot disagree across a
    // second boundary.
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[80];  // room for any int the format could meet, so the compiler sees no cut
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return buf;
}

// Past the limit the file is moved to analytics.1.jsonl (the one there before goes), so at most
// twice the limit is ever kept.
void RotateIfFull(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A file that does not exist yet sets ec, which simply means there is nothing to move.
    if (ec || size < gMaxFileBytes) return;
    std::filesystem::path older(path);
    older.replace_extension(".1.jsonl");
    std::filesystem::rename(path, older, ec);
    if (ec) Debug::LogWarning("analytics: cannot move " + path + " aside (" + ec.message() + ")");
}

std::string Escape(std::string_view v) {
    std::string out;
    for (char c : v) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default:
                // Without the cast, bytes from 0x80 up would be negative where char is signed, and
                // UTF-8 text would turn into spaces.
                if (static_cast<unsigned char>(c) < 0x20) out += ' ';
                else out += c;
        }
    }
    return out;
}
}  // namespace

void SetOutputDir(const std::string& dir) {
    std::lock_guard lock(S().m);
    S().path = dir.empty() ? "" : (std::filesystem::path(dir) / "analytics.jsonl").string();
}

void LogEvent(std::string_view name, const Params& params) {
    auto& s = S();
    std::lock_guard lock(s.m);
    s.recent.emplace_back(name);
    if (s.recent.size() > kRecent) s.recent.pop_front();
    ++s.counts[std::string(name)];
    if (s.path.empty()) return;
    std::string line = "{\"time\":\"" + Timestamp() + "\",\"event\":\"" + Escape(name) + "\"";
    for (auto& [k, v] : params)
        line += ",\"" + Escape(k) + "\":" + (IsJsonNumber(v) ? v : "\"" + Escape(v) + "\"");
    line += "}\n";
    RotateIfFull(s.path);
    std::ofstream out(s.path, std::ios::app);
    if (!out) {
        Debug::LogWarning("analytics: cannot write " + s.path);
        // Dropping the path means a bad directory gives one warning instead of one per event.
        // Memory recording goes on, and SetOutputDir turns writing back on.
        s.path.clear();
        return;
    }
    out << line;
}

std::vector<std::string> Recent(size_t count) {
    std::lock_guard lock(S().m);
    auto& r = S().recent;
    size_t n = std::min(count, r.size());
    return {r.end() - static_cast<long>(n), r.end()};
}

size_t Count(std::string_view name) {
    std::lock_guard lock(S().m);
    // The map's std::less<> lets find take the string_view without building a string.
    auto it = S().counts.find(name);
    return it == S().counts.end() ? 0 : it->second;
}

void SetMaxFileBytes(size_t bytes) {
    std::lock_guard lock(S().m);
    gMaxFileBytes = bytes > 0 ? bytes : kDefaultMaxFileBytes;
}

// Resets the memory side alone; the output path and the lines already written stay.
void Clear() {
    std::lock_guard lock(S().m);
    S().recent.clear();
    S().counts.clear();
}

}  // namespace cr::Analytics
