// The coin balance and the settings panel of the menu, over a real settings file.
#include <climits>

#include "MenuFixture.h"
#include "frontend/coinsmanger.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Debug.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"

using namespace cr;
using cr::testing::MenuFixture;

namespace {
// Checks the coin balance and the settings panel against both what the screen shows and what the
// settings store holds. There is no SetUp that starts a menu: a test first stores the keys it
// needs, then calls StartIn, because the menu picks them up as it starts. Rewards travel from the
// ad network through AdManager's event to the coin balance, while quality and volume go from the
// panel to the store and must survive a relaunch.
class CoinsTest : public MenuFixture {
protected:
    std::string Balance() { return Any("Balance")->GetComponent<ui::Text>()->text; }
    // Finish stands for a video watched to its end, Close for one left early. An ASSERT that fails
    // in here ends only this helper, not the calling test.
    void WatchTopUp(bool toTheEnd) {
        Press("CoinsButton");
        ASSERT_TRUE(Active("RewardedPanel"));
        Press("RewardedPanel/WatchAd");
        ASSERT_EQ(net().showing(), AdShowing::Rewarded);
        if (toTheEnd)
            net().Finish();
        else
            net().Close();
        world->Step(kFrame);
    }
};

// A second listener on the reward event. Its count proves that the event was raised even in the
// case where no coins are added.
struct OtherScreen {
    int rewards = 0;
    void OnReward() { ++rewards; }
};
}  // namespace

TEST_F(CoinsTest, AFreshInstallShows1000AtFullVolumeAndAWatchedVideoAdds500) {
    // The master volume is global, so a leftover 0.2 makes sure that the 1 expected below was set
    // by the menu.
    AudioListener::SetVolume(0.2f);
    StartIn("MainMenu");
    EXPECT_EQ(Balance(), "1000$");
    EXPECT_EQ(StoredSettings::GetInt("myotp"), 1);
    EXPECT_EQ(StoredSettings::GetFloat("volume"), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    // Gives the ad manager time to have a video ready; WatchTopUp expects one to show straight
    // away.
    Run(6);
    WatchTopUp(true);
    EXPECT_EQ(Balance(), "1500$");
    EXPECT_EQ(StoredSettings::GetInt("coins"), 1500);
    EXPECT_FALSE(Active("RewardedPanel"));
    EXPECT_TRUE(Active("CoinsAdded"));
}

TEST_F(CoinsTest, AVideoClosedEarlyPaysNothing) {
    StartIn("MainMenu");
    Run(6);
    WatchTopUp(false);
    EXPECT_EQ(Balance(), "1000$");
    EXPECT_EQ(StoredSettings::GetInt("coins"), 1000);
    // A video closed early leaves the offer open, whereas a finished one closes the panel.
    EXPECT_TRUE(Active("RewardedPanel"));
}

TEST_F(CoinsTest, AReturningPlayerKeepsHisBalanceAndVolume) {
    // With "myotp" at 1 the stored balance and volume stand. A first start, which has no such key,
    // writes 1000 coins and volume 1 instead.
    StoredSettings::SetInt("myotp", 1);
    StoredSettings::SetInt("coins", 2200);
    StoredSettings::SetFloat("volume", 0.3f);
    StartIn("MainMenu");
    EXPECT_EQ(Balance(), "2200$");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("volume"), 0.3f);
}

TEST_F(CoinsTest, EveryRewardSeenWhileTheBalanceIsOnScreenCountsWhoeverAskedForIt) {
    struct Case {
        bool balanceOnScreen;
        int coins;
    };
    for (Case c : {Case{true, 1500}, Case{false, 1000}}) {
        SCOPED_TRACE(c.balanceOnScreen);
        StoredSettings::DeleteAll();
        // DeleteAll has removed the key the fixture stored, so it is put back before the menu
        // starts. Both rounds thus begin as a fresh install with 1000 coins.
        StoredSettings::SetString("AdSdkKey", "c17a05e11");
        StartIn("MainMenu");
        Run(6);
        // With its entity off, the balance does not take the reward: 1000 stays 1000 instead of
        // becoming 1500.
        if (!c.balanceOnScreen) Any("Coins")->SetActive(false);
        OtherScreen dead;
        AdManager::RewardedAdDoneEvent.Add(&dead, &OtherScreen::OnReward);
        AdManager::Instance->ShowRewardedAd();
        net().Finish();
        world->Step(kFrame);
        // The event was given the address of a local variable, so it has to be removed before that
        // variable goes out of scope.
        AdManager::RewardedAdDoneEvent.Remove(&dead, &OtherScreen::OnReward);
        EXPECT_EQ(dead.rewards, 1);
        EXPECT_EQ(StoredSettings::GetInt("coins"), c.coins);
    }
}

