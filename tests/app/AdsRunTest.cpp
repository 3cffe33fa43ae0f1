// Full-screen ads and banners as the player meets them in the menu, through the binary: the game
// stands still (time and sound) under an ad; the close button comes after an interstitial's
// countdown and at the end of a rewarded video, which pays only when watched to its end; and a
// banner that cannot load is asked for again less and less often.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ConsoleRun.h"

namespace {
using cr::test::Outcome;
using AdsRun = cr::test::ConsoleTest;

size_t Count(const Outcome& o, const std::string& text) {
    size_t n = 0;
    for (const std::string& l : o.lines) n += l.find(text) != std::string::npos;
    return n;
}

TEST_F(AdsRun, ARewardedVideoHoldsTheGameClosesAtItsEndAndPaysOnlyThen) {
    Outcome r = Game(
        "--scene MainMenu -e \"wait 6; tap CoinsButton; wait 0.5; tap RewardedPanel/WatchAd; wait 1; state ads; "
        "state time; tap AdClose; wait 15; state ads; state time; tap AdClose; wait 0.5; state ads; state time; "
        "settings get coins; tap CoinsAdded/Close; wait 1.5; tap CoinsButton; wait 0.5; tap RewardedPanel/WatchAd; "
        "wait 3; ad close; wait 0.5; state ads; settings get coins\"");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> ads = r.Sections("ads"), time = r.Sections("time");
    ASSERT_EQ(ads.size(), 4u) << r.out;
    ASSERT_EQ(time.size(), 3u) << r.out;
    // Playing: the game stands still and silent, and there is nothing to close yet.
    EXPECT_EQ(ads[0]["showing"], "rewarded");
    EXPECT_EQ(ads[0]["closable"], false);
    EXPECT_EQ(time[0]["timeScale"], 0);
    EXPECT_EQ(time[0]["volume"], 0);
    EXPECT_NE(r.out.find("error: tap: no button named \"AdClose\""), std::string::npos) << r.out;
    // Over: still held until the player closes it; no game time went by meanwhile.
    EXPECT_EQ(ads[1]["showing"], "rewarded");
    EXPECT_EQ(ads[1]["closable"], true);
    EXPECT_EQ(ads[1]["rewards"], 0);
    EXPECT_NEAR(time[1]["game"].get<double>(), time[0]["game"].get<double>(), 0.05);
    // Closed: the reward is paid and the game goes on.
    EXPECT_EQ(ads[2]["showing"], nullptr);
    EXPECT_EQ(ads[2]["rewards"], 1);
    EXPECT_EQ(time[2]["timeScale"], 1);
    EXPECT_EQ(time[2]["volume"], 1);
    EXPECT_NE(r.out.find("coins = 1500"), std::string::npos) << r.out;
    // Closed three seconds in: nothing paid, the game goes on all the same.
    EXPECT_EQ(ads[3]["showing"], nullptr);
    EXPECT_EQ(ads[3]["rewards"], 1);
    EXPECT_EQ(Count(r, "coins = 1500"), 2u) << r.out;
}

TEST_F(AdsRun, AnInterstitialHoldsTheGameAndCanBeClosedOnceItsCountdownIsOver) {
    // The large character view asks for an interstitial a second after it opens.
    Outcome r = Game(
        "--scene MainMenu -e \"wait 6; tap Character_Tommy; wait 1.5; state ads; state time; tap AdClose; wait 5; "
        "state ads; state time; tap AdClose; wait 0.5; state ads; state time\"");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> ads = r.Sections("ads"), time = r.Sections("time");
    ASSERT_EQ(ads.size(), 3u) << r.out;
    ASSERT_EQ(time.size(), 3u) << r.out;
    EXPECT_EQ(ads[0]["showing"], "interstitial");
    EXPECT_EQ(ads[0]["closable"], false);
    EXPECT_EQ(time[0]["timeScale"], 0);
    EXPECT_EQ(time[0]["volume"], 0);
    EXPECT_EQ(ads[1]["showing"], "interstitial") << "it does not go away by itself";
    EXPECT_EQ(ads[1]["closable"], true);
    EXPECT_NEAR(time[1]["game"].get<double>(), time[0]["game"].get<double>(), 0.05);
    EXPECT_EQ(ads[2]["showing"], nullptr);
    EXPECT_EQ(time[2]["timeScale"], 1);
    EXPECT_EQ(time[2]["volume"], 1);
}

TEST_F(AdsRun, AFailingBannerIsAskedForLessAndLessOftenAndLoadsOnceTheNetworkIsBack) {
    Outcome r = Game("--scene MainMenu -e \"network off; log on; wait 120; state ads; network on; wait 61; state ads\"");
    EXPECT_EQ(r.code, 0) << r.out;
    // Tries after 1 s, then 2, 4, 8, 16, 32 and 60 s apart: a handful in two minutes, not 240.
    const size_t failed = Count(r, "AdsManager --> banner load failed");
    EXPECT_GE(failed, 5u) << r.out;
    EXPECT_LE(failed, 8u) << r.out;
    std::vector<nlohmann::json> ads = r.Sections("ads");
    ASSERT_EQ(ads.size(), 2u) << r.out;
    EXPECT_EQ(ads[0]["banner"], false);
    EXPECT_EQ(ads[1]["banner"], true) << "the next try, at most a minute later, loads it";
}

}  // namespace
