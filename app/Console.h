#pragma once
// The console: one command language for the in-game overlay, `--exec FILE` and `-e "a; b"`.
// Commands are separated by newlines or ';', '#' starts a comment, double quotes group words.
// A command that needs frames to pass (`wait`, `frames`) asks the console to wait; the game's
// frame loop keeps stepping and the console resumes the script when the wait is over.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace cr {

/// State JSON keeps its keys in the order they are written.
using Json = nlohmann::ordered_json;

class Console {
public:
    using Args = std::vector<std::string>;
    /// Returns "" on success, else what was wrong (printed as "error: NAME: WHAT").
    using Handler = std::function<std::string(const Args& args)>;
    using StateFn = std::function<Json()>;

    explicit Console(std::ostream& out) : out_(out) {}

    void Register(std::string name, std::string usage, Handler handler);
    /// A section of `state`, printed under `section` in registration order.
    void RegisterState(std::string section, StateFn fn);
    Json State() const;
    /// `state SECTION`: an object holding that one key, or null for an unknown section.
    Json StateSection(std::string_view section) const;
    std::vector<std::string> StateSections() const;

    /// Splits a script into commands and queues them.
    void Enqueue(std::string_view script);
    /// Runs queued commands until one starts a wait or the queue is empty.
    void Pump();
    /// A frame of `unscaledDt` seconds went by.
    void FrameDone(double unscaledDt);
    bool Waiting() const { return waitFrames_ > 0 || waitSeconds_ > 1e-9; }
    bool Busy() const { return Waiting() || !queue_.empty(); }

    // For handlers.
    void WaitSeconds(double s) { waitSeconds_ = s; }
    void WaitFrames(long n) { waitFrames_ = n; }
    void Print(std::string_view line);
    /// A command that was typed right but failed (a value the disk refused): prints
    /// "error: COMMAND: WHAT" without the usage, and counts as an error like a bad command.
    void Fail(std::string_view command, std::string_view what);
    /// Runs one command line at once (no waiting): the overlay and tests.
    bool RunNow(std::string_view line);
    /// Runs one line like RunNow and returns what it printed (the in-game overlay). A `wait`
    /// or `frames` it asks for holds the queued script, as if typed into it.
    std::string RunCaptured(std::string_view line);

    /// With strict on, the first error stops the run (the app reads `failed()`).
    void SetStrict(bool strict) { strict_ = strict; }
    bool failed() const { return strict_ && errors_ > 0; }
    int errors() const { return errors_; }
    void SetOnError(std::function<void()> fn) { onError_ = std::move(fn); }

    std::vector<std::string> CommandNames() const;

    /// Exposed for tests: the commands of a script, each split into words.
    static std::vector<Args> Parse(std::string_view script);

private:
    struct Command {
        std::string usage;
        Handler handler;
    };
    bool Execute(const Args& args);

    std::ostream& out_;
    std::string* capture_ = nullptr;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<std::pair<std::string, StateFn>> state_;
    std::vector<Args> queue_;
    size_t next_ = 0;
    long waitFrames_ = 0;
    double waitSeconds_ = 0;
    bool strict_ = false;
    int errors_ = 0;
    std::function<void()> onError_;
};

/// Parses a number the way the console does (whole word, finite); false otherwise.
bool ParseDouble(const std::string& s, double& out);
bool ParseLong(const std::string& s, long& out);
/// One line of JSON. Bytes that are not UTF-8 (a stored setting, a map's error quoted into the
/// log) print as U+FFFD instead of ending the process.
std::string DumpJson(const Json& j);
/// Rounds for printing, so the state reads 12.5 and not 12.499999.
double Rounded(double v, int decimals = 3);

}  // namespace cr
