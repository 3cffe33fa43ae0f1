// Launch counting, the rating prompt over the menu, and the analytics events it and the ad
// revenue send.
#include "BootFixture.h"

#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/analytics/Analytics.h"
#include "platform/rating/RatePrompt.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "services/AnalyticsRevenueAds.h"
#include "services/RatingManager.h"

using namespace cr;
using cr::testing::BootTest;

namespace {
// Returns the logged lines of one event, in file order and without their time, so that tests can
// compare whole lines.
std::vector<std::string> EventLines(const std::string& dir, const std::string& event) {
    std::ifstream in(dir + "/analytics.jsonl");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        // Every line opens with its time ({"time":"2027-01-03T01:06:00.123Z",...}); the rest is
        // compared as written.
        if (line.rfind("{\"time\":\"", 0) == 0) {
            // Position 9 is the first character of the time value. The search finds its closing
            // quote and comma; both are skipped and the opening brace is put back, so the line
            // starts with the event field. A line with nothing after its time is dropped.
            const size_t end = line.find("\",", 9);
            if (end == std::string::npos) continue;
            line = "{" + line.substr(end + 2);
        }
        // The event must be the first field, and the closing quote is part of the match, so asking
        // for rate_app does not also return events whose names merely begin that way.
        if (line.find("{\"event\":\"" + event + "\"") == 0) out.push_back(line);
    }
    return out;
}
}  // namespace

TEST(LaunchCountTest, CountsOnFromWhatIsStored) {
    // A negative stored count is treated as none, so -5 gives 1, and INT_MAX stays where it is
    // instead of overflowing.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {41, 42}, {-5, 1}, {INT_MAX, INT_MAX}};
    for (auto [stored, next] : cases) EXPECT_EQ(RatingManager::NextLaunchCount(stored), next) << stored;
}

TEST_F(BootTest, EveryLaunchIsCountedAndTheThirdAsksForARating) {
    Analytics::SetOutputDir(dir);
    // Each pass is a new world over the same stored settings, which is what carries the count from
    // one launch to the next.
    for (int launch = 1; launch <= 3; ++launch) {
        Launch();
        Run(1);
        EXPECT_EQ(StoredSettings::GetInt("gameOpenCounter"), launch);
        EXPECT_EQ(world->Find("RatePanel") != nullptr, launch == 3) << launch;
    }
    EXPECT_EQ(world->sceneName(), "MainMenu") << "the prompt shows over the menu";
    // Choosing five stars and then the store button must leave exactly one event of each kind.
    world->Find("RateStar5")->GetComponent<ui::Button>()->Press();
    world->Find("RateStore")->GetComponent<ui::Button>()->Press();
    EXPECT_EQ(EventLines(dir, "rate_app"), std::vector<std::string>{R"({"event":"rate_app","rate_app":5})"});
    EXPECT_EQ(EventLines(dir, "rate_type"),
              std::vector<std::string>{R"({"event":"rate_type","rate_type":"rated_store"})"});

    // The launch itself adds one, so 6 becomes 7. Left at 3 the next launch would be the fourth,
    // where a missing panel would prove nothing.
    StoredSettings::SetInt("gameOpenCounter", 6);  // the next reminder would be launch 7
    Launch();
    Run(1);
    EXPECT_FALSE(world->Find("RatePanel")) << "rated once: never asked again";
    // The output directory is static and this one is about to be deleted, so it is reset.
    Analytics::SetOutputDir("");
}

TEST_F(BootTest, AdRevenueGoesOutWithItsParametersInOrder) {
    Analytics::SetOutputDir(dir);
    AnalyticsRevenueAds::ImpressionData d;
    d.CountryCode = "DE";
    d.NetworkName = "CityRushAds";
    d.AdUnitIdentifier = "banner-top";
    d.Placement = "Menu";
    d.Revenue = 0.0125f;
    d.AdFormat = "BANNER";
    AnalyticsRevenueAds::SendEvent(d);
    // JSON has no way to write NaN, so the event must still go out, with a value of zero.
    d.Revenue = std::numeric_limits<float>::quiet_NaN();
    AnalyticsRevenueAds::SendEvent(d);
    auto lines = EventLines(dir, "ad_impression_rocket");
    ASSERT_EQ(lines.size(), 2u);
    // The whole line is compared, which fixes the order of the fields and the six decimals: 0.0125
    // is written as 0.012500. The network name fills both ad_platform and ad_source.
    EXPECT_EQ(lines[0], R"({"event":"ad_impression_rocket","ad_platform":"CityRushAds","ad_source":"CityRushAds",)"
                        R"("ad_unit_name":"banner-top","currency":"USD","value":0.012500,"placement":"Menu",)"
                        R"("country_code":"DE","ad_format":"BANNER"})");
    EXPECT_NE(lines[1].find(R"("value":0.000000)"), std::string::npos);
    Analytics::SetOutputDir("");
}
