// The stunt mission: its briefing and clock, which rides collect a gate, passing at the count in
// any order, and how a time-out, a death or the pause menu end it.
#include "StuntWorld.h"

#include "platform/log/Debug.h"
#include "platform/physics/Colliders.h"

using namespace cr;
using namespace cr::testing;

namespace {
// Plays one mission of five gates, three needed, from the dealer to its end, and checks the HUD,
// the shared counters in MGameManager and the stored settings. Tests call Start() for a fresh
// world, then either ActivateMission() when exact times matter or TakeMissionAndSkip() when only
// the gates do. Ride() sets the mode flags on the controller and PassGate() pushes the body
// through a gate. Changes to TestPlan() must come before Start(), because the scene is built from
// it.
class StuntMissionTest : public StuntWorld {
protected:
    /// Walks into the dealer and steps until the mission comes on, so that times count from
    /// its activation.
    void ActivateMission() {
        gc()->player->SetPosition(kDealer + Vec3{0, 1, 0});
        Run(0.2f);
        gc()->player->SetPosition(kAway);
        // Steps single frames and stops at the first one with the mission on, where TakeMission()
        // waits a fixed two seconds. The cap of 200 frames makes a mission that never comes fail
        // the assertion instead of hanging the test.
        for (int i = 0; i < 200 && !Open(TestPlan().name); ++i) world->Step(kFrame);
        ASSERT_TRUE(Open(TestPlan().name));
        world->Step(kFrame);  // the clock's first tick
    }
    bool DealerOffered() {
        auto* box = Find(MCarStuntsDealer::kKind)->GetComponent<BoxCollider>();
        return box->enabled();
    }
    // A running total of the source's one-shots, so callers compare it with an earlier reading.
    size_t CollectSounds() const { return MAudioManager::Instance->extraAudioSource->oneShotCount(); }
};
}  // namespace

TEST_F(StuntMissionTest, TheBriefingKeepsEachLineThreeSecondsWhileTheClockRunsFromOneAndAHalfMinutes) {
    Start();
    ActivateMission();
    EXPECT_EQ(Clock(), "01:30");
    EXPECT_TRUE(gc()->timer->isTimeStart);
    EXPECT_EQ(game().totalPointsToCapture, 3);
    EXPECT_EQ(game().reward, 1000);
    EXPECT_EQ(Statement(), "first line");
    EXPECT_TRUE(Open("DialogPanel"));
    EXPECT_FALSE(Open("PlayerControls"));
    EXPECT_FALSE(Open("SkipButton")) << "the skip button waits two seconds";
    EXPECT_EQ(GatesStanding(), (std::vector<int>{0, 1, 2, 3, 4}));

    // Times from the mission's activation, and what the player reads then.
    struct Beat {
        float at;
        const char* line;
        bool briefing, skip;
    };
    // The beats lie a tenth of a second either side of each change: the skip button at 2, new
    // lines at 3 and 6, the end at 9.
    const Beat beats[] = {{1.9f, "first line", true, false}, {2.1f, "first line", true, true},
                          {2.9f, "first line", true, true},  {3.1f, "second line", true, true},
                          {5.9f, "second line", true, true}, {6.1f, "third line", true, true},
                          {8.9f, "third line", true, true},  {9.1f, "", false, false}};
    float now = 0;
    for (const Beat& b : beats) {
        // Run() takes a duration while the beats hold times since activation, so only the
        // difference is run: 1.9 first, then 0.2.
        Run(b.at - now);
        now = b.at;
        EXPECT_EQ(Open("DialogPanel"), b.briefing) << b.at;
        EXPECT_EQ(Open("PlayerControls"), !b.briefing) << b.at;
        if (b.briefing) {
            EXPECT_EQ(Statement(), b.line) << b.at;
            EXPECT_EQ(Open("SkipButton"), b.skip) << b.at;
        }
    }
    EXPECT_FALSE(DealerOffered()) << "the briefing's end hides the dealers";
    EXPECT_FALSE(Open("ObjectiveCamera"));
    // About 9.1 of the 90 seconds are gone, so the briefing has used up playing time.
    EXPECT_EQ(Clock(), "01:21");
}

TEST_F(StuntMissionTest, SkippingEndsTheBriefingAtOnceAndTheClockGoesOn) {
    Start();
    ActivateMission();
    Run(2.5f);
    Press("SkipButton");
    EXPECT_FALSE(Open("DialogPanel"));
    EXPECT_TRUE(Open("PlayerControls"));
    EXPECT_TRUE(Open("PlayerCamera"));
    EXPECT_FALSE(Open("ObjectiveCamera"));
    EXPECT_FALSE(DealerOffered());
    Run(10);
    EXPECT_FALSE(Open("DialogPanel")) << "no briefing line comes back after the skip";
    EXPECT_TRUE(gc()->timer->isTimeStart);
    // 2.5 seconds of briefing and 10 of play have come off the 90; skipping neither stops nor
    // restarts the clock.
    EXPECT_EQ(Clock(), "01:17");
    EXPECT_EQ(GatesStanding().size(), 5u);
}

