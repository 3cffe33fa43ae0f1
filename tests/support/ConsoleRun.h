#pragma once
// The game driven as a player or a script drives it: the cityrush binary (CITYRUSH_BIN), headless,
// on a data directory of its own that each test gets fresh and that goes when the test ends. A
// run keeps all that the game printed, its lines, and the `state` lines parsed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ErrorLines.h"

namespace cr::test {

/// How one run of the game ended and what it printed.
struct Outcome {
    int code = -1;                       // its exit status; -1 when it did not exit by itself
    std::string out;                     // what it wrote to stdout and stderr, as a terminal shows it
    std::vector<std::string> lines;      // the same, line by line
    std::vector<nlohmann::json> states;  // every line that opens with '{' (a `state` line), parsed, in order

    /// The `state SECTION` lines printed (`{"SECTION": ...}`), in order: each its section's value.
    std::vector<nlohmann::json> Sections(const std::string& section) const {
        std::vector<nlohmann::json> found;
        const std::string head = "{\"" + section + "\":";
        for (const std::string& line : lines)
            if (line.rfind(head, 0) == 0)
                if (nlohmann::json j = nlohmann::json::parse(line, nullptr, false); !j.is_discarded())
                    found.push_back(j[section]);
        return found;
    }
};

/// Whether the JSON list holds that name.
inline bool Has(const nlohmann::json& list, const std::string& name) {
    for (const nlohmann::json& e : list)
        if (e == name) return true;
    return false;
}

/// Splits what a run printed into its lines and its state lines. A state line that is no JSON
/// is a fault of the console's and fails the test that printed it.
inline void ReadOutput(Outcome& o) {
    o.lines.clear();
    o.states.clear();
    size_t at = 0;
    while (at < o.out.size()) {
        size_t end = o.out.find('\n', at);
        if (end == std::string::npos) end = o.out.size();
        std::string line = o.out.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line[0] == '{') {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) ADD_FAILURE() << "a state line that is not JSON: " << line;
            o.states.push_back(std::move(j));
        }
        o.lines.push_back(std::move(line));
    }
}

/// Runs `cityrush --headless --data-dir DIR ARGS` and waits for it to end. Every error-level
/// line the game logs comes out as "error-level: ..." and fails the test unless it is one of the
/// game's own or contains one of `expectedErrors`.
inline Outcome RunGame(const std::string& dataDir, const std::string& args,
                       const std::vector<std::string>& expectedErrors = {}) {
    const std::string cmd = "CITYRUSH_REPORT_ERRORS=1 " + std::string(CITYRUSH_BIN) + " --headless --data-dir " +
                            dataDir + " " + args + " 2>&1";
    Outcome o;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "could not start " << cmd;
        return o;
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) o.out.append(buf.data(), n);
    const int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error-level report lines are the harness's, not the game's output: taken out first.
    const std::string head = "error-level: ";
    std::vector<std::string> errors;
    std::string kept;
    for (size_t at = 0; at < o.out.size();) {
        size_t end = o.out.find('\n', at);
        end = end == std::string::npos ? o.out.size() : end + 1;
        std::string line = o.out.substr(at, end - at);
        at = end;
        if (line.rfind(head, 0) == 0) errors.push_back(line.substr(head.size(), line.find_last_not_of('\n') + 1 - head.size()));
        else kept += line;
    }
    o.out = std::move(kept);
    ReadOutput(o);
    for (const std::string& text : errors) {
        bool expected = IsTheGamesOwnErrorLine(text);
        for (const std::string& e : expectedErrors) expected = expected || text.find(e) != std::string::npos;
        if (!expected) ADD_FAILURE() << "an error-level line the test did not expect: " << text << "\n  in: " << args;
    }
    return o;
}

/// A test that runs the game on a fresh data directory (`dir`), made before each test and
/// removed after it.
class ConsoleTest : public ::testing::Test {
protected:
    /// `seed` is the one Play() starts the open world with.
    explicit ConsoleTest(int seed = 3) : seed_(seed) {}

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "cityrush-console-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    /// The game with these command-line arguments (after --headless and --data-dir).
    Outcome Game(const std::string& args) { return RunGame(dir, args, expectedErrors); }
    /// The open world on this test's seed, driven by the console script (commands split by ';').
    Outcome Play(const std::string& script) {
        return Game("--seed " + std::to_string(seed_) + " --scene OpenWorld -e \"" + script + "\"");
    }

    std::string dir;
    /// Error-level lines this test provokes on purpose (parts of their text).
    std::vector<std::string> expectedErrors;

private:
    int seed_;
};

}  // namespace cr::test
