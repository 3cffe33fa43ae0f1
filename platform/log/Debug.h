#pragma once
// The game's debug log. Lines go to standard error (when mirrored), to a ring of the last lines
// that the console's `state log` shows, and to any capture sinks (tests, the console overlay).
// Thread-safe: the traffic worker may log.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

enum class LogLevel { Info, Warning, Error };

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// The process-wide switch: when off, nothing is recorded at all (the boot scene turns
    /// the log off a few seconds after start).
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    /// The console asked for the log (`log on`): it is on, and stays on whatever the game's
    /// switch says, until the request is taken back (`log off`).
    static void SetRequested(bool requested);

    /// Mirror every line to standard output (the console's `log on`).
    static void SetMirror(bool toStdout);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    /// Adds a sink; returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    /// The last `count` lines recorded (oldest first).
    static std::vector<std::string> Tail(size_t count = 20);
    static void ClearTail();
};

/// Collects every line logged while it lives; tests use it to check the game's own lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> Lines() const;
    /// Captures alive now: a test that captures the log reads its own error lines.
    static int Alive();
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();

private:
    int id_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace cr
