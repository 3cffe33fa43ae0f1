// The ad test scene's buttons, pressed as a player presses them, through the ad manager to the
// simulated ad network; the test panel's reward text and its rewarded-video subscription.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/app/Application.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/adstesting/AdsTestingScene.h"
#include "services/AdManager.h"
#include "services/AdsTester.h"
#include "services/Myadscalling.h"

using namespace cr;

namespace {
constexpr const char* kNoReward = "No reward yet";

class AdsTestingTest : public ::testing::Test {
protected:
    AdsTestingTest() {
        char pattern[] = "/tmp/cr_adstesting_XXXXXX";
        dir = mkdtemp(pattern);
        StoredSettings::Open(dir);
        StoredSettings::SetString("AdSdkKey", "c17a05e11");
        AdNetwork::SetFill(true);
        Application::SetNetworkReachable(true);
        World::RegisterScene(kAdsTestingScene, BuildAdsTesting);
        World::RegisterScene("MainMenu", [](World& w) { w.CreateEntity("MenuCamera")->AddComponent<Camera>(); });
    }
    ~AdsTestingTest() override {
        world.reset();
        StoredSettings::Close();
        std::filesystem::remove_all(dir);
    }
    // The scene started on its own, its ad units loaded (1, 4 and 5 s after the first frame).
    void Open() {
        ASSERT_TRUE(world->LoadSceneNow(kAdsTestingScene));
        Run(6);
        ASSERT_NE(AdManager::Instance, nullptr);
        ASSERT_TRUE(net().IsRewardedAvailable());
        ASSERT_TRUE(net().IsInterstitialReady());
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.f / 30) world->Step(1.f / 30);
    }
    bool Press(const std::string& name) { return ui::PressButton(*world, name); }
    AdNetwork& net() { return world->System<AdNetwork>(); }
    // The label the scene shows under the test panel (found while the panel is showing).
    std::string RewardText() {
        if (!rewardLabel.get())
            if (Entity* panel = world->Find("AdsTester"))
                if (Node* n = panel->node().Find("RewardText")) rewardLabel = n->entity().GetComponent<ui::Text>();
        return rewardLabel.get() ? rewardLabel->text : "(no reward text)";
    }

    std::string dir;
    Ref<ui::Text> rewardLabel;
    std::unique_ptr<World> world = std::make_unique<World>();
};

struct Shown {
    bool banner, rectangle;
    int interstitials, rewarded;
    AdShowing showing;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Shown& s) {
    return o << "banner " << s.banner << " rectangle " << s.rectangle << " interstitials " << s.interstitials
             << " rewarded " << s.rewarded << " showing " << static_cast<int>(s.showing);
}
}  // namespace

