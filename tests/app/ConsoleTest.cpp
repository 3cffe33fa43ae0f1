/*
 * Runs small scripts through a Console and checks how they are split into commands, run, stopped
 * by errors and held by waits. Parsing is checked on its own; the other console tests register
 * lambdas, queue a script and then pump it, reading counters the lambdas hold by reference. Number
 * parsing is checked apart from any console.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Console.h"

using namespace cr;

TEST(Console, ParsesSeparatorsCommentsAndQuotes) {
    struct Case {
        const char* script;
        std::vector<Console::Args> expected;
    };
    // Quotes keep spaces and semicolons in one argument, and an empty pair still counts as one.
    // Blank commands vanish, and a newline ends an unclosed quote, so `next` stays a separate
    // command.
    const Case cases[] = {
        {"wait 1; state time", {{"wait", "1"}, {"state", "time"}}},
        {"a\nb # comment; not a command\nc", {{"a"}, {"b"}, {"c"}}},
        {"settings set name \"Tommy Vance; the second\"", {{"settings", "set", "name", "Tommy Vance; the second"}}},
        {";;  ;\n\n", {}},
        {"say \"\"", {{"say", ""}}},
        {"open \"unclosed\nnext", {{"open", "unclosed"}, {"next"}}},
    };
    for (auto& c : cases) EXPECT_EQ(Console::Parse(c.script), c.expected) << c.script;
}

TEST(Console, ErrorsNameTheCommandAndTheScriptGoesOn) {
    std::ostringstream out;
    Console console(out);
    int ran = 0;
    console.Register("count", "count", [&](const Console::Args&) {
        ++ran;
        return std::string();
    });
    // A handler reports failure by returning text; an empty string means success.
    console.Register("num", "num X", [](const Console::Args& a) {
        double d;
        return a.size() == 2 && ParseDouble(a[1], d) ? std::string() : std::string("expected a number");
    });
    console.Enqueue("count; nosuch 1 2; num abc; count");
    console.Pump();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(console.errors(), 2);
    EXPECT_NE(out.str().find("error: nosuch: unknown command"), std::string::npos);
    EXPECT_NE(out.str().find("error: num: expected a number (usage: num X)"), std::string::npos);
}

TEST(Console, StrictStopsAtTheFirstError) {
    std::ostringstream out;
    Console console(out);
    int ran = 0;
    console.Register("count", "", [&](const Console::Args&) {
        ++ran;
        return std::string();
    });
    console.SetStrict(true);
    console.Enqueue("count; bad; count");
    console.Pump();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(console.failed());
}

TEST(Console, WaitsHoldTheScriptUntilFramesPass) {
    std::ostringstream out;
    Console console(out);
    int ran = 0;
    console.Register("frames", "", [&](const Console::Args&) {
        // Called from inside a handler, the wait must hold back `count` within the same Pump.
        console.WaitFrames(3);
        return std::string();
    });
    console.Register("count", "", [&](const Console::Args&) {
        ++ran;
        return std::string();
    });
    console.Enqueue("frames; count");
    console.Pump();
    EXPECT_EQ(ran, 0);
    // Busy is tested before each frame, so a wait ending after one or two frames would fail here.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(console.Busy());
        console.FrameDone(1.0 / 60);
        console.Pump();
    }
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(console.Busy());
}

TEST(Console, NumbersMustBeWholeWordsAndFinite) {
    double d;
    long l;
    EXPECT_TRUE(ParseDouble("2.5", d));
    EXPECT_FALSE(ParseDouble("2.5x", d));
    // strtod accepts "nan" and "inf", so a plain conversion would let them through.
    EXPECT_FALSE(ParseDouble("nan", d));
    EXPECT_FALSE(ParseDouble("inf", d));
    EXPECT_FALSE(ParseDouble("", d));
    EXPECT_TRUE(ParseLong("-12", l));
    EXPECT_FALSE(ParseLong("1.0", l));
    // About 1e20, beyond even a 64-bit long (about 9.2e18).
    EXPECT_FALSE(ParseLong("99999999999999999999", l));
}
