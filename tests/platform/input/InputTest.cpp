// The input snapshot: edges for one frame, merging of sources, clamping and bad values.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/log/Debug.h"

using namespace cr;

namespace {
constexpr float kFrame = 1.f / 60;
}

// SetButton only notes the change; the next Step turns it into the state and edges that the
// getters report. The four steps here are pressed, held, released and idle.
TEST(Input, ButtonEdgesLastExactlyOneFrame) {
    World world;
    Input::SetButton(InputSource::Console, "jump", true);
    world.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonDown("jump"));
    EXPECT_TRUE(Input::GetButton("jump"));
    world.Step(kFrame);
    EXPECT_FALSE(Input::GetButtonDown("jump"));
    EXPECT_TRUE(Input::GetButton("jump"));
    Input::SetButton(InputSource::Console, "jump", false);
    world.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonUp("jump"));
    EXPECT_FALSE(Input::GetButton("jump"));
    world.Step(kFrame);
    EXPECT_FALSE(Input::GetButtonUp("jump"));
}

TEST(Input, TapBetweenTwoFramesIsNotLost) {
    World world;
    // One frame runs first, so that both changes below fall between two frames.
    world.Step(kFrame);
    Input::SetButton(InputSource::Touch, "fire", true);
    Input::SetButton(InputSource::Touch, "fire", false);
    world.Step(kFrame);
    // The button ends up where it began, so comparing only the states at the two frames would miss
    // the tap. Both edges are therefore reported in the same frame, while GetButton stays false.
    EXPECT_TRUE(Input::GetButtonDown("fire"));
    EXPECT_TRUE(Input::GetButtonUp("fire"));
    EXPECT_FALSE(Input::GetButton("fire"));
    world.Step(kFrame);
    EXPECT_FALSE(Input::GetButtonDown("fire"));
    EXPECT_FALSE(Input::GetButtonUp("fire"));
}

TEST(Input, ValuesChangeOnlyAtTheFrameStart) {
    World world;
    world.Step(kFrame);
    Input::SetAxis(InputSource::Console, "Vertical", 0.5f);
    Input::SetButton(InputSource::Console, "action", true);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);  // the frame already running keeps its snapshot
    EXPECT_FALSE(Input::GetButton("action"));
    world.Step(kFrame);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.5f);
    EXPECT_TRUE(Input::GetButton("action"));
}

// The edges belong to the merged button, not to a single source. It goes down with the keyboard,
// stays down while touch still holds it, and gives its up edge only when the touch source is
// cleared.
TEST(Input, ButtonHeldBySeveralSourcesReleasesWithTheLast) {
    World world;
    Input::SetButton(InputSource::Keyboard, "zoom", true);
    world.Step(kFrame);
    Input::SetButton(InputSource::Touch, "zoom", true);  // no second edge
    world.Step(kFrame);
    EXPECT_FALSE(Input::GetButtonDown("zoom"));
    Input::SetButton(InputSource::Keyboard, "zoom", false);
    world.Step(kFrame);
    EXPECT_TRUE(Input::GetButton("zoom"));
    EXPECT_FALSE(Input::GetButtonUp("zoom"));
    Input::ClearSource(InputSource::Touch);
    world.Step(kFrame);
    EXPECT_FALSE(Input::GetButton("zoom"));
    EXPECT_TRUE(Input::GetButtonUp("zoom"));
}

TEST(Input, AxesMergeByLargestMagnitudeAndClamp) {
    struct Case {
        float touch, keyboard, console, expected;
    };
    const Case cases[] = {
        {0.2f, -0.7f, 0.f, -0.7f},
        {0.9f, -0.7f, 0.f, 0.9f},
        {0.f, 0.f, 3.f, 1.f},
        {0.f, 0.f, -3.f, -1.f},
        {0.f, 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no axis value is carried over from the case before.
        World world;
        Input::SetAxis(InputSource::Touch, "Horizontal", c.touch);
        Input::SetAxis(InputSource::Keyboard, "Horizontal", c.keyboard);
        Input::SetAxis(InputSource::Console, "Horizontal", c.console);
        world.Step(kFrame);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.expected)
            << c.touch << " " << c.keyboard << " " << c.console;
    }
}

TEST(Input, NonFiniteAxisIsRefusedAndKeepsTheOldValue) {
    World world;
    LogCapture log;
    Input::SetAxis(InputSource::Console, "Mouse X", 0.25f);
    // The refusal happens in the setter, which returns false and logs the axis name, so the 0.25
    // set before is what the next frame reads.
    EXPECT_FALSE(Input::SetAxis(InputSource::Console, "Mouse X", std::nanf("")));
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.25f);
    EXPECT_TRUE(log.Contains("input: axis \"Mouse X\""));
}

TEST(Input, EachWorldHasItsOwnState) {
    {
        World first;
        // Never released: the second world can read false only if the held button went away with
        // the first.
        Input::SetButton(InputSource::Console, "fire", true);
        first.Step(kFrame);
        EXPECT_TRUE(Input::GetButton("fire"));
    }
    World second;
    second.Step(kFrame);
    EXPECT_FALSE(Input::GetButton("fire"));
}
