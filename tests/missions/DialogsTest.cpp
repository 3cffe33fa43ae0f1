// The mission-end dialogs as the player meets them: the clock running out, buying time with a
// video, dying and being revived, pausing, and giving up in each.
#include "MissionWorld.h"

#include "missions/MDeadDialog.h"
#include "missions/MMissionPassed.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/CanvasGroup.h"

using namespace cr;
using namespace cr::testing;

namespace {
// Each test plays a mission in a small simulated world up to one of its end dialogs, presses a
// button there and checks time scale, sound, clock, dealers and scene loads. The dialogs report
// through static events, which the fixture routes into these counters, so a test can tell a failed
// mission from a resumed one. Dialogs pause or close some time after they are opened or pressed,
// so the lengths passed to Run decide which side of such a delay a check falls on.
struct EndCounter {
    int outOfTime = 0, dead = 0, restart = 0, passed = 0;
    void OnOutOfTime() { ++outOfTime; }
    void OnDead() { ++dead; }
    void OnRestart() { ++restart; }
    void OnPassed() { ++passed; }
};

class DialogsTest : public MissionWorld {
protected:
    void SetUp() override {
        MOutOfTimeDialog::OnMissionFailed.Add(&ends, &EndCounter::OnOutOfTime);
        MDeadDialog::OnMissionFailed.Add(&ends, &EndCounter::OnDead);
        MPauseDialog::OnMissionRestart.Add(&ends, &EndCounter::OnRestart);
        MMissionPassed::MissionPassedEvent.Add(&ends, &EndCounter::OnPassed);
    }
    // The events are static and outlive the fixture. A handler left behind would point at a
    // destroyed counter when the next test raises the event.
    void TearDown() override {
        MOutOfTimeDialog::OnMissionFailed.RemoveAll(&ends);
        MDeadDialog::OnMissionFailed.RemoveAll(&ends);
        MPauseDialog::OnMissionRestart.RemoveAll(&ends);
        MMissionPassed::MissionPassedEvent.RemoveAll(&ends);
    }
    /// A running stolen-car mission whose clock has just run out; the dialog has paused play.
    void RunOutOfTime() {
        TakeMission("MCarStollenDealer");
        gc()->SetTime(0, 3);
        Run(3.2f);
        // A fatal assert leaves only this helper, not the test that called it, so after a failure
        // here the caller still goes on to its button presses.
        ASSERT_TRUE(Open("OutOfTimeDialog"));
        EXPECT_FALSE(Open("Timer"));
        // The pause lands a moment after the dialog opens, so the zero time scale and volume can
        // be checked only after this wait.
        Run(1.2f);
        ASSERT_EQ(timeScale(), 0.f);
        ASSERT_EQ(AudioListener::volume(), 0.f);
    }
    std::string Clock() const { return gc()->timer->Display(); }
    EndCounter ends;
};
}  // namespace

TEST_F(DialogsTest, AWatchedVideoBuysThreeMinutesAndAClosedOneChangesNothing) {
    Start();
    RunOutOfTime();
    Press("OutOfTimeDialog/GetMoreTime");
    ASSERT_EQ(net().showing(), AdShowing::Rewarded);
    ASSERT_TRUE(net().Close());  // the player closes the video early
    Run(1.5f);
    EXPECT_TRUE(Open("OutOfTimeDialog"));
    EXPECT_EQ(timeScale(), 0.f);

    Run(2);  // the network loads the next video
    Press("OutOfTimeDialog/GetMoreTime");
    ASSERT_EQ(net().showing(), AdShowing::Rewarded);
    ASSERT_TRUE(net().Finish());
    // One frame after the reward, time, sound and the clock must already be back, while the dialog
    // itself gets another 1.2 seconds to close.
    world->Step(kFrame);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    EXPECT_TRUE(Open("Timer"));
    Run(1.2f);
    EXPECT_FALSE(Open("OutOfTimeDialog"));
    // Three minutes were granted and a little over a second has run since, so the clock is at two
    // minutes and some seconds.
    EXPECT_EQ(gc()->timer->minutes, 2) << Clock();
    EXPECT_TRUE(gc()->timer->isTimeStart);
    EXPECT_EQ(ends.outOfTime, 0);
    EXPECT_EQ(timeScale(), 1.f) << "the pause due from the opening must not come back";
}

