// The ad test scene from the console of the game binary, as a tester drives it: started on its
// own, and reached from a normal launch with `load AdsTesting`.
#include <gtest/gtest.h>

#include "support/ConsoleRun.h"

using cr::test::ConsoleTest;
using cr::test::Has;

namespace {
using AdsTestingConsole = ConsoleTest;

TEST_F(AdsTestingConsole, ButtonsShowAndHideBannersAndPlayVideosThenTheMenuButtonLeaves) {
    // Ad units load 1, 4 and 5 s after the first frame.
    auto o = Game(
        "--scene AdsTesting -e \"state scene; wait 6; press Myadscalling/showbanner; state ads; "
        "press AdsTester/HideBannerAd; state ads; press Myadscalling/showrewarded; state ads; ad finish; "
        "press Myadscalling/showIntertital; state ads; ad close; press AdsTester/ShowRewardedAd; state ads; "
        "state log; press MainMenuButton; wait 0.5; state scene\"");
    ASSERT_EQ(o.code, 0) << o.out;
    EXPECT_EQ(o.out.find("error:"), std::string::npos) << o.out;
    auto scenes = o.Sections("scene");
    ASSERT_EQ(scenes.size(), 2u) << o.out;
    EXPECT_EQ(scenes[0], "AdsTesting");
    EXPECT_EQ(scenes[1], "MainMenu");

    auto ads = o.Sections("ads");
    ASSERT_EQ(ads.size(), 5u) << o.out;
    EXPECT_EQ(ads[0]["banner"], true);
    EXPECT_EQ(ads[1]["banner"], false);
    EXPECT_EQ(ads[2]["rewarded"], 1);
    EXPECT_EQ(ads[2]["showing"], "rewarded");
    EXPECT_EQ(ads[3]["interstitials"], 1);
    EXPECT_EQ(ads[3]["showing"], "interstitial");
    // The test panel's own rewarded button requests nothing.
    EXPECT_EQ(ads[4]["rewarded"], 1);
    EXPECT_EQ(ads[4]["showing"], nullptr);

    auto log = o.Sections("log");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(Has(log[0], "AdsManager --> rewarded: DefaultRewardedVideo")) << log[0];
    EXPECT_TRUE(Has(log[0], "AdsManager --> interstitial closed")) << log[0];
}

TEST_F(AdsTestingConsole, ALaunchStillGoesToTheMenuAndLoadsTheTestSceneOnRequest) {
    auto o = Game(
        "-e \"wait 1; state scene; load AdsTesting; frames 2; state scene; state ui; press AdsTester/ShowBannerAd; "
        "press Myadscalling/showappOpen; press MainMenuButton; wait 0.5; state scene\"");
    ASSERT_EQ(o.code, 0) << o.out;
    EXPECT_EQ(o.out.find("error:"), std::string::npos) << o.out;
    auto scenes = o.Sections("scene");
    ASSERT_EQ(scenes.size(), 3u) << o.out;
    EXPECT_EQ(scenes[0], "MainMenu");
    EXPECT_EQ(scenes[1], "AdsTesting");
    EXPECT_EQ(scenes[2], "MainMenu");
    auto ui = o.Sections("ui");
    ASSERT_EQ(ui.size(), 1u);
    for (const char* panel : {"Myadscalling", "AdsTester", "MainMenuButton"}) EXPECT_TRUE(Has(ui[0], panel)) << ui[0];
}
}  // namespace
