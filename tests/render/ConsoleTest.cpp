// The console overlay's line handling (what the back-quote window does with a typed line).
#include <gtest/gtest.h>

#include "render/ConsoleOverlay.h"

namespace cr::render {
namespace {

// Submits lines to a console overlay and reads back its output, in which each line that runs is
// echoed after "> " and followed by the runner's answer.
TEST(ConsoleOverlay, RunsEachLineAndShowsTheAnswerLineByLine) {
    ConsoleOverlay console;
    std::vector<std::string> ran;
    console.SetRunner([&](const std::string& line) {
        ran.push_back(line);
        // The second answer ends in a newline, which must not add an empty line to the output.
        return line == "state" ? std::string("{\"scene\": \"OpenWorld\"}") : "error: nope\nsecond line\n";
    });
    console.Submit("state");
    console.Submit("");  // nothing typed: nothing runs
    console.Submit("bogus");
    EXPECT_EQ(ran, (std::vector<std::string>{"state", "bogus"}));
    std::vector<std::string> shown(console.output().begin(), console.output().end());
    EXPECT_EQ(shown, (std::vector<std::string>{"> state", "{\"scene\": \"OpenWorld\"}", "> bogus",
                                               "error: nope", "second line"}));
}

TEST(ConsoleOverlay, WithoutAConsoleSaysSo) {
    ConsoleOverlay console;
    console.Submit("quit");
    ASSERT_EQ(console.output().size(), 2u);
    // rfind from position 0 can match only at the start, so 0 means the line begins with "error:".
    EXPECT_EQ(console.output().back().rfind("error:", 0), 0u);
}

TEST(ConsoleOverlay, KeepsOnlyTheRecentOutput) {
    ConsoleOverlay console;
    console.SetRunner([](const std::string&) { return std::string("ok"); });
    for (int i = 0; i < 1000; ++i) console.Submit("frames 1");
    // Each call adds an echo and an answer, 2000 lines in all, so the oldest must be dropped.
    EXPECT_LE(console.output().size(), 300u);
    EXPECT_EQ(console.output().back(), "ok");
}

}  // namespace
}  // namespace cr::render
