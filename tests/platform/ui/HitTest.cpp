#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

using namespace cr;
using namespace cr::ui;
using cr::ui::testing::UiFixture;

namespace {

class UiHitTest : public UiFixture {
protected:
    Button* MakeButton(const std::string& name, Entity* parent, Vec2 pos, Vec2 size, int* clicks) {
        RectTransform* rt = MakeElement(name, parent, pos, size);
        rt->entity().AddComponent<Image>();
        auto* b = rt->entity().AddComponent<Button>();
        b->onClick.Add(rt, [clicks] { ++*clicks; });
        return b;
    }
    // Screen centre (640, 360) is canvas centre at scale 1.
    static constexpr Vec2 kCentre{640, 360};
};

TEST_F(UiHitTest, TopmostCanvasWinsAndAPanelInFrontBlocksButtonsBehindIt) {
    Canvas* hud = MakeCanvas("Hud", 0);
    Canvas* dialogs = MakeCanvas("Dialogs", 10);
    int hudClicks = 0, dialogClicks = 0;
    Button* hudButton = MakeButton("FireButton", &hud->entity(), {0, 0}, {100, 100}, &hudClicks);
    // A dialog background covering the centre, with its own button off to the side.
    RectTransform* bg = MakeElement("PauseDialog", &dialogs->entity(), {0, 0}, {300, 300});
    bg->entity().AddComponent<Image>();
    Button* dialogButton = MakeButton("Resume", &bg->entity(), {100, 100}, {50, 50}, &dialogClicks);
    world.Step(1.f / 60);

    EXPECT_EQ(ButtonAt(world, kCentre), nullptr);  // the background is in front of FireButton
    EXPECT_TRUE(IsPointerOverUI(world, kCentre));
    EXPECT_EQ(ButtonAt(world, kCentre + Vec2{100, 100}), dialogButton);

    // A group that lets touches through uncovers the HUD.
    bg->entity().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(ButtonAt(world, kCentre), hudButton);
    EXPECT_EQ(ButtonAt(world, kCentre + Vec2{100, 100}), nullptr);

    // A graphic that does not catch touches is transparent to them.
    bg->entity().GetComponent<CanvasGroup>()->blocksRaycasts = true;
    bg->entity().GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ButtonAt(world, kCentre), hudButton);

    // Raising the HUD above the dialogs puts its button on top.
    bg->entity().GetComponent<Image>()->raycastTarget = true;
    hud->sortingOrder = 20;
    EXPECT_EQ(ButtonAt(world, kCentre), hudButton);
    EXPECT_FALSE(IsPointerOverUI(world, {5, 5}));
}

TEST_F(UiHitTest, LaterSiblingsAreOnTop) {
    Canvas* c = MakeCanvas();
    int a = 0, b = 0;
    Button* first = MakeButton("A", &c->entity(), {0, 0}, {100, 100}, &a);
    Button* second = MakeButton("B", &c->entity(), {20, 0}, {100, 100}, &b);
    world.Step(1.f / 60);
    EXPECT_EQ(ButtonAt(world, kCentre), second);
    second->node().SetAsFirstSibling();
    EXPECT_EQ(ButtonAt(world, kCentre), first);
    EXPECT_EQ(ButtonAt(world, kCentre + Vec2{65, 0}), second);  // only B reaches there
}

TEST_F(UiHitTest, APressClicksOnReleaseOverTheSameButton) {
    Canvas* c = MakeCanvas();
    int clicks = 0;
    MakeButton("HornButton", &c->entity(), {0, 0}, {100, 100}, &clicks);
    world.Step(1.f / 60);
    auto& input = world.System<UiInput>();

    EXPECT_TRUE(input.PointerDown(1, kCentre));
    EXPECT_TRUE(input.IsPointerCaptured(1));
    EXPECT_TRUE(input.PointerUp(1, kCentre + Vec2{10, 10}));
    EXPECT_EQ(clicks, 1);

    input.PointerDown(2, kCentre);
    EXPECT_FALSE(input.PointerUp(2, {10, 10}));  // slid off: no click
    EXPECT_EQ(clicks, 1);

    EXPECT_FALSE(input.PointerDown(3, {10, 10}));  // not over the UI: the game's
    EXPECT_FALSE(input.PointerUp(3, {10, 10}));
}

TEST_F(UiHitTest, ASliderFollowsTheFingerThatHoldsIt) {
    Canvas* c = MakeCanvas();
    RectTransform* rt = MakeElement("sliderDrone", &c->entity(), {0, 0}, {40, 200});
    rt->entity().AddComponent<Image>();
    auto* s = rt->entity().AddComponent<Slider>();
    s->direction = Slider::Direction::BottomToTop;
    s->SetRange(-1, 1);
    world.Step(1.f / 60);
    auto& input = world.System<UiInput>();
    ASSERT_TRUE(input.PointerDown(7, kCentre + Vec2{0, 50}));
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    input.PointerMove(7, kCentre + Vec2{300, -500});  // dragging keeps going outside the bar
    EXPECT_FLOAT_EQ(s->value(), -1.f);
    input.PointerUp(7, kCentre);
    input.PointerMove(7, kCentre + Vec2{0, 100});
    EXPECT_FLOAT_EQ(s->value(), -1.f);
}

}  // namespace