// Each button from a fresh scene: the ad manager's own line for the request (none for the
// buttons that request nothing) and what the ad network shows afterwards.
TEST_F(AdsTestingTest, EveryButtonReachesTheAdManagerOrRequestsNothing) {
    const struct {
        const char* button;
        const char* managerLine;
        Shown after;
    } cases[] = {
        {"Myadscalling/showbanner", "Show banner ads", {true, false, 0, 0, AdShowing::None}},
        // The manager displays the big banner only once one is loaded, and it loads none while
        // a standard banner is available: the request arrives, nothing shows.
        {"Myadscalling/showbigbanner", "Show big banner ads", {false, false, 0, 0, AdShowing::None}},
        {"Myadscalling/showIntertital", "showInterstitial", {false, false, 1, 0, AdShowing::Interstitial}},
        {"Myadscalling/showrewarded", "AdsManager --> rewarded opened", {false, false, 0, 1, AdShowing::Rewarded}},
        {"Myadscalling/showappOpen", nullptr, {false, false, 0, 0, AdShowing::None}},
        {"AdsTester/ShowBannerAd", "Show banner ads", {true, false, 0, 0, AdShowing::None}},
        {"AdsTester/ShowInterstitial", nullptr, {false, false, 0, 0, AdShowing::None}},
        {"AdsTester/ShowRewardedAd", nullptr, {false, false, 0, 0, AdShowing::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        world = std::make_unique<World>();
        ASSERT_NO_FATAL_FAILURE(Open());
        LogCapture log;
        ASSERT_TRUE(Press(c.button));
        if (c.managerLine) EXPECT_TRUE(log.Contains(c.managerLine));
        else EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        Shown now{net().bannerShown(), net().rectangleShown(), net().interstitialsShown(), net().rewardedShown(),
                  net().showing()};
        EXPECT_EQ(now, c.after);
        EXPECT_EQ(AdManager::Instance->isShowingAd, c.after.showing != AdShowing::None);
    }
}

TEST_F(AdsTestingTest, BothHideButtonsTakeTheBannerDown) {
    Open();
    for (const char* hide : {"Myadscalling/hidebanner", "AdsTester/HideBannerAd"}) {
        SCOPED_TRACE(hide);
        ASSERT_TRUE(Press("Myadscalling/showbanner"));
        ASSERT_TRUE(net().bannerShown());
        ASSERT_TRUE(Press(hide));
        EXPECT_FALSE(net().bannerShown());
    }
    // Offline the requests do nothing: the banner stays as it was.
    ASSERT_TRUE(Press("AdsTester/ShowBannerAd"));
    Application::SetNetworkReachable(false);
    ASSERT_TRUE(Press("Myadscalling/hidebanner"));
    EXPECT_TRUE(net().bannerShown());
    Application::SetNetworkReachable(true);
}

TEST_F(AdsTestingTest, TheRewardTextReadsRewardDoneOnlyForAWatchedVideo) {
    Open();
    EXPECT_EQ(RewardText(), kNoReward);
    ASSERT_TRUE(Press("Myadscalling/showrewarded"));
    ASSERT_TRUE(net().Close());  // closed early: no reward
    EXPECT_EQ(RewardText(), kNoReward);
    Run(1);
    ASSERT_TRUE(net().IsRewardedAvailable());
    ASSERT_TRUE(Press("Myadscalling/showrewarded"));
    ASSERT_TRUE(net().Finish());
    EXPECT_EQ(RewardText(), "Reward Done");
    EXPECT_EQ(net().rewardsGranted(), 1);
}

TEST_F(AdsTestingTest, TheHiddenPanelIsNotRewardedAndListensOnceWhenShownAgain) {
    Open();
    Entity* panel = world->Find("AdsTester");
    const size_t listening = AdManager::RewardedAdDoneEvent.Count();
    ASSERT_GE(listening, 1u);
    ASSERT_EQ(RewardText(), kNoReward);
    panel->SetActive(false);
    EXPECT_EQ(AdManager::RewardedAdDoneEvent.Count(), listening - 1);
    ASSERT_TRUE(Press("Myadscalling/showrewarded"));
    ASSERT_TRUE(net().Finish());
    EXPECT_EQ(RewardText(), kNoReward);

    for (int i = 0; i < 2; ++i) {
        panel->SetActive(true);
        panel->SetActive(false);
    }
    panel->SetActive(true);
    EXPECT_EQ(AdManager::RewardedAdDoneEvent.Count(), listening);

    // Leaving the scene takes the panel's subscription with it; a reward paid over the next
    // scene finds no stale listener.
    ASSERT_TRUE(Press("MainMenuButton"));
    Run(0.5f);
    ASSERT_EQ(world->sceneName(), "MainMenu");
    EXPECT_EQ(AdManager::RewardedAdDoneEvent.Count(), listening - 1);
    Run(1);
    ASSERT_TRUE(net().IsRewardedAvailable());
    AdManager::Instance->ShowRewardedAd();
    EXPECT_TRUE(net().Finish());
}

// A forwarding button with no ad manager alive drops the press with one line.
TEST_F(AdsTestingTest, ButtonsWithoutAnAdManagerAreIgnoredWithOneLine) {
    Entity* e = world->CreateEntity("Panel");
    auto* calls = e->AddComponent<Myadscalling>();
    auto* tester = e->AddComponent<AdsTester>();
    ASSERT_EQ(AdManager::Instance, nullptr);
    LogCapture log;
    calls->showIntertital();
    calls->showbanner();
    calls->hidebanner();
    calls->showrewarded();
    calls->showbigbanner();
    tester->ShowBannerAd();
    tester->HideBannerAd();
    EXPECT_EQ(log.Count("no ad manager"), 7u);
    EXPECT_TRUE(log.Contains("ads: no ad manager; showrewarded ignored"));
    tester->OnRewardedDone();  // no reward text wired: nothing to write
}
