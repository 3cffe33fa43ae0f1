// The boot sequence: next scene through the loading screen, the boot banner, the release
// settings at 8 s, and the services that outlive the boot scene.
#include "BootFixture.h"

#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/graphics/Camera.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"
#include "services/AdManager.h"
#include "services/AnalyticsInit.h"
#include "services/BootStarter.h"
#include "services/RemoteConfig_Script.h"

using namespace cr;
using cr::testing::BootTest;

TEST_F(BootTest, FirstLaunchReachesTheMenuAndKeepsItsServices) {
    Launch();
    // Two frames of 1/30 s, too few for the boot scene to have handed over yet.
    Run(0.05f);
    EXPECT_EQ(world->sceneName(), "Boot");
    Run(1);
    EXPECT_EQ(world->sceneName(), "MainMenu");
    EXPECT_FALSE(LoadingScreen::IsLoading(*world));
    // These three were made by the boot scene and must survive the change to the menu.
    ASSERT_TRUE(AdManager::Instance);
    ASSERT_TRUE(AnalyticsInit::Instance) << "gameplay keeps sending its events after the boot";
    ASSERT_TRUE(RemoteConfig_Script::Instance);
    EXPECT_TRUE(RemoteConfig_Script::Instance->isInitialized);
    AnalyticsInit::Instance->LogEvent("GamePlay_open");
    EXPECT_EQ(Analytics::Count("GamePlay_open"), 1u);
    // The default of -1 tells a missing key from a stored value.
    EXPECT_EQ(StoredSettings::GetInt("newUser", -1), 1);
    EXPECT_EQ(StoredSettings::GetInt("gameOpenCounter"), 1);
}

TEST_F(BootTest, TheBannerComesAt5sAndTheLogGoesOffAt8s) {
    Launch();
    // The runs add up to 4.9, 5.1, 7.9 and 8.1 s, so each event is checked just before and just
    // after it falls due.
    Run(4.9f);
    AdNetwork& net = world->System<AdNetwork>();
    EXPECT_FALSE(net.bannerShown());
    Run(0.2f);
    EXPECT_TRUE(net.bannerShown());
    Run(2.8f);
    EXPECT_TRUE(Debug::IsEnabled());
    // With the tail emptied first, the last line read back can only be one of those logged from
    // here on.
    Debug::ClearTail();
    Debug::Log("before the release settings");
    Run(0.2f);
    EXPECT_FALSE(Debug::IsEnabled());
    EXPECT_LT(Screen::sleepTimeout(), 0) << "the screen never sleeps";
    Debug::Log("after the release settings");
    auto tail = Debug::Tail(5);
    ASSERT_FALSE(tail.empty());
    EXPECT_EQ(tail.back(), "before the release settings") << "lines recorded before stay readable";
}

TEST_F(BootTest, DisableAllAdsSeenAtAnEarlierStartSuppressesTheBootBanner) {
    Serve(R"({"DisableAllAds": true, "modesetting": "0", "weaponsetting": "0"})");
    Launch();  // fetched now: takes effect at the next launch
    Run(6);
    EXPECT_TRUE(world->System<AdNetwork>().bannerShown());
    EXPECT_FALSE(AdManager::Instance->DisableAllAds);

    // The same directory again: this start finds the configuration that the previous launch
    // fetched, so the ads are off before the banner is due at 5 s.
    Launch();
    Run(6);
    EXPECT_TRUE(AdManager::Instance->DisableAllAds);
    EXPECT_FALSE(world->System<AdNetwork>().bannerShown());
    EXPECT_EQ(world->sceneName(), "MainMenu");
}

TEST_F(BootTest, InTestModeNoBannerButTheMenuAndTheReleaseSettingsStillCome) {
    World::RegisterScene("TestModeBoot", [](World& w) {
        w.BeginBuild();
        Entity* services = w.CreateEntity("AdManager");
        services->AddComponent<AdManager>()->isTestMode = true;
        // The starter is a child of the manager's entity, which is kept across scene loads, so it
        // lives on in the menu to make its 8 s call.
        w.CreateEntity("BootStarter", &services->node())->AddComponent<BootStarter>()->nextSceneName = "MainMenu";
        w.EndBuild();
    });
    // Launch() would load the scene named Boot, so the world is made by hand here.
    world = std::make_unique<World>();
    ASSERT_TRUE(world->LoadSceneNow("TestModeBoot"));
    Run(8.2f);
    EXPECT_EQ(world->sceneName(), "MainMenu");
    EXPECT_FALSE(world->System<AdNetwork>().bannerShown());
    EXPECT_FALSE(Debug::IsEnabled());
}

// Here the starter stands on its own and goes away with the boot scene. Its calls at 5 s and 8 s
// never happen, so after 9 s there is no banner and the log is still on.
TEST_F(BootTest, AStarterGoneBeforeItsCallsFallDueDoesNothingMore) {
    World::RegisterScene("PlainBoot", [](World& w) {
        w.CreateEntity("AdManager")->AddComponent<AdManager>();
        w.CreateEntity("BootStarter")->AddComponent<BootStarter>()->nextSceneName = "MainMenu";
    });
    world = std::make_unique<World>();
    ASSERT_TRUE(world->LoadSceneNow("PlainBoot"));
    Run(9);
    EXPECT_EQ(world->sceneName(), "MainMenu");
    EXPECT_FALSE(world->System<AdNetwork>().bannerShown());
    EXPECT_TRUE(Debug::IsEnabled());
}

TEST_F(BootTest, LoadingTheBootSceneAgainCountsNoLaunchAndMakesNoSecondManager) {
    Launch();
    Run(1);
    AdManager* first = AdManager::Instance;
    // Loads the boot scene within the running world, unlike Launch(), which stands for a new
    // process. The manager already alive stays the only one, and the launch counter does not move.
    ASSERT_TRUE(world->LoadScene("Boot"));
    Run(1);
    EXPECT_EQ(world->sceneName(), "MainMenu");
    EXPECT_EQ(AdManager::Instance, first);
    EXPECT_EQ(world->FindObjectsOfType<AdManager>(true).size(), 1u);
    EXPECT_EQ(StoredSettings::GetInt("gameOpenCounter"), 1);
}

TEST_F(BootTest, AMalformedRemoteFileGivesOneLineAndTheGameGoesOnWithDefaults) {
    // The JSON breaks off in the middle of a value, so it cannot be parsed.
    Serve("{\"DisableAllAds\": tru");
    // Capturing starts before the launch so that lines from the first frames are included.
    LogCapture log;
    Launch();
    // 6 s is late enough for the banner at 5 s and early enough that the log is not yet switched
    // off at 8 s.
    Run(6);
    EXPECT_EQ(log.Count("remoteconfig: "), 1u) << "both fetchers meet the same broken file";
    EXPECT_TRUE(log.Contains("Fetch encountered an error."));
    EXPECT_EQ(world->sceneName(), "MainMenu");
    EXPECT_FALSE(AdManager::Instance->DisableAllAds);
    EXPECT_TRUE(world->System<AdNetwork>().bannerShown());
    EXPECT_FALSE(StoredSettings::HasKey("newUser")) << "no successful fetch, no first-seen flag";
}
