// The touch controls against a real world, its input and its UI: several fingers at once.
#include <gtest/gtest.h>

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchControls.h"

namespace cr::ui {
namespace {

TEST(StickAxes, DeadZoneThenSmoothToFull) {
    // With a rim of 100 the dead zone ends at 15, and the rest is stretched to run from 0 to 1: an
    // offset of 57.5 gives (57.5 - 15) / (100 - 15) = 0.5.
    const float r = 100;
    struct Case {
        Vec2 offset;
        Vec2 expected;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{10, 0}, {0, 0}},                         // inside the dead zone
        {{15, 0}, {0, 0}},                         // on its edge
        {{0, 57.5f}, {0, 0.5f}},                   // half way between dead zone and rim
        {{-100, 0}, {-1, 0}},
        {{0, -300}, {0, -1}},                      // beyond the rim: clamped
        {{300, 300}, {0.70710678f, 0.70710678f}},  // direction kept, length 1
    };
    for (const Case& c : cases) {
        Vec2 v = TouchControls::StickAxes(c.offset, r);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.offset.x << "," << c.offset.y;
    }
    // A radius of 0 leaves nothing to divide by, and the result must be a plain zero vector.
    EXPECT_EQ(TouchControls::StickAxes({50, 50}, 0), Vec2{});
}

class Clicks : public Component {
public:
    int count = 0;
    void Click() { ++count; }
};

// A 1280x720 screen with one HUD button in the bottom-right corner.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is set through a static call, not on the world, and must match the 1280
        // and 720 used for buttonCentre and radius below.
        Screen::SetSize(1280, 720);
        Entity* canvas = world.CreateEntity("Canvas");
        canvas->AddComponent<ui::Canvas>();
        Entity* b = world.CreateEntity("FireButton", &canvas->node());
        auto* rt = b->AddComponent<ui::RectTransform>();
        // Anchors and pivot share the bottom-right corner, so the position is an inset from it and
        // y grows upwards.
        rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};
        rt->anchoredPosition = {-20, 20};
        rt->sizeDelta = {100, 100};
        b->AddComponent<ui::Image>();
        button = b->AddComponent<ui::Button>();
        clicks = b->AddComponent<Clicks>();
        button->onClick.Add(clicks, &Clicks::Click);
        world.Step(1.f / 60);
    }
    // What the game reads next frame.
    void Frame() {
        // Apply comes first so that the step sees this frame's touches; the other way round they
        // would arrive a frame late.
        touch.Apply(world);
        world.Step(1.f / 60);
    }
    float Axis(const char* name) { return world.System<InputSystem>().GetAxis(name); }

    World world;
    TouchControls touch;
    ui::Button* button = nullptr;
    Clicks* clicks = nullptr;
    // The button is 100 wide and inset by 20, so its centre lies 20 + 50 = 70 from both edges, at
    // (1210, 70).
    const Vec2 buttonCentre{1280 - 70, 70};
    const float radius = 720 * TouchControls::kStickRadiusFraction;
};

TEST_F(ControlsTest, StickLookAndButtonWorkAtTheSameTime) {
    touch.PointerDown(world, 1, {200, 300});             // stick
    // Moving by exactly one radius reaches the rim, so the axis reads a full 1.
    touch.PointerMove(world, 1, {200 + radius, 300});
    touch.PointerDown(world, 2, {900, 400});             // look
    // The finger goes 10 right and 5 down, which gives the signs checked below.
    touch.PointerMove(world, 2, {910, 395});
    touch.PointerDown(world, 3, buttonCentre);           // button
    Frame();
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 1.f);
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0.f);
    EXPECT_GT(Axis("Mouse X"), 0.f);
    EXPECT_LT(Axis("Mouse Y"), 0.f);
    EXPECT_EQ(clicks->count, 0) << "a button clicks when the finger comes up";

    touch.PointerUp(world, 3, buttonCentre);
    // No finger moves between these two frames, so look motion from the first must not be applied
    // again.
    Frame();
    EXPECT_EQ(clicks->count, 1);
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 1.f) << "the stick finger still holds";
    EXPECT_FLOAT_EQ(Axis("Mouse X"), 0.f) << "a still finger does not keep turning";

    touch.PointerUp(world, 1, {200 + radius, 300});
    Frame();
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.f);
}

TEST_F(ControlsTest, StickIsFloatingAndOnlyOneFingerOwnsIt) {
    touch.PointerDown(world, 1, {500, 500});
    // Subtracting from y pulls the stick down, hence the -1 below.
    touch.PointerMove(world, 1, {500, 500 - radius});    // pulled down
    touch.PointerDown(world, 2, {100, 100});             // a second finger on the stick side
    touch.PointerMove(world, 2, {100 + radius, 100});
    Frame();
    EXPECT_FLOAT_EQ(Axis("Vertical"), -1.f);
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.f) << "the second finger does not steer";
    EXPECT_TRUE(touch.stick().active);
    // The centre is where the first finger landed; neither its own drag nor the second finger
    // moves it.
    EXPECT_EQ(touch.stick().center, (Vec2{500, 500}));
}

TEST_F(ControlsTest, FingerThatSlidesOffTheButtonOrIsCancelledDoesNotClick) {
    touch.PointerDown(world, 1, buttonCentre);
    // The middle of the screen is far off the button, so lifting the finger there must not click.
    touch.PointerMove(world, 1, {640, 360});
    touch.PointerUp(world, 1, {640, 360});
    touch.PointerDown(world, 2, buttonCentre);
    // This finger is still on the button when all are released, so a release treated as a normal
    // lift would click.
    touch.ReleaseAll(world);
    Frame();
    EXPECT_EQ(clicks->count, 0);
    EXPECT_EQ(touch.fingerCount(), 0);
    // A button under the finger never moves the view or the stick.
    touch.PointerDown(world, 3, buttonCentre);
    // Five units keep the finger well inside the button, which reaches 50 from its centre, yet
    // this is motion that could turn the view.
    touch.PointerMove(world, 3, buttonCentre + Vec2{5, 5});
    Frame();
    EXPECT_FLOAT_EQ(Axis("Mouse X"), 0.f);
    EXPECT_FALSE(touch.stick().active);
}

TEST_F(ControlsTest, TouchStickLeavesTheKeyboardAlone) {
    // The keyboard holds the axis at 1 while a touch that never uses the stick comes and goes; a
    // zero written for the idle stick must not replace it.
    world.System<InputSystem>().SetAxis(InputSource::Keyboard, "Vertical", 1.f);
    touch.PointerDown(world, 1, {900, 300});  // look side only
    touch.PointerUp(world, 1, {900, 300});
    Frame();
    EXPECT_FLOAT_EQ(Axis("Vertical"), 1.f);
}

TEST_F(ControlsTest, MouseLooksButNeverTakesTheStick) {
    // A finger landing at this same spot takes the stick in an earlier test, so only the pointer
    // id makes the difference.
    touch.PointerDown(world, TouchControls::kMousePointer, {200, 300});
    touch.PointerMove(world, TouchControls::kMousePointer, {180, 300});
    Frame();
    EXPECT_FALSE(touch.stick().active);
    // The drag of 20 to the left is recorded under the mouse, and the touch source stays at zero,
    // so the same motion is not counted twice.
    EXPECT_LT(world.System<InputSystem>().SourceAxis(InputSource::Mouse, "Mouse X"), 0.f);
    EXPECT_FLOAT_EQ(world.System<InputSystem>().SourceAxis(InputSource::Touch, "Mouse X"), 0.f);
}

}  // namespace
}  // namespace cr::ui
