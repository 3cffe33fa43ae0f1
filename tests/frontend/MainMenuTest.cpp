// The main menu played through its buttons: characters, the mode panel, where Play leads, the
// links and the quit dialog.
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "MenuFixture.h"
#include "frontend/ModeSelection.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/log/Debug.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

using namespace cr;
using cr::testing::MenuFixture;

namespace {
// Plays the menu scene by pressing buttons by name and stepping the world, then reads back which
// entities are active, their alpha and position, the chosen name and the scene reached. SetUp
// starts a menu before each test; a test that needs a fresh one calls StartIn, which drops the
// world and builds another, while stored settings and static values carry over. The usual route is
// a character button, a fade of about a second, the mode panel, then a mode button or a way back,
// so the waits sit just under or just over those fades.
class MainMenuTest : public MenuFixture {
protected:
    void SetUp() override {
        RegisterPlainGameScenes();
        StartIn("MainMenu");
    }
    ui::RectTransform* Rect(const std::string& name) { return Any(name)->GetComponent<ui::RectTransform>(); }
    float GroupAlpha(const std::string& name) { return Any(name)->GetComponent<ui::CanvasGroup>()->alpha; }
};
}  // namespace

TEST_F(MainMenuTest, PlayLeadsToTheTutorialUntilItWasFinished) {
    struct Case {
        bool tutorialDone;
        const char* scene;
    };
    // The unfinished case has to run first: it relies on the "Tutorial" key being absent, as it is
    // in a new data directory.
    for (Case c : {Case{false, "Tutorial"}, Case{true, "OpenWorld"}}) {
        SCOPED_TRACE(c.scene);
        StartIn("MainMenu");
        // Storing 0 tells a presence check from a value check: code that tested for a non-zero
        // number would still lead to Tutorial here.
        if (c.tutorialDone) StoredSettings::SetInt("Tutorial", 0);  // any value: presence counts
        Press("SelectCharacter");
        Run(1.1f);
        ASSERT_TRUE(Active("ModeSelection"));
        Press("PlayButton");
        // Press has stepped one frame, so loading has begun but the new scene need not be there
        // yet; RunUntilScene then gives it up to two seconds.
        EXPECT_TRUE(LoadingScreen::IsLoading(*world));  // behind the loading panel
        EXPECT_TRUE(RunUntilScene(c.scene));
        // Settings outlive StartIn, so the key is removed by hand to leave the state as it was
        // found.
        StoredSettings::DeleteKey("Tutorial");
    }
}

TEST_F(MainMenuTest, ModeButtonsLoadTheirScenesWhateverTheTutorialState) {
    // No "Tutorial" key is stored in either round. That is the state in which Play leads to
    // Tutorial, so CareerButton reaching OpenWorld shows that it does not follow the same rule.
    for (auto [button, scene] : {std::pair{"TutorialButton", "Tutorial"}, std::pair{"CareerButton", "OpenWorld"}}) {
        StartIn("MainMenu");
        Press("SelectCharacter");
        Run(1.1f);
        Press(button);
        EXPECT_TRUE(RunUntilScene(scene)) << button;
    }
}

