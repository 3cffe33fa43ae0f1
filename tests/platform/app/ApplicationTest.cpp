// Device facts: the memory size and the version the game reports.
#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <limits>
#include <regex>

#include "platform/app/Application.h"

namespace cr {
namespace {

// Compares the reported memory size with the kernel's own figure, runs the meminfo parser over a
// table of well-formed and broken texts, and checks the form of the version string.
TEST(SystemInfo, MemorySizeMatchesTheKernelsCount) {
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    // The kernel counts memory in blocks of mem_unit bytes. Widening before the multiplication
    // avoids overflow, and the tolerance of 1 MB absorbs rounding.
    long long expected = static_cast<long long>(info.totalram) * info.mem_unit / (1024 * 1024);
    EXPECT_NEAR(SystemInfo::systemMemorySize(), expected, 1);
}

TEST(SystemInfo, MeminfoTextsOfEveryShape) {
    const int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        std::string text;
        int expected;  // with a fallback of 2048
    };
    // Values are in kB, with or without the unit, and are divided by 1024 and cut off: 16303412
    // gives 15921. Unusable texts and results below 1 MB give the fallback, while numbers too
    // large are held at the greatest int.
    const Case cases[] = {
        {"usual", "MemTotal:       16303412 kB\nMemFree:  1 kB\n", 15921},
        {"not first", "MemFree: 10 kB\nMemTotal: 2097152 kB\n", 2048},
        {"no unit", "MemTotal: 4194304\n", 4096},
        {"tab", "MemTotal:\t1048576 kB", 1024},
        {"other unit", "MemTotal: 4 GB\n", 2048},
        {"under a megabyte", "MemTotal: 1000 kB\n", 2048},
        {"missing", "MemFree: 10 kB\n", 2048},
        {"empty", "", 2048},
        {"no number", "MemTotal: kB\n", 2048},
        {"negative", "MemTotal: -5 kB\n", 2048},
        {"zero", "MemTotal: 0 kB\n", 2048},
        {"prefix only", "XMemTotal: 1048576 kB\n", 2048},
        {"number on the next line", "MemTotal:\n1048576 kB\n", 2048},
        {"beyond int", "MemTotal: 99999999999999999 kB\n", kMax},
        {"beyond 64 bits", "MemTotal: 999999999999999999999999 kB\n", kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemInfo::MemorySizeFromMeminfo(c.text), c.expected) << c.what;
}

TEST(Application, VersionIsTheProjectsDottedVersion) {
    // regex_match must cover the whole string, so a suffix after the third number fails.
    EXPECT_TRUE(std::regex_match(Application::version(), std::regex(R"(\d+\.\d+\.\d+)")))
        << Application::version();
}

}  // namespace
}  // namespace cr
