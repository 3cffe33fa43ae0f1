/*
 * Checks the way from a world point to screen pixels and back, and then where a marker goes when
 * its target is out of view. A projected point carries pixels in x and y and the depth in z,
 * negative when the target is behind the camera. PlaceOnScreenBorder takes points in that same
 * form, so its tests feed it hand-made values and do not use the fixture's camera.
 */
#include "UiFixture.h"

#include "platform/ui/ScreenProjection.h"

using namespace cr;
using namespace cr::ui;
using cr::ui::testing::UiFixture;

namespace {

// Adds a camera left at its default pose, which looks along +z: a point at (0, 0, 10) lands
// mid-screen at depth 10.
class UiProjection : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        cam = world.CreateEntity("Camera_Player")->AddComponent<Camera>();
        cam->fieldOfView = 60;
        world.Step(1.f / 60);
    }
    Camera* cam = nullptr;
};

TEST_F(UiProjection, PointsInFrontBehindAndOutsideTheView) {
    struct Case {
        const char* what;
        Vec3 world;
        bool inFront, onScreen;
    };
    // With 60 degrees, the view reaches 10 * tan(30) = 5.8 units from the axis at depth 10 on the
    // side the angle measures. An offset of 1 is well inside and 50 well outside, whichever side
    // that is.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true, true},
        {"ahead, a little up and right", {1, 1, 10}, true, true},
        {"ahead but far to the left", {-50, 0, 10}, true, false},
        {"ahead but far above", {0, 50, 10}, true, false},
        {"behind", {0, 0, -10}, false, false},
        {"behind and to the right", {3, 0, -10}, false, false},
    };
    for (const Case& c : cases) {
        Vec3 p = cam->WorldToScreenPoint(c.world);
        ScreenPoint sp = WorldToScreen(*cam, c.world);
        EXPECT_EQ(sp.inFront(), c.inFront) << c.what;
        // Depth has to count here as well: a point behind the camera on the view axis can divide
        // out to mid-screen x and y.
        EXPECT_EQ(IsOnScreen(p), c.onScreen) << c.what;
    }
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // Up and right of the view axis is up and right on the screen.
    Vec3 ur = cam->WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(ur.x, 640);
    EXPECT_GT(ur.y, 360);
    // The screen ray through that point passes through the world point again.
    Ray r = ScreenRay(*cam, {ur.x, ur.y});
    // Walking the ray by the distance to the target returns the target only if the ray points
    // straight at it and its direction has unit length.
    Vec3 back = r.GetPoint(Distance(r.origin, {1, 1, 10}));
    EXPECT_NEAR(back.x, 1, 1e-3);
    EXPECT_NEAR(back.y, 1, 1e-3);
    EXPECT_NEAR(back.z, 10, 1e-3);
}

TEST_F(UiProjection, OnScreenTargetsKeepTheirPoint) {
    BorderPlacement b = PlaceOnScreenBorder({300, 200, 5}, 0.075f);
    EXPECT_TRUE(b.onScreen);
    EXPECT_EQ(b.point, (Vec2{300, 200}));
}

TEST_F(UiProjection, OffScreenTargetsSlideAlongTheInsetBorder) {
    // That is 27 pixels, so the border runs from 27 to 1253 in x and from 27 to 693 in y. The
    // diagonal case has 333 pixels of room upwards but 613 sideways, so it stops at (640 + 333,
    // 693).
    const float inset = 360 * 0.075f;  // 7.5% of the smaller half screen size (landscape: height)
    struct Case {
        const char* what;
        Vec3 projected;
        Vec2 expected;
    };
    const Case cases[] = {
        {"far to the left", {-5000, 360, 10}, {inset, 360}},
        {"far to the right", {9000, 360, 10}, {1280 - inset, 360}},
        {"far above", {640, 4000, 10}, {640, 720 - inset}},
        {"far below", {640, -4000, 10}, {640, inset}},
        // Up-right at 45 degrees from the centre meets the top edge first on a wide screen.
        {"up and right", {640 + 1000, 360 + 1000, 10}, {640 + 360 - inset, 720 - inset}},
        // Behind the camera the point is mirrored through the centre first.
        {"behind, projected to the left", {-5000, 360, -10}, {1280 - inset, 360}},
        {"behind, projected low", {640, 100, -3}, {640, 720 - inset}},
    };
    // In the last case the offset of -260 mirrors to +260, which is y = 620. That is still within
    // the screen, yet the marker is pushed on to 693 because the target is behind.
    for (const Case& c : cases) {
        BorderPlacement b = PlaceOnScreenBorder(c.projected, 0.075f);
        EXPECT_FALSE(b.onScreen) << c.what;
        EXPECT_NEAR(b.point.x, c.expected.x, 0.05f) << c.what;
        EXPECT_NEAR(b.point.y, c.expected.y, 0.05f) << c.what;
    }
}

TEST_F(UiProjection, BorderFractionIsClampedAndDegenerateInputStaysOnScreen) {
    BorderPlacement b = PlaceOnScreenBorder({-100, 360, 1}, 5.f);  // clamped to 1: inset 360
    EXPECT_NEAR(b.point.x, 360, 1e-3);
    // The offset from the centre is zero, which gives no direction to slide in, and normalizing it
    // would divide by zero. Only a finite result is required.
    BorderPlacement c = PlaceOnScreenBorder({640, 360, -1}, 0.075f);  // dead centre, behind
    EXPECT_TRUE(std::isfinite(c.point.x) && std::isfinite(c.point.y));
    // NaN fails every ordered comparison, so a plain min/max clamp may let it through.
    BorderPlacement d = PlaceOnScreenBorder({std::nanf(""), 1, -1}, std::nanf(""));
    EXPECT_TRUE(std::isfinite(d.point.x) && std::isfinite(d.point.y));
    EXPECT_GE(d.point.x, 0);
    EXPECT_LE(d.point.x, 1280);
}

}  // namespace
