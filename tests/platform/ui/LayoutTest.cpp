/*
 * Builds small UI trees on a 1280x720 screen and compares the computed geometry, colours and draw
 * order with figures worked out by hand. The parameterized suite places one element under a canvas
 * of scale 1, while the plain fixture tests cover nested scaling, canvas scale, group fading and
 * ordering. Changes to fields are mostly read back at once through ScreenRect, finalColor or
 * BuildDrawList, so those results must reflect the present state of the tree and not a copy from
 * the last step.
 */
#include "UiFixture.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

using namespace cr;
using namespace cr::ui;
using cr::ui::testing::UiFixture;

namespace {

// One placement and the screen rectangle it must give. The expected rectangle is a min corner and
// a max corner, not a corner and a size, and y grows upwards, so the top edge of the screen is
// 720.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // screen pixels on a 1280x720 canvas at scale 1
};

// UiFixture already brings in the gtest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class LayoutTest : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ScreenRectFollowsAnchorsPivotAndOffset) {
    const LayoutCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeElement("E", &canvas->entity());
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    // No world step comes before this, so the rectangle has to follow from the fields just
    // assigned.
    Rect r = rt->ScreenRect();
    EXPECT_FLOAT_EQ(r.min.x, c.expected.min.x) << c.what;
    EXPECT_FLOAT_EQ(r.min.y, c.expected.min.y) << c.what;
    EXPECT_FLOAT_EQ(r.max.x, c.expected.max.x) << c.what;
    EXPECT_FLOAT_EQ(r.max.y, c.expected.max.y) << c.what;
}

// The anchors pick a span of the parent, sizeDelta is added to that span, and the pivot says which
// point of the element sits at the offset. Top-right inset: the anchor (1280, 720) moved by (-10,
// -10) puts the pivot at (1270, 710), and a size of 200x100 reaches back to (1070, 610). Stretched
// with margins: 1280 - 40 leaves 1240 across, centred on 640, so x runs from 20 to 1260.
INSTANTIATE_TEST_SUITE_P(
    UiLayout, LayoutTest,
    ::testing::Values(
        LayoutCase{"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50},
                   {{590, 335}, {690, 385}}},
        LayoutCase{"centre anchor, offset right", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {700, 0}, {100, 50},
                   {{1290, 335}, {1390, 385}}},
        LayoutCase{"bottom-left corner, pivot at its own corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50},
                   {{10, 20}, {110, 70}}},
        LayoutCase{"top-right corner, pivot top-right, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100},
                   {{1070, 610}, {1270, 710}}},
        LayoutCase{"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20},
                   {{20, 10}, {1260, 710}}},
        LayoutCase{"stretched along the top, 60 high", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 60},
                   {{0, 660}, {1280, 720}}}));

TEST_F(UiFixture, NestedElementsScaleAboutTheirPivotAndWithTheCanvas) {
    Canvas* canvas = MakeCanvas();
    canvas->referenceResolution = {640, 360};  // the screen is twice that: scale 2
    RectTransform* panel = MakeElement("Panel", &canvas->entity(), {100, 0}, {200, 100});
    panel->node().SetLocalScale({1.5f, 1.5f, 1});
    RectTransform* child = MakeElement("Child", &panel->entity(), {0, 0}, {20, 10});
    child->anchorMin = child->anchorMax = {1, 1};  // at the panel's top-right corner

    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
    Rect p = panel->ScreenRect();  // centre at (320+100, 180) canvas units = (840, 360) px
    EXPECT_FLOAT_EQ(p.center().x, 840.f);
    // The panel's own scale multiplies the canvas scale: 200 units * 1.5 * 2 = 600 pixels.
    EXPECT_FLOAT_EQ(p.width(), 200 * 1.5f * 2);
    Rect c = child->ScreenRect();  // panel corner (+100, +50) local, scaled 3x
    EXPECT_FLOAT_EQ(c.center().x, 840.f + 300.f);
    EXPECT_FLOAT_EQ(c.center().y, 360.f + 150.f);
    EXPECT_FLOAT_EQ(c.width(), 60.f);

    // Putting the child on a screen point undoes both scales.
    child->SetScreenPosition({100, 50});
    // Reading back goes through the combined scale of 3 again, so a small rounding error is
    // allowed.
    EXPECT_NEAR(child->ScreenPosition().x, 100.f, 1e-3f);
    EXPECT_NEAR(child->ScreenPosition().y, 50.f, 1e-3f);
}