TEST_F(DialogsTest, GivingUpFailsTheMissionAndBringsTheDealersBack) {
    // Each way out of the out-of-time dialog: which scene follows and whether it is a failure.
    struct Case {
        const char* button;
        const char* scene;  // loaded afterwards, or null
        // Expected number of OnMissionFailed calls; going home leaves the mission without raising
        // the event.
        int failures;
    };
    const Case cases[] = {
        {"OutOfTimeDialog/CloseDialog", nullptr, 1},
        {"OutOfTimeDialog/Restart", "OpenWorld", 1},
        {"OutOfTimeDialog/GoHome", "MainMenu", 0},
    };
    for (const Case& c : cases) {
        // Assigning in place keeps the address the handlers were registered with, so the counts
        // restart without subscribing again.
        ends = {};
        SceneBuilds().clear();
        Start();
        // Created after Start, which replaces the whole world and would take an earlier marker
        // with it.
        Entity* marker = world->CreateEntity("CompletionMarker");
        marker->AddComponent<MMissionCompleteEvent>();
        // A count above zero, so that the zero expected after the button proves a reset.
        MGameManager::Instance().GangsterKilledCount = 3;
        RunOutOfTime();
        Press(c.button);
        EXPECT_EQ(timeScale(), 1.f) << c.button;
        EXPECT_EQ(AudioListener::volume(), 1.f) << c.button;
        EXPECT_EQ(MGameManager::Instance().GangsterKilledCount, 0) << c.button;
        EXPECT_EQ(ends.outOfTime, c.failures) << c.button;
        if (c.scene) {
            Run(0.5f);
            EXPECT_EQ(SceneBuilds()[c.scene], 1) << c.button;
            // The menu and city scenes registered for these tests only count their builds, so
            // there is no dealer or dialog to look at after the load.
            continue;
        }
        EXPECT_TRUE(MCarStollenDealer::Instance->boxCollider->enabled()) << "dealers back at once";
        Run(1.2f);
        EXPECT_FALSE(Open("OutOfTimeDialog"));
        EXPECT_EQ(Find("CompletionMarker"), nullptr) << "the marker removes itself";
    }
}

TEST_F(DialogsTest, DeathKeepsTheClockRunningAndAVideoRevives) {
    Start();
    TakeMission("MCarStuntsDealer");
    gc()->SetTime(1, 0);
    Run(1.1f);
    auto* health = gc()->player.entity()->GetComponent<Health>();
    // Read before the kill, because the check below accepts either a raised count or an
    // interstitial still on screen.
    int interstitials = net().interstitialsShown();
    health->Kill({}, {}, nullptr);
    world->Step(kFrame);
    ASSERT_TRUE(Open("DeadDialog"));
    EXPECT_EQ(timeScale(), 1.f) << "time runs on behind the dead dialog";
    EXPECT_EQ(AudioListener::volume(), 0.f);
    EXPECT_TRUE(net().interstitialsShown() > interstitials || net().showing() == AdShowing::Interstitial);
    net().Close();
    // The interstitial held the game while it showed; closed, the dead dialog's own pace is back.
    EXPECT_EQ(world->clock().scale(), 1.f);
    EXPECT_EQ(AudioListener::effectiveVolume(), 0.f);
    // With the 1.1 seconds before the death and the single frame after it, about 3.1 seconds are
    // gone from 01:00.
    Run(2);
    EXPECT_EQ(Clock(), "00:56") << "the mission clock kept going";

    Press("DeadDialog/RefillHealth");
    ASSERT_EQ(net().showing(), AdShowing::Rewarded);
    ASSERT_TRUE(net().Finish());
    // The two waits straddle the one-second delay: 0.9 seconds is too early, and 0.2 more, run at
    // time scale zero, takes it past.
    Run(0.9f);
    EXPECT_FALSE(health->IsAlive()) << "the revive waits a second of real time";
    world->clock().SetTimeScale(0);  // real-time waits run out even when paused
    Run(0.2f);
    EXPECT_TRUE(health->IsAlive());
    EXPECT_EQ(health->value(), health->maxHealth);
    // The test itself set the scale to zero above, so a scale of one shows that the revive
    // restores it.
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    Run(0.6f);
    EXPECT_FALSE(Open("DeadDialog"));
    EXPECT_EQ(ends.dead, 0);
}

