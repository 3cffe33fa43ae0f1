/*
 * Routes log lines through one function, Write, which drops them while the log is off and
 * otherwise mirrors them, keeps them in a bounded tail and passes them to the sinks. One mutex
 * guards the tail, the sinks and the mirror flag; the two switches are atomics, read without it.
 * LogCapture is a sink with its own mutex: it registers on construction and unregisters on
 * destruction.
 */
#include "platform/log/Debug.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace cr {
namespace {
struct LogState {
    std::mutex mutex;
    std::deque<std::string> tail;
    std::map<int, Debug::Sink> sinks;
    int nextId = 1;
    bool mirror = false;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState s;
    return s;
}
std::atomic<bool> gEnabled{true};
std::atomic<bool> gRequested{false};
constexpr size_t kTailSize = 200;
}  // namespace

void Debug::Log(std::string_view m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(std::string_view m) { Write(LogLevel::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogLevel::Error, m); }

void Debug::Write(LogLevel level, std::string_view message) {
    // Tested before any string is built or lock taken, so a disabled log costs one atomic load.
    if (!gEnabled.load(std::memory_order_relaxed)) return;
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        std::string line = level == LogLevel::Error     ? "error: " + std::string(message)
                           : level == LogLevel::Warning ? "warning: " + std::string(message)
                                                        : std::string(message);
        if (s.mirror) {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        }
        s.tail.push_back(std::move(line));
        if (s.tail.size() > kTailSize) s.tail.pop_front();
        // Sinks are copied under the lock and called after it is released: a sink that calls back
        // into Debug would otherwise lock the same mutex twice. The map is ordered by id, so they
        // run in the order they were added.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks get the bare message and its level; the "error: " and "warning: " prefixes go to the
    // tail and the mirror.
    for (auto& sink : sinks) sink(level, message);
}

void Debug::SetEnabled(bool enabled) {
    // Someone at the console asked for the log: the game's own switch leaves it on.
    if (!enabled && gRequested.load()) return;
    gEnabled = enabled;
}

// Taking the request back does not switch the log off by itself; it lets the next
// SetEnabled(false) take effect.
void Debug::SetRequested(bool requested) {
    gRequested = requested;
    if (requested) gEnabled = true;
}
bool Debug::IsEnabled() { return gEnabled; }

void Debug::SetMirror(bool toStdout) {
    std::lock_guard lock(State().mutex);
    State().mirror = toStdout;
}

int Debug::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Debug::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

std::vector<std::string> Debug::Tail(size_t count) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Asking for 20 lines when 5 are held returns 5; without the limit the start iterator would
    // fall before the tail's beginning.
    size_t n = std::min(count, s.tail.size());
    return {s.tail.end() - static_cast<long>(n), s.tail.end()};
}

void Debug::ClearTail() {
    std::lock_guard lock(State().mutex);
    State().tail.clear();
}

namespace {
std::atomic<int> gCaptures{0};
}  // namespace

int LogCapture::Alive() { return gCaptures.load(); }

LogCapture::LogCapture() {
    ++gCaptures;
    id_ = Debug::AddSink([this](LogLevel, std::string_view m) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(m);
    });
}
std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}
void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}
LogCapture::~LogCapture() {
    Debug::RemoveSink(id_);
    --gCaptures;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
// Counts lines, not occurrences: a line holding `text` twice adds one, and an empty `text` matches
// every line.
size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace cr
