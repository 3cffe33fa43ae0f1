// The tutorial's reveal of the controls, its finish, the tutorial scene over the open world, and
// the open world's gun label.
#include <cctype>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "core/MGameController.h"
#include "frontend/MTutorial.h"
#include "platform/character/ItemSets.h"
#include "platform/log/Debug.h"
#include "platform/ui/Text.h"
#include "scenes/openworld/OpenWorld.h"

using namespace cr;
using cr::testing::MenuFixture;

namespace {
// Follows the tutorial from its timed reveal to the scenes around it. The first tests build a bare
// MTutorial in an empty world, start it and note when each control becomes active; the later ones
// run the real Tutorial and OpenWorld scenes through the menu fixture. Finishing the tutorial
// stores a key that the main menu reads to choose where Play leads. The last test compares the
// open world's gun labels with the item set in the player's hands.
class RevealTest : public ::testing::Test {
protected:
    // A tutorial with `n` hidden controls.
    MTutorial* Make(int n, float delay, std::vector<float> delays) {
        world.BeginBuild();
        Entity* e = world.CreateEntity("Tutorial");
        auto* t = e->AddComponent<MTutorial>();
        for (int i = 0; i < n; ++i) {
            Entity* c = world.CreateEntity("Control" + std::to_string(i));
            // Controls start switched off because RevealTimes takes the first frame in which one
            // is active as its reveal.
            c->SetActive(false);
            t->controls.push_back(c);
        }
        t->delay = delay;
        t->delays = std::move(delays);
        world.EndBuild();
        return t;
    }
    // Game time at which each control came on (-1: never), over `seconds` of real time.
    std::vector<double> RevealTimes(MTutorial* t, float seconds) {
        std::vector<double> at(t->controls.size(), -1);
        // The loop counts real frames while the recorded value is game time, so at half speed the
        // same game time takes twice as many frames.
        for (float s = 0; s < seconds; s += kFrame) {
            world.Step(kFrame);
            for (size_t i = 0; i < at.size(); ++i)
                if (at[i] < 0 && t->controls[i]->activeSelf()) at[i] = world.clock().time();
        }
        return at;
    }
    static constexpr float kFrame = 1.f / 60;
    World world;
};
}  // namespace

TEST_F(RevealTest, ControlsComeUpAfterTheirOwnWaitsInGameTime) {
    struct Case {
        float timeScale;
        std::vector<double> expected;
    };
    // The first control waits for delay, 1 s, and the later ones for their own entry in delays: 1,
    // then 1 + 2 = 3, then 3 + 3 = 6. The 9 in the first entry is not used, and would show up at
    // once if it were.
    for (const Case& c : {Case{1, {1, 3, 6}}, Case{0.5f, {1, 3, 6}}}) {
        SCOPED_TRACE(c.timeScale);
        world.clock().SetTimeScale(c.timeScale);
        LogCapture log;
        // Both rounds share one world whose clock runs on, so times are measured from here.
        const double start = world.clock().time();
        MTutorial* t = Make(3, 1, {9, 2, 3});
        t->StartTutorial();
        t->StartTutorial();  // a second tap changes nothing
        // At half speed this is 12.4 s of real time, which gives the same 6.2 s of game time, just
        // past the last reveal.
        std::vector<double> at = RevealTimes(t, 6.2f / c.timeScale);
        ASSERT_EQ(at.size(), 3u);
        // A reveal is noticed at the end of a frame, so one and a half frames of tolerance are
        // allowed.
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(at[i] - start, c.expected[i], 1.5 * kFrame) << i;
        EXPECT_EQ(t->index, 3);
        // Each number is logged once as its control comes up; a second run started by the second
        // tap would log them twice.
        for (const char* line : {"1", "2", "3"}) EXPECT_EQ(log.Count(line), 1u) << line;
        EXPECT_FALSE(t->IsTaskRunning("Reveal"));
    }
}

TEST_F(RevealTest, TooFewWaitsKeepTheLastOneAndEveryControlStillComesUp) {
    LogCapture log;
    // Three controls but two waits: 0.5, then 0.5 + 1 = 1.5, then the last wait again for 2.5.
    MTutorial* t = Make(3, 0.5f, {0, 1});
    t->StartTutorial();
    std::vector<double> at = RevealTimes(t, 3);
    EXPECT_NEAR(at[0], 0.5, 1.5 * kFrame);
    EXPECT_NEAR(at[1], 1.5, 1.5 * kFrame);
    EXPECT_NEAR(at[2], 2.5, 1.5 * kFrame);
    EXPECT_TRUE(log.Contains("tutorial: no wait given before control 2"));
}

TEST_F(RevealTest, NothingToRevealIsNoFault) {
    // With no controls the index stays at 0 and the run ends without touching an empty list.
    MTutorial* t = Make(0, 0.2f, {});
    t->StartTutorial();
    RevealTimes(t, 0.5f);
    EXPECT_EQ(t->index, 0);
}