TEST_F(MainMenuTest, TheChosenCharacterIsWhatTheButtonsLeadTo) {
    struct Case {
        std::vector<const char*> presses;
        const char* character;
    };
    // The first three rows count switches: none gives Tommy, one gives RopeHero, two wrap round to
    // Tommy. The last two rows go through the large view, which has a select button for each
    // character.
    const Case cases[] = {
        {{"SelectCharacter"}, "Tommy"},
        {{"SwitchCharacter", "SelectCharacter"}, "RopeHero"},
        {{"SwitchCharacter", "SwitchCharacter", "SelectCharacter"}, "Tommy"},
        {{"Character_Megan", "SelectMegan"}, "Megan"},
        {{"Character_Tommy", "SelectTommy"}, "Tommy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        // The fixture sets the name to "Tommy", so without this placeholder the Tommy rows would
        // pass even if the select button wrote nothing.
        MGameManager::Instance().playerName = "nobody yet";
        StartIn("MainMenu");
        for (const char* p : c.presses) Press(p);
        EXPECT_EQ(MGameManager::Instance().playerName, c.character);
        // The carousel fades out and the mode panel follows a second later.
        EXPECT_FALSE(Active("Tommy"));
        EXPECT_FALSE(Active("RopeHero"));
        // With the frame stepped by Press, this makes 55 frames, about 0.92 s, and the next run
        // brings it to 67, about 1.12 s. The panel has to open between the two.
        Run(0.9f);
        EXPECT_FALSE(Active("ModeSelection"));
        Run(0.2f);
        EXPECT_TRUE(Active("ModeSelection"));
    }
}

// Switching the carousel and opening a large view are only browsing; playerName is written on
// selecting. Megan is the earlier choice because neither press below involves her, so any write
// would show.
TEST_F(MainMenuTest, LeavingWithoutChoosingKeepsTheCharacterOfBefore) {
    MGameManager::Instance().playerName = "Megan";
    StartIn("MainMenu");
    Press("SwitchCharacter");
    Press("Character_Tommy");
    // Leaves through the world instead of a menu button, so no select or play handler runs on the
    // way out.
    world->LoadScene("OpenWorld");
    EXPECT_TRUE(RunUntilScene("OpenWorld"));
    EXPECT_EQ(MGameManager::Instance().playerName, "Megan");
}

TEST_F(MainMenuTest, AttributeBarsFollowTheCarousel) {
    LogCapture log;
    // Reads the x scale of Bar0 to Bar2 anew on each call, because the tweens change it from frame
    // to frame.
    auto bars = [&] {
        std::vector<float> w;
        for (int i = 0; i < 3; ++i) w.push_back(Any("Bar" + std::to_string(i))->node().localScale().x);
        return w;
    };
    // Taken from the live component so that the waits below keep in step with the menu's own tween
    // length.
    const float tween = world->FindObjectOfType<MMainMenu>()->tweentime;
    Press("SwitchCharacter");
    EXPECT_TRUE(log.Contains("zero running"));
    EXPECT_TRUE(Active("RopeHero"));
    EXPECT_FALSE(Active("Tommy"));
    Run(tween + 0.05f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(bars()[i], MMainMenu::kRopeHeroBars[i], 1e-4f) << i;
    Press("SwitchCharacter");
    EXPECT_TRUE(log.Contains("one running"));
    // Halfway, each bar must lie strictly between the two characters' values. Bars tweened one
    // after another would leave at least one sitting at an end. The check needs the two characters
    // to differ in all three bars.
    Run(tween * 0.5f);  // all three move at once
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min(MMainMenu::kTommyBars[i], MMainMenu::kRopeHeroBars[i]);
        const float hi = std::max(MMainMenu::kTommyBars[i], MMainMenu::kRopeHeroBars[i]);
        EXPECT_GT(bars()[i], lo) << i;
        EXPECT_LT(bars()[i], hi) << i;
    }
    Run(tween);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(bars()[i], MMainMenu::kTommyBars[i], 1e-4f) << i;
    EXPECT_TRUE(Active("Tommy"));
}

TEST_F(MainMenuTest, EveryOpeningOfTheModePanelReplaysTheSlideFromTheSamePlaces) {
    // Both homes are read before the first opening, while nothing has slid yet; they are the
    // reference for every later comparison.
    const Vec2 tutorialHome = Rect("TutorialButton")->anchoredPosition;
    const Vec2 careerHome = Rect("CareerButton")->anchoredPosition;
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        Press("SelectCharacter");
        Run(1.1f);
        ASSERT_TRUE(Active("ModeSelection"));
        // The tutorial button slides towards larger x and the career button towards smaller x, so
        // early in the slide each must still be more than 100 units short of its end.
        Run(0.05f);  // just started: still near home
        EXPECT_LT(Rect("TutorialButton")->anchoredPosition.x, ModeSelection::kTutorialSlideX - 100);
        EXPECT_GT(Rect("CareerButton")->anchoredPosition.x, ModeSelection::kCareerSlideX + 100);
        Run(1.0f);
        EXPECT_NEAR(Rect("TutorialButton")->anchoredPosition.x, ModeSelection::kTutorialSlideX, 1e-3f);
        EXPECT_NEAR(Rect("CareerButton")->anchoredPosition.x, ModeSelection::kCareerSlideX, 1e-3f);
        // The positions are compared after the single frame that Press steps, so going back must
        // put the buttons home at once, not slide them there. Otherwise the second opening would
        // start from the slid places.
        Press("ModeSelection/GoBack");
        EXPECT_EQ(Rect("TutorialButton")->anchoredPosition, tutorialHome);
        EXPECT_EQ(Rect("CareerButton")->anchoredPosition, careerHome);
        Run(2.1f);  // the carousel is back and faded in
        EXPECT_NEAR(GroupAlpha("CharacterSelection"), 1, 1e-4f);
    }
    // Closed in the middle of the slide, the buttons stay home: the slide does not go on.
    Press("SelectCharacter");
    // The panel comes up about a second after the press, so at 1.3 s the slide is under way but
    // unfinished.
    Run(1.3f);
    Press("ModeSelection/Close");
    // A second was enough to complete the slide in the loop above, so a tween that survived the
    // closing would have carried the buttons away by now.
    Run(1.0f);
    EXPECT_EQ(Rect("TutorialButton")->anchoredPosition, tutorialHome);
    EXPECT_EQ(Rect("CareerButton")->anchoredPosition, careerHome);
    // Picked from the carousel, there is no large view to close back to: the carousel comes
    // back (an empty large view had no button to go on with).
    EXPECT_FALSE(Active("BigCharacterPanel"));
    EXPECT_TRUE(Active("CharacterSelection"));
}

