/*
 * Builds small UI scenes in a real world and checks how buttons, sliders, images, text and panels
 * behave through their public calls. The fixture supplies a canvas and a component that records
 * the events it hears; tests hang elements under the canvas, act on them, then compare the
 * records, sizes or text. The press, text and panel tests run one world step after building the
 * scene, while the slider and fill tests read results with no step at all.
 */
#include "UiFixture.h"

#include "platform/log/Debug.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace cr;
using namespace cr::ui;
using cr::ui::testing::UiFixture;

namespace {

// Records what it hears. OnValue takes the new value and OnAnyChange takes nothing, so a slider
// event can be tested with both handler shapes. Being a component, it also serves as the owner by
// which handlers are removed.
struct Listener : Component {
    int clicks = 0, others = 0;
    std::vector<float> values;
    int bare = 0;
    void OnClick() { ++clicks; }
    void Other() { ++others; }
    void OnValue(float v) { values.push_back(v); }
    void OnAnyChange() { ++bare; }
};

class UiWidgets : public UiFixture {
protected:
    // The base call comes first so the screen is 1280x720 before the canvas exists. GoogleTest
    // makes a new fixture for each test, so the world is empty and the counters are zero here.
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        listener = world.CreateEntity("Listener")->AddComponent<Listener>();
    }
    // The button keeps the default place and size, so siblings lie on top of each other. That does
    // no harm here because tests press by pointer or by name, not by screen position.
    Button* MakeButton(const std::string& name, Entity* parent) {
        RectTransform* rt = MakeElement(name, parent);
        rt->entity().AddComponent<Image>();
        return rt->entity().AddComponent<Button>();
    }
    Canvas* canvas = nullptr;
    Listener* listener = nullptr;
};

TEST_F(UiWidgets, ClickListenersAreAddedAndRemovedByMemberOrOwner) {
    Button* b = MakeButton("RadioNext", &canvas->entity());
    b->onClick.Add(listener, &Listener::OnClick);
    b->onClick.Add(listener, &Listener::Other);
    int lambdaCalls = 0;
    // A lambda has no member to name on removal, so the owner passed with it is the handle that
    // RemoveAll uses below.
    b->onClick.Add(listener, [&] { ++lambdaCalls; });
    world.Step(1.f / 60);

    EXPECT_TRUE(b->Press());
    EXPECT_EQ(listener->clicks, 1);
    EXPECT_EQ(listener->others, 1);
    EXPECT_EQ(lambdaCalls, 1);

    b->onClick.Remove(listener, &Listener::OnClick);  // only that member goes
    b->Press();
    EXPECT_EQ(listener->clicks, 1);
    EXPECT_EQ(listener->others, 2);
    EXPECT_EQ(lambdaCalls, 2);

    b->onClick.RemoveAll(listener);  // everything the listener owned
    EXPECT_TRUE(b->Press());         // still a press, nobody hears it
    EXPECT_EQ(listener->others, 2);
    EXPECT_EQ(lambdaCalls, 2);
}

TEST_F(UiWidgets, PressByNameSkipsInactiveAndNonInteractableButtons) {
    Button* b = MakeButton("SkipButton", &canvas->entity());
    b->onClick.Add(listener, &Listener::OnClick);
    world.Step(1.f / 60);

    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool pressed;
    };
    std::vector<Case> cases = {
        {"active", [] {}, true},
        {"entity inactive", [&] { b->entity().SetActive(false); }, false},
        {"parent panel inactive", [&] { canvas->entity().SetActive(false); }, false},
        {"not interactable", [&] { b->interactable = false; }, false},
        {"component disabled", [&] { b->SetEnabled(false); }, false},
        {"group not interactable", [&] { canvas->entity().AddComponent<CanvasGroup>()->interactable = false; }, false},
    };
    // The cases share one button and canvas, so everything an earlier case switched off is
    // switched on again first. The group exists only once the last case has added it, hence the
    // null check.
    for (auto& c : cases) {
        b->entity().SetActive(true);
        canvas->entity().SetActive(true);
        b->interactable = true;
        b->SetEnabled(true);
        if (auto* g = canvas->entity().GetComponent<CanvasGroup>()) g->interactable = true;
        c.arrange();
        // Clicks add up over the cases, so the difference is compared: the first case goes from 0
        // to 1 and the rest must stay at 1.
        int before = listener->clicks;
        EXPECT_EQ(PressButton(world, "SkipButton"), c.pressed) << c.what;
        EXPECT_EQ(listener->clicks - before, c.pressed ? 1 : 0) << c.what;
    }
    EXPECT_FALSE(PressButton(world, "NoSuchButton"));
    EXPECT_FALSE(PressButton(world, ""));
}

// Two buttons share a name and differ only in their parent, so the path has to decide between
// them.
TEST_F(UiWidgets, PressByPathPicksTheButtonInsideThatDialog) {
    Entity* outOfTime = &MakeElement("OutOfTimeDialog", &canvas->entity())->entity();
    Entity* dead = &MakeElement("DeadDialog", &canvas->entity())->entity();
    Button* a = MakeButton("CloseDialog", outOfTime);
    Button* b = MakeButton("CloseDialog", dead);
    int closedA = 0, closedB = 0;
    a->onClick.Add(listener, [&] { ++closedA; });
    b->onClick.Add(listener, [&] { ++closedB; });
    world.Step(1.f / 60);

    EXPECT_TRUE(PressButton(world, "DeadDialog/CloseDialog"));
    EXPECT_EQ(closedB, 1);
    EXPECT_EQ(closedA, 0);
    // A plain name presses the first that can be pressed.
    a->entity().SetActive(false);
    // The first button is now inactive, so the plain name passes over it and reaches the one in
    // DeadDialog. The full path below gets no such fallback and fails.
    EXPECT_TRUE(PressButton(world, "CloseDialog"));
    EXPECT_EQ(closedB, 2);
    EXPECT_FALSE(PressButton(world, "OutOfTimeDialog/CloseDialog"));
}

