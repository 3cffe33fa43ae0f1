/*
 * Turns script text into commands and runs them against handlers registered by name. Queued
 * scripts go through Enqueue and Pump, which stops while a wait is pending; FrameDone counts that
 * wait down once per frame, so Pump has to be called again to resume. RunNow skips the queue and
 * ignores waits. Both routes end in Execute, and errors pass through Print, which also feeds the
 * capture buffer.
 */
#include "app/Console.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace cr {

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on overflow but does not reset it on success, so a stale value would
    // reject a good number. "1e999" fails on errno, "12abc" on the end pointer, "inf" and "nan" on
    // isfinite; `out` is untouched on failure.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

std::string DumpJson(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

double Rounded(double v, int decimals) {
    double p = std::pow(10.0, decimals);
    double r = std::round(v * p) / p;
    // Example: -0.0004 at 3 decimals rounds to -0.0, which equals 0 and so returns plain 0.
    return r == 0 ? 0 : r;  // no "-0"
}

void Console::Register(std::string name, std::string usage, Handler handler) {
    commands_[std::move(name)] = {std::move(usage), std::move(handler)};
}

void Console::RegisterState(std::string section, StateFn fn) {
    for (auto& [name, f] : state_)
        if (name == section) {
            // Registering a section again replaces its function but keeps its place in the order.
            f = std::move(fn);
            return;
        }
    state_.emplace_back(std::move(section), std::move(fn));
}

Json Console::State() const {
    // The documented order of the sections; any others follow in registration order.
    static const char* kOrder[] = {"scene", "time", "player", "city", "traffic", "pedestrians", "police", "gang", "mission",
                                   "powers", "coins", "ads", "analytics", "settings", "ui", "log"};
    Json j = Json::object();
    for (const char* want : kOrder)
        for (auto& [name, fn] : state_)
            if (name == want) j[name] = fn();
    // The contains check keeps a section already written above from being evaluated twice.
    for (auto& [name, fn] : state_)
        if (!j.contains(name)) j[name] = fn();
    return j;
}

Json Console::StateSection(std::string_view section) const {
    for (auto& [name, fn] : state_)
        if (name == section) return Json{{name, fn()}};
    return nullptr;
}

std::vector<std::string> Console::StateSections() const {
    std::vector<std::string> out;
    for (auto& [name, fn] : state_) out.push_back(name);
    return out;
}

std::vector<std::string> Console::CommandNames() const {
    std::vector<std::string> out;
    for (auto& [name, c] : commands_) out.push_back(name);
    return out;
}

std::vector<Console::Args> Console::Parse(std::string_view script) {
    std::vector<Args> out;
    Args cur;
    std::string word;
    bool inQuotes = false, hadWord = false;
    auto endWord = [&] {
        if (hadWord) cur.push_back(word);
        word.clear();
        hadWord = false;
    };
    auto endCommand = [&] {
        endWord();
        if (!cur.empty()) out.push_back(std::move(cur));
        cur.clear();
    };
    for (size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        if (inQuotes) {
            if (c == '"') inQuotes = false;
            else if (c == '\n') {  // an unclosed quote ends with its line
                inQuotes = false;
                endCommand();
            } else word += c;
            continue;
        }
        if (c == '"') {
            inQuotes = true;
            // Set at the opening quote, so "" still yields an empty word.
            hadWord = true;
        } else if (c == '#') {
            while (i < script.size() && script[i] != '\n') ++i;
            endCommand();
        } else if (c == ';' || c == '\n' || c == '\r') {
            endCommand();
        } else if (c == ' ' || c == '\t') {
            endWord();
        } else {
            word += c;
            hadWord = true;
        }
    }
    endCommand();
    return out;
}

void Console::Enqueue(std::string_view script) {
    // Drops commands that have already run; the unrun rest of a script stays ahead of the new one.
    if (next_ >= queue_.size()) {
        queue_.clear();
        next_ = 0;
    }
    for (auto& cmd : Parse(script)) queue_.push_back(std::move(cmd));
}

void Console::Print(std::string_view line) {
    out_ << line << '\n';
    out_.flush();
    if (capture_) {
        *capture_ += line;
        *capture_ += '\n';
    }
}

// A handler that calls this should return "", or Execute prints and counts the error a second
// time.
void Console::Fail(std::string_view command, std::string_view what) {
    Print("error: " + std::string(command) + ": " + std::string(what));
    ++errors_;
    if (onError_) onError_();
}

std::string Console::RunCaptured(std::string_view line) {
    std::string captured;
    capture_ = &captured;
    RunNow(line);
    capture_ = nullptr;
    return captured;
}

// Needs at least one word in `args`; Parse drops empty commands, so args[0] exists.
bool Console::Execute(const Args& args) {
    auto it = commands_.find(args[0]);
    std::string err;
    if (it == commands_.end()) {
        err = "unknown command (try `help`)";
    } else {
        err = it->second.handler(args);
        if (!err.empty() && !it->second.usage.empty()) err += " (usage: " + it->second.usage + ")";
    }
    if (err.empty()) {
        out_.flush();
        return true;
    }
    Print("error: " + args[0] + ": " + err);
    ++errors_;
    if (onError_) onError_();
    return false;
}

bool Console::RunNow(std::string_view line) {
    bool ok = true;
    // Execute stands before `&& ok` so that later commands still run after one fails.
    for (auto& cmd : Parse(line)) ok = Execute(cmd) && ok;
    return ok;
}

void Console::Pump() {
    while (!Waiting() && next_ < queue_.size()) {
        if (failed()) {
            queue_.clear();
            next_ = 0;
            return;
        }
        // A copy, with next_ already advanced: a handler may call Enqueue, which can clear or
        // reallocate queue_ while its arguments are in use.
        Args cmd = queue_[next_++];
        Execute(cmd);
    }
    // Busy() tests queue_.empty(), so a finished script must be cleared, not just stepped past.
    if (next_ >= queue_.size() && !Waiting()) {
        queue_.clear();
        next_ = 0;
    }
}

void Console::FrameDone(double unscaledDt) {
    // A frame counts toward one wait only, frames before seconds.
    if (waitFrames_ > 0) --waitFrames_;
    else if (waitSeconds_ > 0) {
        waitSeconds_ -= unscaledDt;
        // Same threshold as Waiting(): ten frames of 0.1 taken from 1 second leave about 1e-16,
        // which counts as done.
        if (waitSeconds_ < 1e-9) waitSeconds_ = 0;
    }
}

}  // namespace cr
