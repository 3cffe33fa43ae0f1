// The rating prompt: when it shows, and what each button reports.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/app/Application.h"
#include "platform/log/Debug.h"
#include "platform/rating/RatePrompt.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"

using namespace cr;
using rating::RateChoice;
using rating::RatePrompt;

namespace {
// Builds a RatePrompt in a small world, presses its buttons by entity name and records what its
// two callbacks report. A rating arrives through onRated when a star is chosen, and the way out
// arrives through onChoice when the panel closes. Whether the prompt shows again depends on stored
// settings that outlive a world, so these are wiped before and after each test. The callbacks are
// set before the build ends and the first step runs, so reports from then on are recorded.
class RatePromptTest : public ::testing::Test {
protected:
    RatePromptTest() {
        StoredSettings::DeleteAll();
        Application::SetUrlOpener("true");  // a link "opens" without a browser
        world.BeginBuild();
        prompt = world.CreateEntity("RatePrompt")->AddComponent<RatePrompt>();
        prompt->onRated = [this](int s) { rated.push_back(s); };
        prompt->onChoice = [this](RateChoice c) { choices.push_back(c); };
        world.EndBuild();
        world.Step(1.f / 60);
    }
    ~RatePromptTest() override {
        Application::SetUrlOpener("");
        StoredSettings::DeleteAll();
    }
    // Gives false when no entity has that name, which lets a test notice a button missing from the
    // current page. An entity that is found must carry a Button, as the component is used without
    // a check.
    bool Press(const std::string& name) {
        Entity* e = world.Find(name);
        return e && e->GetComponent<ui::Button>()->Press();
    }
    bool PanelShown() { return world.Find("RatePanel") != nullptr; }

    World world;
    RatePrompt* prompt = nullptr;
    std::vector<int> rated;
    std::vector<RateChoice> choices;
};
}  // namespace

TEST_F(RatePromptTest, ShowsAtTheFirstLaunchAndEveryFewAfterUntilRated) {
    prompt->firstLaunch = 3;
    prompt->remindEvery = 4;
    // With 3 and 4 the prompt is due at 3, 3 + 4 = 7 and 7 + 4 = 11; launch 6 is only 3 past the
    // first.
    const std::pair<int, bool> launches[] = {{1, false}, {2, false}, {3, true},  {4, false},
                                             {6, false}, {7, true},  {11, true}, {12, false}};
    for (auto [launch, shows] : launches) EXPECT_EQ(prompt->ShouldShow(launch), shows) << launch;
    prompt->remindEvery = 0;  // a scene value of 0 means every launch, never a division by zero
    EXPECT_TRUE(prompt->ShouldShow(5));

    prompt->SetLaunchCount(3);
    ASSERT_TRUE(PanelShown());
    ASSERT_TRUE(Press("RateStar2"));
    EXPECT_FALSE(prompt->ShouldShow(3)) << "rated once: never again";
    // With remindEvery at 0 each launch would be due, so the refusal here comes from the rating
    // alone.
    EXPECT_FALSE(prompt->ShouldShow(7));
}

TEST_F(RatePromptTest, EachWayOutIsReportedOnce) {
    struct Case {
        std::vector<std::string> presses;
        std::vector<int> rated;
        RateChoice choice;
    };
    const Case cases[] = {
        {{"RateLater"}, {}, RateChoice::RateLater},
        {{"RateStar5", "RateStore"}, {5}, RateChoice::RatedAndOpenedStore},
        {{"RateStar4", "RateClose"}, {4}, RateChoice::RatedAndClosed},
        {{"RateStar2", "RateFeedback"}, {2}, RateChoice::RatedAndSentFeedback},
        {{"RateStar1", "RateClose"}, {1}, RateChoice::RatedAndClosed},
    };
    for (const Case& c : cases) {
        // Clears the rating kept by the case before, which would otherwise stop SetLaunchCount
        // from opening the panel.
        StoredSettings::DeleteAll();
        rated.clear();
        choices.clear();
        prompt->SetLaunchCount(prompt->firstLaunch);
        ASSERT_TRUE(PanelShown());
        for (auto& name : c.presses) EXPECT_TRUE(Press(name)) << name;
        EXPECT_FALSE(PanelShown()) << c.presses.back();
        EXPECT_EQ(rated, c.rated) << c.presses.back();
        ASSERT_EQ(choices.size(), 1u) << c.presses.back();
        EXPECT_EQ(choices[0], c.choice) << c.presses.back();
        // The key is stored exactly when a star was pressed, so RateLater leaves the prompt free
        // to ask again.
        EXPECT_EQ(StoredSettings::HasKey(RatePrompt::kRatedKey), !c.rated.empty());
    }
}

TEST_F(RatePromptTest, AHighRatingIsOfferedTheStoreAndALowOneTheFeedbackPage) {
    prompt->Show();
    EXPECT_FALSE(world.Find("RateStore"));
    prompt->Rate(4);
    EXPECT_EQ(prompt->page(), RatePrompt::Page::Store);
    EXPECT_TRUE(world.Find("RateStore"));
    EXPECT_FALSE(world.Find("RateFeedback"));
    prompt->Rate(1);  // not on the stars page any more: ignored
    EXPECT_EQ(rated, std::vector<int>{4});

    // Show opens the stars page again even after a rating; the once-rated rule sits in ShouldShow.
    // Ratings 0 and 6 then leave that page in place, and 3 against the earlier 4 marks where
    // Feedback ends and Store begins.
    prompt->Show();
    prompt->Rate(0);
    prompt->Rate(6);
    EXPECT_EQ(prompt->page(), RatePrompt::Page::Stars);
    prompt->Rate(3);
    EXPECT_EQ(prompt->page(), RatePrompt::Page::Feedback);
}

TEST_F(RatePromptTest, ALinkThatIsNotHttpIsRefusedAndThePromptStillCloses) {
    prompt->storeLink = "file:///etc/passwd";
    prompt->Show();
    prompt->Rate(5);
    // Starts after the rating, so the captured lines come from OpenStore.
    LogCapture log;
    prompt->OpenStore();
    EXPECT_TRUE(log.Contains("application: ")) << "the opener refused the link";
    EXPECT_FALSE(PanelShown());
    ASSERT_EQ(choices.size(), 1u);
}