TEST_F(UiWidgets, SliderClampsAndNotifiesOncePerChange) {
    auto* s = MakeElement("Volume", &canvas->entity())->entity().AddComponent<Slider>();
    s->onValueChanged.Add(listener, &Listener::OnValue);
    s->onValueChanged.Add(listener, &Listener::OnAnyChange);

    s->SetValue(0.5f);
    s->SetValue(0.5f);  // no change, no call
    s->SetValue(7.f);   // clamped to 1
    s->SetValue(1.f);   // already 1
    s->SetValue(-2.f);  // clamped to 0
    s->SetValue(std::nanf(""));  // reads as the minimum: already there
    // Six calls make three changes: 0.5, then 7 clamped to 1, then -2 clamped to 0. Both handlers
    // run once for each.
    EXPECT_EQ(listener->values, (std::vector<float>{0.5f, 1.f, 0.f}));
    EXPECT_EQ(listener->bare, 3);

    // The value moves but the list keeps its three entries. It also leaves 0.25 below the range
    // set next, which forces the pull to 0.5.
    s->SetValueWithoutNotify(0.25f);
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    EXPECT_EQ(listener->values.size(), 3u);

    s->SetRange(0.5f, 2.f);  // the value is pulled into the new range: a change
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    EXPECT_EQ(listener->values.back(), 0.5f);
    s->wholeNumbers = true;
    // With whole numbers on, 1.4 rounds to 1, which lies inside the range 0.5 to 2.
    s->SetValue(1.4f);
    EXPECT_FLOAT_EQ(s->value(), 1.f);

    s->onValueChanged.Remove(listener, &Listener::OnValue);
    s->SetValue(2.f);
    EXPECT_EQ(listener->values.back(), 1.f);
    // The three earlier changes plus the range pull, the rounded 1 and the final 2 make six. The
    // last value recorded stays 1 because OnValue was removed before the 2.
    EXPECT_EQ(listener->bare, 6);
}

TEST_F(UiWidgets, SliderFillFollowsTheValue) {
    RectTransform* bar = MakeElement("Bar", &canvas->entity(), {0, 0}, {200, 20});
    auto* s = bar->entity().AddComponent<Slider>();
    RectTransform* fill = MakeElement("Fill", &bar->entity());
    // With no size of its own, the fill's measured size comes from the slider: 0.25 of the 200
    // wide bar is 50, and later 0.5 of its 20 height is 10.
    fill->sizeDelta = {0, 0};
    s->fillRect = fill;
    s->SetValue(0.25f);
    EXPECT_FLOAT_EQ(fill->ScreenRect().width(), 50.f);
    s->direction = Slider::Direction::BottomToTop;
    s->SetValue(0.5f);
    EXPECT_FLOAT_EQ(fill->ScreenRect().height(), 10.f);
}

TEST_F(UiWidgets, FillAmountIsClamped) {
    auto* img = MakeElement("BustedBar", &canvas->entity())->entity().AddComponent<Image>();
    img->type = ImageType::Filled;
    img->SetFillAmount(img->fillAmount() + 3.f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.f);
    img->SetFillAmount(-0.1f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.f);
    // NaN compares false with every bound, so a clamp built from plain comparisons could let it
    // through. The amount must still read 0.
    img->SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.f);
}

TEST_F(UiWidgets, TextRunsCarryTheLabelsAlphaAndTheGroupFade) {
    RectTransform* dlg = MakeElement("AdDialog", &canvas->entity());
    dlg->entity().AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* t = MakeElement("Label", &dlg->entity())->entity().AddComponent<Text>();
    t->text = "AD SHOWING IN <color=red>5</color>";
    t->color = {1, 1, 1, 0.8f};
    t->fontStyle = FontStyle::Bold;
    world.Step(1.f / 60);
    // The tag splits the label into two runs, the text before it and the 5. Each has alpha 0.8 *
    // 0.5 = 0.4: the tag changes red, green and blue but keeps the label's alpha and bold style.
    auto runs = t->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[0].style.color.a, 0.4f);
    EXPECT_EQ(runs[1].style.color, (Color{1, 0, 0, 0.4f}));
    EXPECT_TRUE(runs[1].style.bold);
    EXPECT_EQ(t->PlainText(), "AD SHOWING IN 5");
    // With rich text off the tags are ordinary characters, so the plain text equals the source
    // string.
    t->richText = false;
    EXPECT_EQ(t->PlainText(), t->text);
}

TEST_F(UiWidgets, ActivePanelsAreGroupsAndDirectChildrenOfACanvas) {
    Entity* controls = &MakeElement("PlayerControls", &canvas->entity())->entity();
    MakeButton("ActionButton", controls);                     // a button, not a panel
    Entity* radio = &MakeElement("Radio", controls)->entity();
    radio->AddComponent<CanvasGroup>();                       // a panel nested in a panel
    Entity* dialog = &MakeElement("DeadDialog", &canvas->entity())->entity();
    dialog->SetActive(false);
    world.Step(1.f / 60);
    EXPECT_EQ(ActivePanels(world), (std::vector<std::string>{"PlayerControls", "Radio"}));
    dialog->SetActive(true);
    controls->SetActive(false);
    // Radio drops out although its own flag was not touched, because its parent is inactive. No
    // step is needed after SetActive for the list to change.
    EXPECT_EQ(ActivePanels(world), (std::vector<std::string>{"DeadDialog"}));
}

}  // namespace