TEST_F(RevealTest, AHintBringsUpWhatItTalksAboutWheneverItComesOn) {
    world.BeginBuild();
    Entity* hint = world.CreateEntity("Hint");
    Entity* a = world.CreateEntity("A");
    Entity* b = world.CreateEntity("B");
    Ref<Entity> gone(world.CreateEntity("Gone"));
    auto* te = hint->AddComponent<TutorialEnabled>();
    // The destroyed entry sits between two live ones, so B coming up shows that the loop skips it
    // and carries on.
    te->objs = {a, gone, b};
    hint->SetActive(false);
    a->SetActive(false);
    b->SetActive(false);
    world.EndBuild();
    world.DestroyImmediate(gone.get());
    hint->SetActive(true);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    // Switching A off by hand and the hint off and on again shows that the reveal happens at each
    // enabling, not just the first.
    a->SetActive(false);
    hint->SetActive(false);
    hint->SetActive(true);
    EXPECT_TRUE(a->activeSelf());
}

namespace {
class TutorialSceneTest : public MenuFixture {
protected:
    void SetUp() override {
        // The real scenes are registered here in place of plain ones, and none is started, so each
        // test picks its own.
        World::RegisterScene("Tutorial", BuildTutorial);
        World::RegisterScene("OpenWorld", BuildOpenWorld);
    }
};
}  // namespace

TEST_F(TutorialSceneTest, TheHintsBringUpTheHudButtonsAndFinishingLeadsToTheOpenWorldForGood) {
    StartIn("Tutorial");
    for (const char* b : {"JumpButton", "GunButton", "FireButton"}) EXPECT_FALSE(Active(b)) << b;
    Press("StartTutorial");
    EXPECT_FALSE(Active("TutorialWelcome"));
    Run(2.1f);
    EXPECT_TRUE(Active("Hint_Move"));
    EXPECT_FALSE(Active("Hint_Jump"));
    // About six seconds after the start the second hint is on. Its button comes on with it, while
    // the button of a later hint is still off.
    Run(4);
    EXPECT_TRUE(Active("Hint_Jump"));
    EXPECT_TRUE(Active("JumpButton"));
    EXPECT_FALSE(Active("GunButton"));
    Run(20);
    for (const char* b : {"JumpButton", "GunButton", "FireButton", "FinishTutorial"}) EXPECT_TRUE(Active(b)) << b;
    // Seeing all the hints does not count as finishing; the key appears on pressing
    // FinishTutorial.
    EXPECT_FALSE(StoredSettings::HasKey("Tutorial"));

    Press("FinishTutorial");
    EXPECT_TRUE(StoredSettings::HasKey("Tutorial"));
    EXPECT_TRUE(RunUntilScene("OpenWorld", 3));

    // From now on the menu's Play goes straight to the open world.
    StartIn("MainMenu");
    Press("SelectCharacter");
    Run(1.1f);
    Press("PlayButton");
    EXPECT_TRUE(RunUntilScene("OpenWorld", 3));
}

// The label under the gun button names the gun in the player's hands: the starting sniper, then
// every press of the cycle (pistol, pistol, rifle, sniper, pistol, ...).
TEST_F(TutorialSceneTest, TheGunLabelNamesTheGunInHandRoundTheWholeCycle) {
    StartIn("OpenWorld");
    Run(1);
    MGameController* gc = MGameController::Instance;
    ASSERT_TRUE(gc && gc->player);
    auto* sets = gc->player->entity().GetComponent<ItemSetManager>();
    ASSERT_NE(sets, nullptr);
    // Round 0 checks the starting gun without a press. The cycle has four steps, so six presses
    // pass the sniper at the fourth and go on into a second round.
    for (int press = 0; press <= 6; ++press) {
        if (press > 0) {
            Press("GunButton");
            // Each change asks for a rewarded video, which holds the game while it shows: the
            // player closes it.
            net().Close();
            Run(0.5f);
        }
        std::string shown;
        int labels = 0;
        // All active labels are counted and the text of the last is kept, so a count of one also
        // proves that the text is the only one on screen.
        for (auto& icon : gc->gunsicon)
            if (icon && icon->activeSelf()) {
                ++labels;
                shown = icon->GetComponent<ui::Text>()->text;
            }
        const ItemSet* inHand = sets->set(sets->activeSet());
        ASSERT_NE(inHand, nullptr) << "press " << press;
        std::string name = inHand->name;
        // toupper is undefined for negative values, hence the cast to unsigned char. The name is
        // raised to capitals because the labels show it that way.
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(labels, 1) << "press " << press;
        EXPECT_EQ(shown, name) << "press " << press;
    }
}