TEST_F(StuntMissionTest, AGateCountsForEveryRideButTheFeet) {
    struct Case {
        Mode mode;
        const char* name;
        float height;  // a flying ride passes under the beam
        bool colliderOnPart;
        bool collects;
    };
    const Case cases[] = {{Mode::Foot, "foot", 1, false, false},
                          {Mode::Car, "car", 1, false, true},
                          {Mode::Bike, "bike", 1, false, true},
                          {Mode::Flying, "flying", 4, false, true},
                          {Mode::Flying, "flying, touching with its hull", 4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that neither the ride, its mode flags nor a collected gate
        // carries over.
        Start();
        TakeMissionAndSkip();
        Entity* who = Ride(c.mode, c.colliderOnPart);
        size_t soundsBefore = CollectSounds();
        size_t soundsAtCollect = soundsBefore;
        Vec3 at = GatePos(1) + Vec3{0, c.height, 0};
        // Half a unit per frame makes 49 positions from 12 units before the gate to 12 past it, so
        // the body touches the trigger over many frames and must still count once.
        for (float d = -12; d <= 12; d += 0.5f) {
            who->node().SetPosition(at + Vec3{d, 0, 0});
            world->Step(kFrame);
            // Sampling goes on while the total is unchanged, so the sound may start a frame after
            // the count rises; once it has changed, later sounds are left out.
            if (game().stuntCapturePointCount == 1 && soundsAtCollect == soundsBefore) soundsAtCollect = CollectSounds();
        }
        world->Step(kFrame);
        EXPECT_EQ(game().stuntCapturePointCount, c.collects ? 1 : 0);
        EXPECT_EQ(soundsAtCollect, soundsBefore + (c.collects ? 1 : 0)) << "the collect sound";
        std::vector<int> left = c.collects ? std::vector<int>{0, 2, 3, 4} : std::vector<int>{0, 1, 2, 3, 4};
        EXPECT_EQ(GatesStanding(), left);
        EXPECT_TRUE(Open(TestPlan().name));
    }
}

TEST_F(StuntMissionTest, ThreeOfFiveGatesInAnyOrderPassAndTakeTheRestAway) {
    Start();
    TakeMissionAndSkip();
    Entity* car = Ride(Mode::Car);
    // Gates 4, 1 and 3 are taken out of row order, leaving 0 and 2 as the spares.
    PassGate(car, 4);
    PassGate(car, 1);
    EXPECT_EQ(game().stuntCapturePointCount, 2);
    EXPECT_FALSE(Open("MissionPassed"));
    EXPECT_EQ(GatesStanding(), (std::vector<int>{0, 2, 3}));

    PassGate(car, 3);
    EXPECT_TRUE(Open("MissionPassed"));
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 1);
    EXPECT_EQ(StoredSettings::GetInt("MCarStuntsDealerMission"), 1);
    EXPECT_EQ(gc()->currentActiveMisson, "");
    // The count drops back to 0 on a pass, so the stored settings are what proves that the third
    // gate counted.
    EXPECT_EQ(game().stuntCapturePointCount, 0);
    EXPECT_EQ(game().totalPointsToCapture, 0);
    EXPECT_FALSE(Open(TestPlan().name));
    EXPECT_FALSE(Open("Timer"));
    EXPECT_TRUE(GatesStanding().empty()) << "gates left over from a pass would pass a mission nobody plays";

    // Where the spare gates stood, a ride passes nothing more.
    PassGate(car, 0);
    // A second pass would raise TotalMissionDone to 2.
    PassGate(car, 2);
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 1);
    Run(3.1f);
    EXPECT_FALSE(Open("MissionPassed"));
    EXPECT_FALSE(DealerOffered()) << "the dealer's only mission is passed";
}

TEST_F(StuntMissionTest, OneRideTouchingAGateWithTwoCollidersCountsItOnce) {
    // Vehicles carry a sensor box around their body (for the enter button); both reach the gate
    // in the same physics step.
    TestPlan().pointsToCapture = 2;
    Start();
    TakeMissionAndSkip();
    Entity* car = Ride(Mode::Car);
    auto* sensor = car->AddComponent<BoxCollider>();
    sensor->SetSize({3, 2, 5.5f});
    sensor->SetTrigger(true);
    // With two points asked for, counting both colliders would pass the mission from one gate and
    // reset the count to 0, so each of the three checks below would fail.
    PassGate(car, 0, 40.f);
    EXPECT_EQ(game().stuntCapturePointCount, 1);
    EXPECT_FALSE(Open("MissionPassed"));
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 0);
}

