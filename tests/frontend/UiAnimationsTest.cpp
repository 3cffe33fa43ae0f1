// The looping button and hint animations: there and back for ever, and clean when switched off.
#include <gtest/gtest.h>

#include "frontend/UiAnimations.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace cr;

namespace {
// Runs the looping animations on elements of a small canvas and measures what each one moves. An
// element is built switched off, the animation is attached and set up, and switching the element
// on starts it. The table of kinds supplies an attach and a read function for each animation, so
// the same checks serve all three. Frames are a hundredth of a second, which makes every period a
// whole number of frames.
class UiAnimationsTest : public ::testing::Test {
protected:
    UiAnimationsTest() {
        world.BeginBuild();
        canvas = world.CreateEntity("Canvas");
        canvas->AddComponent<ui::Canvas>();
        world.EndBuild();
    }
    Entity* Element(const std::string& name, bool withGroup) {
        world.BeginBuild();
        Entity* e = world.CreateEntity(name, &canvas->node());
        e->AddComponent<ui::RectTransform>()->anchoredPosition = {0, 0};
        auto* img = e->AddComponent<ui::Image>();
        // This is the start value of the alpha row in kKinds; the two have to agree.
        img->color.a = 0.2f;
        if (withGroup) e->AddComponent<ui::CanvasGroup>()->alpha = 0.2f;
        e->SetActive(false);
        world.EndBuild();
        return e;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Step(kFrame);
    }
    static constexpr float kFrame = 1.f / 100;
    World world;
    Entity* canvas = nullptr;
};

// What each animation moves, read back as one number.
struct Kind {
    const char* name;
    // The period is one leg, from start to target, so there and back takes two.
    float start, target, period;
    void (*attach)(Entity*);
    float (*read)(Entity*);
};
// The alpha row sets its own time and target. The 0.3 periods of the other two, and the 1.3 of
// scale, rely on the components' defaults and must change with them.
const Kind kKinds[] = {
    {"alpha of an image", 0.2f, 0.9f, 0.5f,
     [](Entity* e) {
         auto* a = e->AddComponent<MAlphaAnimation>();
         a->to = 0.9f, a->time = 0.5f, a->rect = e->GetComponent<ui::RectTransform>();
     },
     [](Entity* e) { return e->GetComponent<ui::Image>()->color.a; }},
    {"up and down", 0, 40, 0.3f,
     [](Entity* e) { e->AddComponent<MUpDownAnimation>()->yValue = 40; },
     [](Entity* e) { return e->GetComponent<ui::RectTransform>()->anchoredPosition.y; }},
    {"scale", 1, 1.3f, 0.3f, [](Entity* e) { e->AddComponent<ScaleAnimation>(); },
     [](Entity* e) { return e->node().localScale().x; }},
};
}  // namespace

TEST_F(UiAnimationsTest, EachGoesThereAndBackForAsLongAsItIsOn) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Entity* e = Element(k.name, false);
        k.attach(e);
        e->SetActive(true);
        Run(k.period);
        EXPECT_NEAR(k.read(e), k.target, 0.02f);
        Run(k.period);
        EXPECT_NEAR(k.read(e), k.start, 0.02f);
        // Twenty legs are an even number, so the value is back at its start.
        Run(k.period * 20);  // still going after many legs
        EXPECT_NEAR(k.read(e), k.start, 0.02f);
        // A stopped animation would also rest at the start value. Half a leg later it must have
        // moved by over a tenth of the way, for example more than 0.07 for alpha from 0.2 to 0.9.
        Run(k.period * 0.5f);
        EXPECT_GT(std::abs(k.read(e) - k.start), 0.1f * std::abs(k.target - k.start));
    }
}

TEST_F(UiAnimationsTest, SwitchedOffTheyStopAndSwitchedOnAgainTheyDoNotStack) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Entity* e = Element(k.name, false);
        k.attach(e);
        auto& tweens = world.System<TweenSystem>();
        // The world is shared by all kinds, so tweens are counted against this baseline, not
        // against zero.
        const size_t before = tweens.Count();
        e->SetActive(true);
        Run(k.period * 0.5f);
        e->SetActive(false);
        EXPECT_EQ(tweens.Count(), before);
        // Read after switching off, because scale jumps back to 1 at that moment while the others
        // stay where they were.
        const float stopped = k.read(e);
        Run(k.period);
        EXPECT_FLOAT_EQ(k.read(e), stopped);
        e->SetActive(true);
        e->SetActive(false);
        e->SetActive(true);
        // Two switchings-on must leave one tween; if switching off did not remove the first, there
        // would be two.
        EXPECT_EQ(tweens.Count(), before + 1);
        e->SetActive(false);
    }
}

TEST_F(UiAnimationsTest, ScaleComesBackToOneWhenSwitchedOff) {
    Entity* e = Element("Pulse", false);
    e->AddComponent<ScaleAnimation>();
    e->SetActive(true);
    // Half of a 0.3 s leg, so the scale is well away from 1 and the return to exactly 1 is a real
    // change.
    Run(0.15f);
    ASSERT_GT(e->node().localScale().x, 1.05f);
    e->SetActive(false);
    EXPECT_EQ(e->node().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(UiAnimationsTest, AnElementWithAUiGroupFadesAsAWhole) {
    Entity* e = Element("Panel", true);
    auto* a = e->AddComponent<MAlphaAnimation>();
    a->to = 1;
    a->time = 0.5f;
    a->rect = e->GetComponent<ui::RectTransform>();
    e->SetActive(true);
    Run(0.5f);
    EXPECT_NEAR(e->GetComponent<ui::CanvasGroup>()->alpha, 1, 0.02f);
    // With a group present its alpha is the one that moves. The image keeps its own 0.2, so the
    // element is not faded twice.
    EXPECT_FLOAT_EQ(e->GetComponent<ui::Image>()->color.a, 0.2f);
}
