// The escape area marker blinks while shown and is plain blue once hidden.
#include <gtest/gtest.h>

#include "platform/graphics/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "police/PoliceEsacpeAreaAnimation.h"
#include "PoliceFixture.h"

namespace cr::test {
namespace {

class EscapeArea : public PoliceWorld {
protected:
    MeshRenderer& mesh() { return *police.escapeArea->GetComponent<MeshRenderer>(); }
    // Read from the component, so the test follows whatever second colour the marker is set up
    // with.
    Color second() { return police.escapeArea->GetComponent<PoliceEsacpeAreaAnimation>()->secondColor; }
};

float ColorDistance(const Color& a, const Color& b) {
    // Sums the differences of the four channels, alpha included: opaque blue against opaque red
    // gives 2.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

TEST_F(EscapeArea, BlinksBetweenBlueAndItsSecondColourWhileShown) {
    const Color blue{0, 0, 1, 1};
    police.escapeArea->SetActive(true);
    // Swings of 0.2 s: the second colour at 0.2 s (and 0.6, 1.0), blue again at 0.4 (and 0.8).
    float nearSecond = 1e9f, nearBlue = 1e9f, midway = 0;
    // 72 frames of 1/60 s make 1.2 s, enough to take in both visits to each colour.
    for (int frame = 1; frame <= 72; ++frame) {
        Run(kDt);
        double t = frame * kDt;
        // The window takes the nearest frame and one on either side, and the closest match is
        // kept, so a frame of lag does no harm.
        if (std::abs(t - 0.2) < 0.03 || std::abs(t - 1.0) < 0.03)
            nearSecond = std::min(nearSecond, ColorDistance(mesh().color, second()));
        if (std::abs(t - 0.4) < 0.03 || std::abs(t - 0.8) < 0.03)
            nearBlue = std::min(nearBlue, ColorDistance(mesh().color, blue));
        // The tolerance is under half a frame, so only frame 6 matches (6/60 = 0.1 s), halfway
        // through the first swing.
        if (std::abs(t - 0.1) < 0.005) midway = ColorDistance(mesh().color, blue);
    }
    EXPECT_LT(nearSecond, 0.05f);
    EXPECT_LT(nearBlue, 0.05f);
    // Between 20% and 80% of the way shows a gradual blend and not a jump, without fixing the
    // easing curve.
    EXPECT_GT(midway, 0.2f * ColorDistance(second(), blue));
    EXPECT_LT(midway, 0.8f * ColorDistance(second(), blue));

    police.escapeArea->SetActive(false);
    // No frame has run since hiding, so the blue must be restored at once; the later check catches
    // a tween that goes on writing.
    EXPECT_EQ(mesh().color, blue);
    EXPECT_FALSE(tween::IsTweening(police.escapeArea));
    Run(0.5);
    EXPECT_EQ(mesh().color, blue);
}

TEST_F(EscapeArea, IsHiddenAndBlueWhenTheChaseEnds) {
    KillAndWaitForCheck(3);
    ASSERT_TRUE(police.escapeArea->activeInHierarchy());
    Run(0.3);
    EXPECT_TRUE(tween::IsTweening(police.escapeArea));
    player->node().SetPosition({1000, 0, 0});
    // Moving away does not end the chase by itself: the distance is tested periodically, and this
    // gives the next test time to come round.
    Run(5);
    ASSERT_FALSE(PoliceState().active);
    EXPECT_FALSE(police.escapeArea->activeSelf());
    EXPECT_EQ(mesh().color, (Color{0, 0, 1, 1}));
    EXPECT_FALSE(tween::IsTweening(police.escapeArea));
}

TEST_F(EscapeArea, SitsWhereTheChaseBegan) {
    // Moved off the origin before the kills, so a marker left at the origin would fail.
    player->node().SetPosition({40, 0, -25});
    KillAndWaitForCheck(3);
    EXPECT_EQ(police.escapeArea->node().position(), (Vec3{40, 0, -25}));
    EXPECT_EQ(Centre(), (Vec3{40, 0, -25}));
    EXPECT_EQ(controller().activePoint->name, "Active Police Point");
}

}  // namespace
}  // namespace cr::test