// The width ratio is 1280 / 1280 = 1 and the height ratio 720 / 360 = 2. Matching halfway gives
// their geometric mean, sqrt(2), and not the average 1.5. The canvas size is the screen divided by
// that factor, so its height is about 509 units.
TEST_F(UiFixture, ReferenceResolutionMatchesWidthHeightOrBoth) {
    Canvas* canvas = MakeCanvas();
    canvas->referenceResolution = {1280, 360};  // same width, half the height
    canvas->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
    canvas->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.f), 1e-5f);
    EXPECT_NEAR(canvas->size().y, 720 / std::sqrt(2.f), 1e-3f);
}

TEST_F(UiFixture, CanvasGroupAlphaMultipliesDownTheTree) {
    Canvas* canvas = MakeCanvas();
    RectTransform* dialog = MakeElement("Dialog", &canvas->entity());
    dialog->entity().AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = MakeElement("Inner", &dialog->entity());
    auto* innerGroup = inner->entity().AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    auto* img = MakeElement("Icon", &inner->entity())->entity().AddComponent<Image>();
    img->color = {1, 0, 0, 0.8f};
    auto* outside = MakeElement("Outside", &canvas->entity())->entity().AddComponent<Image>();

    world.Step(1.f / 60);
    // Both groups count: 0.8 * 0.5 * 0.5 = 0.2. The graphic outside the dialog keeps its full
    // alpha.
    EXPECT_FLOAT_EQ(img->finalColor().a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(outside->finalColor().a, 1.f);

    // Ignoring parents cuts off the dialog's 0.5 but keeps the group's own, which leaves 0.8 * 0.5
    // = 0.4.
    innerGroup->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(img->finalColor().a, 0.8f * 0.5f);

    // The draw list agrees, and leaves out what is fully faded.
    innerGroup->ignoreParentGroups = false;
    auto items = BuildDrawList(world);
    // Dialog and Inner carry no graphic, so they add no items of their own.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic, img);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.2f);
    dialog->entity().GetComponent<CanvasGroup>()->alpha = 0;
    items = BuildDrawList(world);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].graphic, outside);
}

// The canvas with the higher order is created first, so creation order alone would give the wrong
// answer. Within Back, B is moved ahead of A and is therefore drawn first, beneath it.
TEST_F(UiFixture, DrawListIsBackToFrontByCanvasOrderThenHierarchy) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* back = MakeCanvas("Back", 0);
    auto* a = MakeElement("A", &back->entity())->entity().AddComponent<Image>();
    auto* b = MakeElement("B", &back->entity())->entity().AddComponent<Image>();
    auto* c = MakeElement("C", &top->entity())->entity().AddComponent<Image>();
    b->node().SetAsFirstSibling();
    MakeElement("Hidden", &back->entity())->entity().AddComponent<Image>()->entity().SetActive(false);
    world.Step(1.f / 60);

    auto items = BuildDrawList(world);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].graphic, b);
    EXPECT_EQ(items[1].graphic, a);
    EXPECT_EQ(items[2].graphic, c);

    // Switching a canvas off and on again does not move it among canvases of equal order.
    Canvas* early = MakeCanvas("Early", 5);
    world.Step(1.f / 60);
    top->entity().SetActive(false);
    top->entity().SetActive(true);
    auto order = CanvasesInDrawOrder(world);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], back);
    EXPECT_EQ(order[1], top);
    EXPECT_EQ(order[2], early);
    // Disabling just the component, with its entity still active, is enough to drop a canvas from
    // the order.
    back->SetEnabled(false);
    EXPECT_EQ(CanvasesInDrawOrder(world).size(), 2u);
}

}  // namespace