TEST_F(DialogsTest, GivingUpWhenDeadFailsTheMission) {
    Start();
    TakeMission("MOfficersDealer");
    gc()->player.entity()->GetComponent<Health>()->Kill({}, {}, nullptr);
    world->Step(kFrame);
    net().Close();
    Press("DeadDialog/CloseDialog");
    EXPECT_EQ(ends.dead, 1);
    // Both dialogs have an event named OnMissionFailed; a death must raise only the dead dialog's.
    EXPECT_EQ(ends.outOfTime, 0);
    EXPECT_TRUE(MOfficersDealer::Instance->boxCollider->enabled());
    Run(0.6f);
    EXPECT_FALSE(Open("DeadDialog"));
}

TEST_F(DialogsTest, PauseStopsTimeAndSoundAndResumesThem) {
    Start();
    gc()->SetTime(1, 0);
    Press("PauseButton");
    EXPECT_TRUE(Open("PauseDialog"));
    Run(1.2f);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(AudioListener::volume(), 0.f);
    EXPECT_EQ(net().showing(), AdShowing::Interstitial);
    net().Close();
    // Taken once the ad is closed, so the three seconds that follow show the dialog alone holding
    // the clock.
    std::string frozen = Clock();
    Run(3);
    EXPECT_EQ(Clock(), frozen) << "the clock stands while paused";
    Press("PauseDialog/ResumeGam");
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    Run(1.2f);
    EXPECT_FALSE(Open("PauseDialog"));
    EXPECT_EQ(ends.restart, 0);
}

TEST_F(DialogsTest, ResumingAtOnceDoesNotLeaveTheGameFrozen) {
    Start();
    Press("PauseButton");
    // Shorter than the delay before the pause takes hold, so Resume is pressed while that pause is
    // still due.
    Run(0.3f);
    Press("PauseDialog/ResumeGam");
    // Long enough for the pending pause to have landed; if resuming had not cancelled it, the
    // scale would be zero here with no dialog left to undo it.
    Run(2);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(Open("PauseDialog"));
    Press("PauseButton");  // and it opens again as before
    Run(1.2f);
    EXPECT_EQ(timeScale(), 0.f);
}

TEST_F(DialogsTest, EndingTheMissionFromThePauseMenu) {
    Start();
    TakeMission("MCarStuntsDealer");
    Press("PauseButton");
    Run(1.2f);
    net().Close();
    Press("PauseDialog/CloseDialog");
    // Giving up from the pause menu is reported through OnMissionRestart, the same event the
    // Restart button raises, which is why the count reaches two at the end.
    EXPECT_EQ(ends.restart, 1);
    EXPECT_TRUE(MCarStuntsDealer::Instance->boxCollider->enabled());
    EXPECT_EQ(timeScale(), 1.f);
    Run(1.2f);
    EXPECT_FALSE(Open("PauseDialog"));

    // Restart reloads the scene that is open.
    Press("PauseButton");
    Run(1.2f);
    net().Close();
    // Start has already built this scene, so the reload is measured against the count just before
    // the press.
    int builds = SceneBuilds()[kMissionScene];
    Press("PauseDialog/Restart");
    Run(0.5f);
    EXPECT_EQ(SceneBuilds()[kMissionScene], builds + 1);
    EXPECT_EQ(world->sceneName(), kMissionScene);
    EXPECT_EQ(ends.restart, 2);
}

TEST_F(DialogsTest, TheBannerShowsTheRewardAndClosesItselfAfterThreeSeconds) {
    Start();
    TakeMission("MCarStollenDealer");
    gc()->MissionComplete();
    world->Step(kFrame);
    EXPECT_EQ(ends.passed, 1) << "raised at once";
    EXPECT_EQ(Find("RewardText")->GetComponent<ui::Text>()->text, "$1000");
    // By now the text has faded in and the reward has grown to 1.5 times its size; the tolerance
    // allows for the animation's rounding.
    Run(2.1f);
    EXPECT_NEAR(Find("MissionPassedText")->GetComponent<ui::CanvasGroup>()->alpha, 1, 1e-3);
    EXPECT_NEAR(Find("RewardText")->node().localScale().x, 1.5f, 1e-3);
    // This brings the total to about 3.1 seconds, just past the closing time. Alpha and scale are
    // then compared exactly, as closing puts them back to 0 and 1.
    Run(1);
    EXPECT_FALSE(Open("MissionPassed"));
    EXPECT_EQ(Find("MissionPassedText")->GetComponent<ui::CanvasGroup>()->alpha, 0);
    EXPECT_EQ(Find("RewardText")->node().localScale().x, 1);
    EXPECT_TRUE(MCarStollenDealer::Instance->boxCollider->enabled());
}