TEST_F(MainMenuTest, GoingBackShowsTheCarouselCharacterLastSwitchedTo) {
    struct Case {
        int switches;
        const char* shown;
        const char* hidden;
    };
    // Selecting hides both carousel characters, so going back has to bring one of them back
    // according to the number of switches. Two switches must show Tommy again, as none does.
    for (Case c : {Case{0, "Tommy", "RopeHero"}, Case{1, "RopeHero", "Tommy"}, Case{2, "Tommy", "RopeHero"}}) {
        SCOPED_TRACE(c.switches);
        StartIn("MainMenu");
        for (int i = 0; i < c.switches; ++i) Press("SwitchCharacter");
        Press("SelectCharacter");
        Run(1.1f);
        Press("ModeSelection/GoBack");
        EXPECT_FALSE(Active("ModeSelection"));
        EXPECT_TRUE(Active(c.shown));
        EXPECT_FALSE(Active(c.hidden));
    }
}

TEST_F(MainMenuTest, TheCarouselStartsOnTommyEveryTimeTheMenuComesOn) {
    Press("SwitchCharacter");
    EXPECT_EQ(MMainMenu::myplayercount, 1);
    // myplayercount is static and outlives the world, so a new menu has to set it back to 0
    // itself. Selecting afterwards checks that the choice follows the reset count.
    StartIn("MainMenu");
    EXPECT_EQ(MMainMenu::myplayercount, 0);
    Press("SelectCharacter");
    EXPECT_EQ(MGameManager::Instance().playerName, "Tommy");
}