TEST_F(StuntMissionTest, RunningOutOfTimeTakesEveryGateAwayAndTheSameMissionStartsAfresh) {
    Start();
    ActivateMission();
    Run(0.1f);
    // The briefing has not been skipped, so this also shows that a gate can be collected while it
    // runs.
    PassGate(Ride(Mode::Car), 2);
    ASSERT_EQ(game().stuntCapturePointCount, 1);
    // The drive covers 24 units at 15 a second, about 1.6 seconds; with the short waits around it,
    // this run carries the total past 90.
    Run(89.5f);
    EXPECT_TRUE(Open("OutOfTimeDialog"));
    EXPECT_EQ(GatesStanding(), (std::vector<int>{0, 1, 3, 4})) << "the gates wait for the player's choice";
    Run(1.5f);  // the dialog has paused the game
    Press("OutOfTimeDialog/CloseDialog");
    Run(1.2f);
    EXPECT_TRUE(GatesStanding().empty());
    EXPECT_FALSE(Open(TestPlan().name));
    // Unlike a pass, a time-out leaves the mission on offer.
    EXPECT_TRUE(DealerOffered());
    EXPECT_EQ(game().stuntCapturePointCount, 0);
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 0);

    // Taken again in the same world, without Start(), so the mission itself has to restore its
    // lines, clock, gates and count.
    ActivateMission();
    EXPECT_EQ(Statement(), "first line");
    EXPECT_EQ(Clock(), "01:30");
    EXPECT_EQ(GatesStanding(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(game().totalPointsToCapture, 3);
}

TEST_F(StuntMissionTest, GivingUpAfterDeathOrFromThePauseMenuEndsTheMissionAndItsClock) {
    struct Case {
        const char* dialog;
        bool inBriefing;
    };
    // Each dialog is tried in both phases, because giving up during the briefing must also close
    // its panel and hand back the controls and the player's camera.
    const Case cases[] = {{"DeadDialog", false}, {"PauseDialog", false}, {"DeadDialog", true}, {"PauseDialog", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + (c.inBriefing ? " during the briefing" : " while collecting"));
        Start();
        if (c.inBriefing) {
            ActivateMission();
            Run(1);
        } else {
            TakeMissionAndSkip();
            PassGate(Ride(Mode::Car), 0);
        }
        if (std::string(c.dialog) == "DeadDialog") gc()->deadDialog->SetActive(true);  // as a death does
        else Press("PauseButton");
        Run(1.2f);
        Press(std::string(c.dialog) + "/CloseDialog");
        Run(1.2f);
        EXPECT_FALSE(Open(TestPlan().name));
        EXPECT_TRUE(GatesStanding().empty());
        EXPECT_FALSE(Open("Timer")) << "the clock goes with the mission";
        EXPECT_TRUE(DealerOffered());
        EXPECT_FALSE(Open("DialogPanel"));
        EXPECT_TRUE(Open("PlayerControls")) << "the player is never left without his controls";
        EXPECT_TRUE(Open("PlayerCamera"));
        EXPECT_FALSE(Open("ObjectiveCamera"));
        // Longer than the whole 90 seconds, so a clock still counting would open the time-out
        // dialog and a briefing still running would show its panel again.
        Run(100);
        EXPECT_FALSE(Open("OutOfTimeDialog"));
        EXPECT_FALSE(Open("DialogPanel"));
        EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 0);
    }
}

TEST_F(StuntMissionTest, MissingGateDataIsLoggedAndTheRestIsPlaced) {
    Start();
    auto* m = Mission()->GetComponent<CStuntMission>();
    // Cut after the scene is built but before activation, which is when the gates are placed.
    // Places 0 to 2 keep a template; 3 and 4 are logged and skipped.
    m->capturePointTemplate.resize(3);  // five places, three templates
    LogCapture log;
    ActivateMission();
    EXPECT_EQ(GatesStanding(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(log.Contains("has no capture point template or place 3"));
    EXPECT_TRUE(log.Contains("has no capture point template or place 4"));

    // Giving up ends the first run, so that the same mission can be taken again with its data
    // changed.
    gc()->deadDialog->SetActive(true);
    Run(1.2f);
    Press("DeadDialog/CloseDialog");
    Run(1.2f);
    m->totalPointsToCapture = 4;
    // With no templates at all, no gate can stand, and the log must set the 0 placed against the 4
    // asked for.
    m->capturePointTemplate.clear();
    ActivateMission();
    EXPECT_TRUE(GatesStanding().empty());
    EXPECT_TRUE(log.Contains("places 0 capture points of the 4 it asks for"));
}