TEST_F(CoinsTest, ABalanceAtTheTopOfTheRangeStaysThere) {
    StoredSettings::SetInt("myotp", 1);
    // Adding 500 to INT_MAX - 100 would overflow an int, so the sum must stop at INT_MAX.
    StoredSettings::SetInt("coins", INT_MAX - 100);
    StartIn("MainMenu");
    world->FindObjectOfType<coinsmanger>()->OnRewardedAdCompleted();
    EXPECT_EQ(StoredSettings::GetInt("coins"), INT_MAX);
    EXPECT_EQ(Balance(), std::to_string(INT_MAX) + "$");
}

namespace {
class SettingsTest : public MenuFixture {
protected:
    void OpenPanel() {
        Press("SettingsButton");
        ASSERT_TRUE(Active("SettingsPanel"));
    }
    // Returns all the active ticks, so comparing with a one-element list also proves that the
    // other ticks are off.
    std::vector<int> ShownTicks() {
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i)
            if (Active("Tick" + std::to_string(i))) shown.push_back(i);
        return shown;
    }
    ui::Slider* Volume() { return Any("VolumeSlider")->GetComponent<ui::Slider>(); }
    // The player quits and launches again: the settings file is read afresh.
    void Relaunch() {
        // The world goes before the settings close, the same order as in the fixture's destructor.
        // Reopening the same directory means that what is read next came from disk.
        world.reset();
        StoredSettings::Close();
        StoredSettings::Open(dataDir);
        StartIn("MainMenu");
    }
};
}  // namespace

TEST_F(SettingsTest, TheChosenQualityIsShownAgainOnReopeningAndAfterARelaunch) {
    StartIn("MainMenu");
    OpenPanel();
    EXPECT_EQ(ShownTicks(), std::vector<int>{0});
    Press("SettingsPanel/Quality2");
    EXPECT_EQ(ShownTicks(), std::vector<int>{2});
    EXPECT_EQ(StoredSettings::GetInt("ticks"), 2);
    Press("SettingsPanel/Close");
    OpenPanel();
    EXPECT_EQ(ShownTicks(), std::vector<int>{2});
    Relaunch();
    OpenPanel();
    EXPECT_EQ(ShownTicks(), std::vector<int>{2});
}

TEST_F(SettingsTest, AStoredQualityThePanelDoesNotHaveIsRefusedAndKept) {
    // The options are 0 to 2, so 7 and -1 lie beyond either end.
    for (int bad : {7, -1}) {
        StoredSettings::SetInt("ticks", bad);
        StartIn("MainMenu");
        // Capturing starts after the menu is up, so the message has to come from opening the
        // panel.
        LogCapture log;
        OpenPanel();
        EXPECT_TRUE(log.Contains("settings: no quality option " + std::to_string(bad))) << bad;
        EXPECT_EQ(StoredSettings::GetInt("ticks"), bad);
        Press("SettingsPanel/Quality1");
        EXPECT_EQ(ShownTicks(), std::vector<int>{1});
    }
}

TEST_F(SettingsTest, TheVolumeSliderSetsAndKeepsTheMasterVolume) {
    StartIn("MainMenu");
    OpenPanel();
    EXPECT_FLOAT_EQ(Volume()->value(), 1);
    Volume()->SetValue(0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("volume"), 0.25f);
    Press("SettingsPanel/Close");
    OpenPanel();  // opening the panel again keeps the player's volume
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    Relaunch();
    // Checked before the panel is opened, so it is the menu's start that applies the stored
    // volume, not the slider.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    OpenPanel();
    EXPECT_FLOAT_EQ(Volume()->value(), 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
}
