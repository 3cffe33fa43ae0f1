// The analytics file: one JSON line an event, with the time and its numbers as numbers, moved
// aside once it grows past its limit so that no more than twice the limit is ever kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/Analytics.h"

namespace fs = std::filesystem;
using namespace cr;

namespace {

class AnalyticsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cityrush-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Analytics::SetOutputDir(dir);
    }
    void TearDown() override {
        Analytics::SetOutputDir("");
        Analytics::SetMaxFileBytes(0);
        Analytics::Clear();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<nlohmann::json> Lines(const std::string& file) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(fs::path(dir) / file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
        return out;
    }
    std::string dir;
};

TEST_F(AnalyticsFile, EachLineHasItsTimeAndNumbersAsNumbers) {
    Analytics::LogEvent("rate_app", {{"rate_app", "4"}, {"value", "0.002000"}, {"delta", "-1.5e3"},
                                     {"code", "007"}, {"name", "12 monkeys"}, {"empty", ""}});
    std::vector<nlohmann::json> lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json& e = lines[0];
    ASSERT_FALSE(e.is_discarded());
    EXPECT_EQ(e["event"], "rate_app");
    // UTC to the millisecond: 2027-01-03T01:06:00.123Z.
    ASSERT_TRUE(e["time"].is_string());
    const std::string t = e["time"];
    EXPECT_EQ(t.size(), 24u) << t;
    EXPECT_EQ(t[10], 'T');
    EXPECT_EQ(t.back(), 'Z');
    EXPECT_EQ(e["rate_app"], 4);
    EXPECT_DOUBLE_EQ(e["value"].get<double>(), 0.002);
    EXPECT_DOUBLE_EQ(e["delta"].get<double>(), -1500);
    // What only looks like a number stays text.
    EXPECT_EQ(e["code"], "007");
    EXPECT_EQ(e["name"], "12 monkeys");
    EXPECT_EQ(e["empty"], "");
}

TEST_F(AnalyticsFile, AFullFileIsMovedAsideAndAtMostTwoAreKept) {
    Analytics::SetMaxFileBytes(4096);
    for (int i = 0; i < 1000; ++i) Analytics::LogEvent("EnterInCar", {{"n", std::to_string(i)}});
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        ++files;
        EXPECT_LT(fs::file_size(entry.path()), 4096u + 200u) << entry.path();
    }
    EXPECT_EQ(files, 2u);
    // The newest events are in the current file, the ones before them in the older one.
    std::vector<nlohmann::json> now = Lines("analytics.jsonl"), before = Lines("analytics.1.jsonl");
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(now.back()["n"], 999);
    EXPECT_EQ(before.back()["n"].get<int>() + 1, now.front()["n"].get<int>());
}

}  // namespace
