/*
 * Checks how a scene change runs behind the loading panel, by stepping the world and looking at
 * the scene name and the panel after each frame. A load request shows the panel at once but leaves
 * the old scene open. The first step draws the panel over it, the second swaps the scene and the
 * third hides the panel. The fixture registers two small scenes and opens the menu before each
 * test, so requests start from a known scene. Failed, repeated and redirected requests are checked
 * against the same sequence.
 */
#include <gtest/gtest.h>

#include "platform/loading/LoadingScreen.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace cr;

namespace {

class LoadingScreenTest : public ::testing::Test {
protected:
    // Scenes are registered once for the whole suite. The lambda copies the pointer, not the loop
    // variable, and the string literal it points to lives as long as the program. Each scene
    // builds one root entity, such as LoadingTestMenuRoot, by which the tests tell what is loaded.
    static void SetUpTestSuite() {
        for (const char* name : {"LoadingTestMenu", "LoadingTestWorld"})
            World::RegisterScene(name, [name](World& w) { w.CreateEntity(std::string(name) + "Root"); });
    }
    void SetUp() override {
        world.LoadSceneNow("LoadingTestMenu");
        world.Step(1.f / 60);
    }
    bool PanelShown() {
        Entity* p = LoadingScreen::Panel(world);
        return p->activeInHierarchy();
    }
    World world;
};

TEST_F(LoadingScreenTest, ShowsThePanelAFrameBeforeTheLoadAndHidesItAfter) {
    ASSERT_TRUE(LoadingScreen::Load(world, "LoadingTestWorld"));
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(LoadingScreen::IsLoading(world));

    // Frame by frame: what a player would see at the end of each.
    std::vector<std::pair<std::string, bool>> seen;
    // The fourth frame adds no new stage: it confirms that the state reached in the third one
    // holds.
    for (int i = 0; i < 4; ++i) {
        world.Step(1.f / 60);
        seen.emplace_back(world.sceneName(), PanelShown());
    }
    ASSERT_EQ(seen[0], (std::pair<std::string, bool>{"LoadingTestMenu", true}));   // drawn over the old scene
    EXPECT_EQ(seen[1], (std::pair<std::string, bool>{"LoadingTestWorld", true}));  // replaced behind it
    EXPECT_EQ(seen[2], (std::pair<std::string, bool>{"LoadingTestWorld", false})); // then gone
    EXPECT_EQ(seen[3], seen[2]);
    EXPECT_FALSE(LoadingScreen::IsLoading(world));
    // The name alone could change without the content, so the root entities are looked up too: the
    // new one exists and the old one is gone.
    EXPECT_NE(world.Find("LoadingTestWorldRoot"), nullptr);
    EXPECT_EQ(world.Find("LoadingTestMenuRoot"), nullptr);
}

TEST_F(LoadingScreenTest, ThePanelIsOnTopOfEveryOtherCanvasWhileShown) {
    Entity* hud = world.CreateEntity("Hud");
    auto* c = hud->AddComponent<ui::Canvas>();
    c->sortingOrder = 500;
    LoadingScreen::Load(world, "LoadingTestWorld");
    world.Step(1.f / 60);
    // Canvases are listed in drawing order, so the last is drawn on top. The panel must come after
    // the HUD even with the HUD's sorting order of 500.
    auto canvases = ui::CanvasesInDrawOrder(world);
    ASSERT_FALSE(canvases.empty());
    EXPECT_EQ(canvases.back()->entity().name, "LoadingScreen");
    EXPECT_NE(ui::RaycastTop(world, {640, 360}), nullptr);  // it swallows touches while it shows
}

TEST_F(LoadingScreenTest, AnUnknownSceneLogsOneLineAndStays) {
    LogCapture log;
    // The refusal comes from the call itself. The three frames after it show that nothing was left
    // queued: no second log line, no scene change.
    EXPECT_FALSE(LoadingScreen::Load(world, "NoSuchScene"));
    for (int i = 0; i < 3; ++i) world.Step(1.f / 60);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("loading: no scene named \"NoSuchScene\""));
    EXPECT_EQ(world.sceneName(), "LoadingTestMenu");
    EXPECT_NE(world.Find("LoadingTestMenuRoot"), nullptr);
    EXPECT_FALSE(LoadingScreen::IsLoading(world));
}

TEST_F(LoadingScreenTest, ReloadingTheOpenSceneAndRetargetingWork) {
    // The pause dialog's restart reloads the scene that is open.
    Ref<Entity> before = world.Find("LoadingTestMenuRoot");
    // Both copies of the root have the same name, so Find cannot tell them apart. The Ref taken
    // beforehand can: it turns empty once the entity it pointed to is destroyed.
    LoadingScreen::Load(world, "LoadingTestMenu");
    for (int i = 0; i < 4; ++i) world.Step(1.f / 60);
    EXPECT_EQ(world.sceneName(), "LoadingTestMenu");
    Entity* after = world.Find("LoadingTestMenuRoot");
    EXPECT_NE(after, nullptr);
    EXPECT_FALSE(before);  // the old copy is gone, a fresh one stands
    EXPECT_NE(after, nullptr);
    EXPECT_FALSE(PanelShown());

    // Asked twice before the first load lands: the last name wins.
    LoadingScreen::Load(world, "LoadingTestWorld");
    // After one frame the panel is up but the scene has not been swapped yet, so the second
    // request still arrives in time to replace the first.
    world.Step(1.f / 60);
    LoadingScreen::Load(world, "LoadingTestMenu");
    for (int i = 0; i < 6; ++i) world.Step(1.f / 60);
    EXPECT_EQ(world.sceneName(), "LoadingTestMenu");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(LoadingScreen::IsLoading(world));
}

// The bar moves by thirds: 0 on request, 1/3 after the panel's first frame, 2/3 once the new scene
// is built and 1 after that scene has run a frame.
TEST_F(LoadingScreenTest, TheBarFollowsTheLoadsStepsAndEachLoadShowsTheNextTip) {
    Entity* panel = LoadingScreen::Panel(world);
    auto fill = [&] { return panel->node().Find("Bar")->entity().GetComponent<ui::Image>()->fillAmount(); };
    auto tip = [&] { return panel->node().Find("Tip")->entity().GetComponent<ui::Text>()->text; };
    ASSERT_NE(panel->node().Find("Logo"), nullptr);

    LoadingScreen::Load(world, "LoadingTestWorld");
    const std::string first = tip();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(first.rfind("TIP: ", 0), 0u);
    EXPECT_FLOAT_EQ(fill(), 0.f);
    world.Step(1.f / 60);  // drawn over the old scene
    EXPECT_NEAR(fill(), 1.f / 3, 1e-4);
    world.Step(1.f / 60);  // the new scene built behind the panel
    EXPECT_EQ(world.sceneName(), "LoadingTestWorld");
    EXPECT_NEAR(fill(), 2.f / 3, 1e-4);
    world.Step(1.f / 60);  // it has run a frame: done
    EXPECT_FLOAT_EQ(panel->GetComponent<LoadingPanel>()->progress(), 1.f);

    LoadingScreen::Load(world, "LoadingTestMenu");
    // The tip is chosen when the load is requested, so it can be compared before any step.
    EXPECT_NE(tip(), first);
    EXPECT_FLOAT_EQ(fill(), 0.f);  // a new load starts empty
}

}  // namespace
