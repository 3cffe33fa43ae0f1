#include "platform/analytics/Analytics.h"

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
Sink& S() {
    static Sink s;
    return s;
}
constexpr size_t kRecent = 200;

std::string Escape(std::string_view v) {
    std::string out;
    for (char c : v) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default:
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
    std::string line = "{\"event\":\"" + Escape(name) + "\"";
    for (auto& [k, v] : params) line += ",\"" + Escape(k) + "\":\"" + Escape(v) + "\"";
    line += "}\n";
    std::ofstream out(s.path, std::ios::app);
    if (!out) {
        Debug::LogWarning("analytics: cannot write " + s.path);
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
    auto it = S().counts.find(name);
    return it == S().counts.end() ? 0 : it->second;
}

void Clear() {
    std::lock_guard lock(S().m);
    S().recent.clear();
    S().counts.clear();
}

}  // namespace cr::Analytics