TEST_F(MainMenuTest, TheLargeViewFadesInAsksForAnInterstitialAndIsWhereTheModePanelGoesBack) {
    Run(6);  // the ad manager has its units by now
    ASSERT_TRUE(net().IsInterstitialReady());
    EXPECT_TRUE(net().bannerShown());
    Press("Character_Megan");
    EXPECT_FALSE(Active("CharacterSelection"));
    EXPECT_TRUE(Active("BigMegan"));
    EXPECT_FALSE(Active("BigTommy"));
    // Together with the frame from Press this is 61 frames, about 1.02 s, with no interstitial
    // yet. Nine more frames, to about 1.17 s, must bring exactly one.
    Run(1.0f);
    EXPECT_EQ(net().interstitialsShown(), 0);
    Run(0.15f);
    EXPECT_EQ(net().interstitialsShown(), 1);
    EXPECT_NEAR(GroupAlpha("BigCharacterPanel"), 1, 1e-4f);
    net().Close();

    Press("SelectMegan");
    Run(1.1f);
    // Entered from the large view, the panel returns to that view with Megan still in it, not to
    // the carousel.
    Press("ModeSelection/BackToCharacter");
    EXPECT_FALSE(Active("ModeSelection"));
    EXPECT_TRUE(Active("BigCharacterPanel"));
    EXPECT_TRUE(Active("BigMegan"));
}

TEST_F(MainMenuTest, TheQuitDialogFadesInAndNoFadesItAwayYesEndsTheGame) {
    auto alpha = [&] { return Any("ExitDialog")->GetComponent<ui::CanvasGroup>()->alpha; };
    Press("QuitButton");
    EXPECT_TRUE(Active("ExitDialog"));
    Run(1.05f);
    EXPECT_NEAR(alpha(), 1, 1e-4f);
    Press("ExitDialog/NoButton");
    // After No the dialog reaches alpha 0 while still active and is switched off within the next
    // 0.1 s. Switching it off at once would cut the fade short.
    Run(1.05f);
    EXPECT_NEAR(alpha(), 0, 1e-4f);
    EXPECT_TRUE(Active("ExitDialog"));
    Run(0.1f);
    EXPECT_FALSE(Active("ExitDialog"));
    EXPECT_FALSE(Application::quitRequested());

    Press("QuitButton");
    // Half a second in, alpha must be partway. A value near 1 would mean the earlier fade-out was
    // not taken as the new starting point.
    Run(0.5f);
    EXPECT_GT(alpha(), 0.2f);  // fades in again from nothing
    EXPECT_LT(alpha(), 0.8f);
    Press("ExitDialog/YesButton");
    // The quit request is held statically, so the fixture's destructor resets it before another
    // test looks at it.
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MainMenuTest, TheLinksOpenTheirPages) {
    // The link opener is a small script that notes every page it is asked to open.
    const std::string opener = dataDir + "/opener.sh", opened = dataDir + "/opened.txt";
    {
        // The inner block closes the stream, so the script is complete on disk before anything
        // runs it.
        std::ofstream s(opener);
        // Quoting $1 keeps a link in one piece for the shell, and appending lets three separate
        // runs share one output file.
        s << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Application::SetUrlOpener(opener);
    Press("RateUs");
    Press("MoreApps");
    Press("PrivacyPolicy");
    std::vector<std::string> lines;
    // The script's output may come after the press has returned, so the file is read again from
    // the start every 10 ms, for up to 200 rounds or about two seconds.
    for (int i = 0; i < 200 && lines.size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines.clear();
        std::ifstream in(opened);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    Application::SetUrlOpener("");
    // The order in which the runs write their lines is not fixed, so both lists are sorted before
    // comparing.
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected = {MMainMenu::storePageLink, MMainMenu::moreAppsLink,
                                         MMainMenu::privacyPolicyLink};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

TEST_F(MainMenuTest, ComingBackToTheGameUnpausesTheMenu) {
    world->clock().SetTimeScale(0);
    // The focus handler is called directly. Losing focus must leave a stopped clock alone, and
    // regaining it sets the time scale to 1.
    world->FindObjectOfType<MMainMenu>()->OnApplicationFocus(false);
    EXPECT_EQ(world->clock().timeScale(), 0);
    world->FindObjectOfType<MMainMenu>()->OnApplicationFocus(true);
    EXPECT_EQ(world->clock().timeScale(), 1);
}
