// The ad manager over the simulated ad network, as the game's screens use it.
#include <gtest/gtest.h>

#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/app/Application.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "services/MAdDialog.h"

using namespace cr;

namespace {
struct Screen {
    int rewards = 0;
    void OnReward() { ++rewards; }
};

class AdManagerTest : public ::testing::Test {
protected:
    AdManagerTest() {
        // Settings, fill and reachability are static state shared between tests, so each test sets
        // them again before it makes a manager.
        StoredSettings::SetString("AdSdkKey", "c17a05e11");
        AdNetwork::SetFill(true);
        Application::SetNetworkReachable(true);
    }
    ~AdManagerTest() override { StoredSettings::DeleteKey("AdSdkKey"); }
    AdManager* Make(bool testMode = false) {
        // The flag is set before EndBuild, so the manager starts up with it already in place.
        world.BeginBuild();
        auto* m = world.CreateEntity("AdManager")->AddComponent<AdManager>();
        m->isTestMode = testMode;
        world.EndBuild();
        return m;
    }
    void Run(float seconds) {
        // The small margin absorbs rounding in the summed float time, so that Run(1) makes 30
        // frames and not a 31st.
        for (float t = 0; t < seconds - 1e-4f; t += 1.f / 30) world.Step(1.f / 30);
    }
    AdNetwork& net() { return world.System<AdNetwork>(); }
    World world;
};
}  // namespace

TEST_F(AdManagerTest, EveryListenerIsPaidForAWatchedVideoAndNobodyForAClosedOne) {
    Make();
    Run(6);  // units load 1, 4 and 5 s after the first frame
    ASSERT_TRUE(AdManager::Instance->isRewardedReady());
    Screen coins, dead;
    AdManager::RewardedAdDoneEvent.Add(&coins, &Screen::OnReward);
    AdManager::RewardedAdDoneEvent.Add(&dead, &Screen::OnReward);
    AdManager::Instance->ShowRewardedAd();
    EXPECT_EQ(net().showing(), AdShowing::Rewarded);
    // Close ends the video early and Finish watches it to the end; only Finish pays the listeners.
    EXPECT_TRUE(net().Close());
    EXPECT_EQ(coins.rewards + dead.rewards, 0);
    // Gives the network time to load another rewarded video, as the first one is used up.
    Run(1);
    AdManager::Instance->ShowRewardedAd();
    EXPECT_TRUE(net().Finish());
    EXPECT_EQ(coins.rewards, 1);
    EXPECT_EQ(dead.rewards, 1);
    // The event is static while both listeners live on this test's stack, so they must be removed
    // before the test returns.
    AdManager::RewardedAdDoneEvent.Remove(&coins, &Screen::OnReward);
    AdManager::RewardedAdDoneEvent.Remove(&dead, &Screen::OnReward);
    // At least two, because the analytics count is static and is not cleared here; earlier tests
    // may have added to it.
    EXPECT_GE(Analytics::Count("rewarded_video_show"), 2u);
}

TEST_F(AdManagerTest, OfflineOrUnfilledRequestsShowNothing) {
    Make();
    Application::SetNetworkReachable(false);
    Run(6);
    AdManager::Instance->ShowRewardedAd();
    AdManager::Instance->ShowInterstitialAd();
    EXPECT_EQ(net().showing(), AdShowing::None);
    // The flag is up after these requests although the network shows nothing, so it does not by
    // itself mean that an ad is on screen.
    EXPECT_TRUE(AdManager::Instance->isShowingAd);
    Application::SetNetworkReachable(true);
    AdNetwork::SetFill(false);
    AdManager::Instance->ShowInterstitialAd();  // nothing ready: loads one for next time
    Run(1);
    EXPECT_FALSE(net().IsInterstitialReady());
    AdNetwork::SetFill(true);
}

TEST_F(AdManagerTest, TestModeLoadsNothingAndASecondManagerRemovesItself) {
    AdManager* first = Make(true);
    EXPECT_TRUE(first->DisableAllAds);
    // The second manager destroys itself, so it is held by a Ref, which then tests false; a raw
    // pointer would be left dangling.
    Ref<AdManager> second(Make());
    Run(6);
    EXPECT_EQ(AdManager::Instance, first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(net().IsInterstitialReady());
    EXPECT_TRUE(first->entity().keepOnSceneLoad);
}

TEST_F(AdManagerTest, CountdownAsksForOneInterstitialAndLeavesTimeRunning) {
    Make();
    Run(6);
    world.BeginBuild();
    Entity* dialog = world.CreateEntity("AdDialog");
    auto* d = dialog->AddComponent<MAdDialog>();
    // The text is wired before EndBuild because the dialog writes its first countdown line by
    // then: the check below runs without a single frame.
    d->adText = world.CreateEntity("Text", &dialog->node())->AddComponent<ui::Text>();
    world.EndBuild();
    EXPECT_EQ(d->adText->text, "AD SHOWING IN <color=red>5</color>");
    // At half speed the 5 s countdown takes 10 s of real time, which shows that the dialog counts
    // game time.
    world.clock().SetTimeScale(0.5f);
    Run(9);
    EXPECT_TRUE(dialog->activeSelf()) << world.clock().time();  // 4.5 s of game time: not yet
    // 11 s of real time are now 5.5 s of game time, past the end of the countdown.
    Run(2);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(net().interstitialsShown(), 1);
    // The dialog leaves the time scale at 1; the ad holds the game meanwhile, and once it
    // closes the game runs at that scale.
    EXPECT_FLOAT_EQ(world.clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(world.clock().scale(), 0);
    ASSERT_TRUE(net().Close());
    EXPECT_FLOAT_EQ(world.clock().scale(), 1);
}
