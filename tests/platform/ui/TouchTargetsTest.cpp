// What a finger can press is judged by what is drawn, not by a button's flags.
#include "UiFixture.h"

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/TouchTargets.h"
#include "platform/ui/UiSystem.h"

using namespace cr;
using namespace cr::ui;
using cr::ui::testing::UiFixture;

namespace {

class TouchTargetsTest : public UiFixture {
protected:
    // The Image gives the button something drawn to hit. All buttons of a test share one click
    // counter, so it tells how many clicks came but not from which button.
    Button* MakeButton(const std::string& name, Entity* parent, Vec2 pos, Vec2 size) {
        RectTransform* rt = MakeElement(name, parent, pos, size);
        rt->entity().AddComponent<Image>();
        auto* b = rt->entity().AddComponent<Button>();
        b->onClick.Add(rt, [this] { ++clicks; });
        return b;
    }
    // Folds the result and the reason into one string, so a table can hold both outcomes.
    std::string Why(const char* name) {
        TouchTarget t;
        std::string why;
        return FindTouchTarget(world, name, t, why) ? std::string("pressable") : why;
    }
    int clicks = 0;
};

TEST_F(TouchTargetsTest, AButtonCountsOnlyWhenAFingerCanReachItWhereItIsDrawn) {
    Canvas* hud = MakeCanvas("Hud", 0);
    Canvas* dialogs = MakeCanvas("Dialogs", 10);
    MakeButton("Fire", &hud->entity(), {0, 0}, {150, 150});
    // Active, interactable, but its panel is faded out to nothing.
    RectTransform* faded = MakeElement("Faded", &hud->entity(), {400, 0}, {200, 200});
    faded->entity().AddComponent<CanvasGroup>()->alpha = 0;
    MakeButton("Exit", &faded->entity(), {0, 0}, {100, 100});
    MakeButton("Away", &hud->entity(), {2000, 0}, {100, 100});      // off the screen
    MakeButton("Tiny", &hud->entity(), {-400, 0}, {40, 40});        // under 66 px on 720 lines
    // Its centre is at x = 0, so 100 of its 200 pixels remain on the screen and it still counts as
    // pressable.
    MakeButton("Half", &hud->entity(), {-640, 200}, {200, 100});    // half off the left edge
    Button* hidden = MakeButton("Hidden", &hud->entity(), {-300, -200}, {100, 100});
    hidden->entity().SetActive(false);
    // A dialog whose background covers the middle of "Under", leaving its right part free.
    MakeButton("Under", &hud->entity(), {0, 250}, {300, 100});
    RectTransform* bg = MakeElement("Dialog", &dialogs->entity(), {-20, 250}, {260, 200});
    bg->entity().AddComponent<Image>();
    MakeButton("Ok", &bg->entity(), {0, 0}, {120, 60});             // 60 px: too small
    world.Step(1.f / 60);

    // Except for "Half" and "Under", which stay pressable despite being partly lost, each button
    // that fails does so for a single reason, so the message shows which check caught it.
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"Fire", "pressable"},
        {"Exit", "\"Exit\" is not drawn (nothing of it is visible)"},
        {"Away", "\"Away\" is off the screen"},
        {"Tiny", "\"Tiny\" is 40x40 px, smaller than a finger (66 px)"},
        {"Half", "pressable"},
        {"Hidden", "\"Hidden\" is not shown"},
        {"Under", "pressable"},
        {"Dialog/Ok", "\"Dialog/Ok\" is 120x60 px, smaller than a finger (66 px)"},
        {"Nobody", "no button named \"Nobody\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Why(c.name), c.expected) << c.name;

    // "Under" is pressed on its uncovered part, never through the dialog.
    TouchTarget t;
    std::string why;
    ASSERT_TRUE(FindTouchTarget(world, "Under", t, why));
    EXPECT_EQ(ButtonAt(world, t.point), t.button);
    // "Under" spans x from 490 to 790 and the dialog from 490 to 750, so the press point must lie
    // in the 40 pixels left over. That strip is narrower than a finger, which shows that the size
    // check looks at the button and not at its free part.
    EXPECT_GT(t.point.x, 640 + 110.f);
    // Cover it whole and it is covered.
    bg->sizeDelta = {400, 200};
    world.Step(1.f / 60);
    // The dialog now spans 420 to 820. The message names Ok and not the background, because Ok
    // lies on top at the centre of "Under", (640, 610).
    EXPECT_EQ(Why("Under"), "\"Under\" is covered by \"Dialog/Ok\"");

    std::vector<std::string> names;
    for (const TouchTarget& x : TouchTargets(world)) names.push_back(x.name);
    // "Under" is missing because the widened dialog still covers it.
    EXPECT_EQ(names, (std::vector<std::string>{"Fire", "Half"}));
    EXPECT_TRUE(AnyTouchTarget(world));
    // With those two gone, only buttons a finger cannot press are left.
    for (const char* gone : {"Fire", "Half"}) world.Find(gone)->SetActive(false);
    world.Step(1.f / 60);
    EXPECT_TRUE(TouchTargets(world).empty());
    EXPECT_FALSE(AnyTouchTarget(world));
}

// The limit grows in proportion to the shorter side: 44 * 720 / 480 = 66. Turning the screen
// therefore leaves it unchanged.
TEST_F(TouchTargetsTest, FingerSizeFollowsTheShorterSide) {
    EXPECT_FLOAT_EQ(MinFingerPixels(800, 480), 44.f);
    EXPECT_FLOAT_EQ(MinFingerPixels(1280, 720), 66.f);
    EXPECT_FLOAT_EQ(MinFingerPixels(720, 1280), 66.f);
}

TEST_F(TouchTargetsTest, AHoldButtonHoldsItsInputWhileTheFingerStaysAndATapHoldsOneFrame) {
    Canvas* hud = MakeCanvas("Hud", 0);
    Button* fire = MakeButton("Fire", &hud->entity(), {400, -200}, {150, 150});
    // Ties the button to the input name that is read back through GetButton below.
    fire->entity().AddComponent<HoldInput>()->button = "fire";
    world.Step(1.f / 60);
    TouchControls touch;
    const Vec2 at{640 + 400, 360 - 200};
    // One game frame: the finger state is applied first, so that the step sees it, and the input
    // is read after the step.
    auto frame = [&] {
        touch.Apply(world);
        world.Step(1.f / 60);
        return world.System<InputSystem>().GetButton("fire");
    };
    touch.PointerDown(world, 1, at);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
    touch.PointerUp(world, 1, at);
    EXPECT_FALSE(frame());
    // The click comes with the release, once, however many frames the button was held.
    EXPECT_EQ(clicks, 1);

    // A tap goes down and up between two frames. Without being held through the next one, it would
    // be gone before anything that reads the button once a frame could see it.
    touch.Tap(world, 2, at);
    EXPECT_TRUE(frame()) << "the tap is held for the frame after it";
    EXPECT_FALSE(frame()) << "and comes up before the next";
    EXPECT_EQ(clicks, 2);
    // Neither the released finger nor the tapping one may stay registered, or its button would
    // remain held.
    EXPECT_EQ(touch.fingerCount(), 0);
}

}  // namespace
