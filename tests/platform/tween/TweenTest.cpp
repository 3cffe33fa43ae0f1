/*
 * Starts tweens on a real world, steps it at 60 frames a second and compares the animated values
 * with ones worked out by hand. The fixture supplies a panel whose alpha starts at 0, so a
 * one-second tween to 1 shows its eased progress directly as the alpha. Later tests vary looping,
 * delay, cancelling, paused time and the kind of target. Several also check that a finished or
 * orphaned tween is no longer counted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace cr;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = world.CreateEntity("Panel");
        group = panel->AddComponent<ui::CanvasGroup>();
        group->alpha = 0;
        world.Step(1.f / 60);  // activation; tweens made after this count from here
    }
    void Run(double seconds) {
        // Rounded, because a product such as 0.1 * 60 need not be exact and truncation could drop
        // a frame.
        int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) world.Step(1.f / 60);
    }
    World world;
    Entity* panel = nullptr;
    ui::CanvasGroup* group = nullptr;
};

struct EaseCase {
    Ease ease;
    float mid;  // eased value at progress 0.5
};

// Combines the fixture with a parameter, so each ease runs in a fresh world.
class TweenEaseTest : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(TweenEaseTest, MidpointAndEndFollowTheCurve) {
    const EaseCase& c = GetParam();
    bool done = false;
    tween::Alpha(group, 1, 1).SetEase(c.ease).OnComplete([&] { done = true; });
    Run(0.5);
    // The alpha is not clamped: InBack is below 0 at this point and OutBack above 1.
    EXPECT_NEAR(group->alpha, c.mid, 2e-4) << EaseName(c.ease);
    EXPECT_FALSE(done);
    Run(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1) << EaseName(c.ease);
    EXPECT_TRUE(done);
}

// Midpoints follow from each formula at 0.5: InCubic is 0.5³ = 0.125, OutCubic is 1 - 0.125 =
// 0.875, and InExpo is 2^-5 = 0.03125. The last argument names each test after its ease, so the
// names must be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TweenEases, TweenEaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InQuad, 0.25f},
                      EaseCase{Ease::OutQuad, 0.75f}, EaseCase{Ease::InOutQuad, 0.5f},
                      EaseCase{Ease::InCubic, 0.125f}, EaseCase{Ease::OutCubic, 0.875f},
                      EaseCase{Ease::InQuart, 0.0625f}, EaseCase{Ease::OutQuint, 1 - 0.03125f},
                      EaseCase{Ease::InSine, 1 - std::sqrt(0.5f)}, EaseCase{Ease::OutSine, std::sqrt(0.5f)},
                      EaseCase{Ease::InExpo, 0.03125f}, EaseCase{Ease::InCirc, 1 - std::sqrt(0.75f)},
                      EaseCase{Ease::InBack, -0.0876975f}, EaseCase{Ease::OutBack, 1.0876975f},
                      EaseCase{Ease::OutBounce, 0.765625f}, EaseCase{Ease::InBounce, 0.234375f},
                      EaseCase{Ease::InOutBounce, 0.5f}, EaseCase{Ease::InOutElastic, 0.5f}),
    [](const auto& info) { return std::string(EaseName(info.param.ease)); });

TEST(TweenEaseCurves, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Counts through the enum's values, so it relies on InOutBounce being the last curve; one
    // added after it would not be checked.
    for (int i = 0; i <= int(Ease::InOutBounce); ++i) {
        Ease e = Ease(i);
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, -3), 0, 1e-5) << EaseName(e);  // progress is clamped
        EXPECT_NEAR(Evaluate(e, 7), 1, 1e-5) << EaseName(e);
        // Progress that is not a number must not spread into the animated value.
        EXPECT_FALSE(std::isnan(Evaluate(e, std::nanf("")))) << EaseName(e);
    }
}

TEST_F(TweenTest, PingPongGoesThereAndBack) {
    tween::Alpha(group, 1, 1).SetLoops(-1, LoopType::PingPong);
    // The first number is the time since the previous check, so the checks fall at 0.5, 1, 1.5, 2
    // and 2.25 s; the last is a quarter into the second trip up.
    const std::pair<double, float> expected[] = {{0.5, 0.5f}, {0.5, 1.f}, {0.5, 0.5f}, {0.5, 0.f}, {0.25, 0.25f}};
    for (auto [dt, value] : expected) {
        Run(dt);
        EXPECT_NEAR(group->alpha, value, 1e-4);
    }
    EXPECT_TRUE(tween::IsTweening(panel));  // endless
}

TEST_F(TweenTest, CountedLoopsEndWhereTheLastLegEnds) {
    struct Case {
        LoopType type;
        int loops;
        // At 1.25 s the ping-pong is a quarter of the way back, 1 - 0.25 = 0.75, while the restart
        // is a quarter into its second run, 0.25. Two ping-pong legs end at the start value, and a
        // restart ends at the target.
        float at1_25, end;
    };
    for (Case c : {Case{LoopType::PingPong, 2, 0.75f, 0.f}, Case{LoopType::Restart, 3, 0.25f, 1.f}}) {
        group->alpha = 0;
        int completions = 0;
        tween::Alpha(group, 1, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        Run(1.25);
        EXPECT_NEAR(group->alpha, c.at1_25, 1e-4);
        // Brings the total to half a second past the last leg: 2.5 s for two loops, 3.5 s for
        // three.
        Run(c.loops - 1.25 + 0.5);
        EXPECT_FLOAT_EQ(group->alpha, c.end);
        // Completion is reported once for the whole tween, not once per loop.
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tween::IsTweening(panel));
    }
}

TEST_F(TweenTest, DelayedTweenTakesItsStartValueWhenItBegins) {
    // A full-screen fade: in over 2 s, out over 2 s after a delay of 2 s.
    tween::Alpha(group, 1, 2);
    // The alpha is still 0 when this is called. A start value taken now would give a fade from 0
    // to 0, so it must be read after the delay, when the first tween has brought the alpha to 1.
    tween::Alpha(group, 0, 2).SetDelay(2);
    Run(1);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    Run(1);
    EXPECT_NEAR(group->alpha, 1.f, 1e-4);
    Run(1);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    Run(1);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
}

TEST_F(TweenTest, CancelStopsAtTheCurrentValue) {
    bool done = false;
    tween::Alpha(group, 1, 1).OnComplete([&] { done = true; });
    tween::Scale(panel, {2, 2, 2}, 1);
    Run(0.5);
    // Kill on the entity finds both tweens, including the one made through its CanvasGroup, and
    // returns how many it ended.
    EXPECT_EQ(tween::Kill(panel), 2);
    float alpha = group->alpha;
    Vec3 scale = panel->node().localScale();
    EXPECT_NEAR(alpha, 0.5f, 1e-4);
    Run(1);
    // Compared exactly, because a killed tween must not write even once more.
    EXPECT_EQ(group->alpha, alpha);
    EXPECT_EQ(panel->node().localScale(), scale);
    EXPECT_FALSE(done);
    EXPECT_FALSE(tween::IsTweening(panel));

    // Killing with completion jumps to the end and reports it.
    auto h = tween::Alpha(group, 0.2f, 1).OnComplete([&] { done = true; });
    Run(0.25);
    // A quarter of the way from 0.5 to 0.2 the alpha is about 0.425, so reaching 0.2 shows the
    // jump.
    h.Kill(true);
    EXPECT_FLOAT_EQ(group->alpha, 0.2f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    auto* img = panel->AddComponent<ui::Image>();
    img->color.a = 0;
    world.clock().SetTimeScale(0);
    tween::Alpha(group, 1, 1).SetIgnoreTimeScale();
    tween::Alpha(img, 1, 1);  // game time: frozen
    Run(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    EXPECT_EQ(img->color.a, 0.f);
    world.clock().SetTimeScale(1);
    // The group has now run for its full second of real time, the image for only half a second of
    // game time.
    Run(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_NEAR(img->color.a, 0.5f, 1e-4);
}

TEST_F(TweenTest, ATweenOnADestroyedEntityEndsQuietly) {
    bool done = false;
    tween::Alpha(group, 1, 1).OnComplete([&] { done = true; });
    Entity* other = world.CreateEntity("Other");
    // Loops for ever, so only the loss of its target can end it.
    tween::Move(other, {10, 0, 0}, 1).SetLoops(-1, LoopType::PingPong);
    Run(0.25);
    world.Destroy(panel);
    world.Destroy(other);
    LogCapture log;
    // Two seconds is past the first tween's end, so a completion that was still pending would have
    // fired.
    Run(2);
    EXPECT_FALSE(done);
    EXPECT_EQ(world.System<TweenSystem>().Count(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TweenTest, EveryKindOfTargetIsHalfwayAtTheMidpointAndArrives) {
    Entity* e = world.CreateEntity("Target");
    e->node().SetPosition({0, 0, 0});
    auto* rt = e->AddComponent<ui::RectTransform>();
    auto* img = e->AddComponent<ui::Image>();
    img->color = {0, 0, 0, 1};
    // A start outside the range makes the check fail if the callback never runs.
    float value = -1;
    world.Step(1.f / 60);

    // Each read function turns its own range into progress. Scaling from 1 to 3 passes 2 half way,
    // and (2 - 1) / 2 = 0.5; shrinking x from 1 to 0.5 passes 0.75, and (1 - 0.75) * 2 = 0.5.
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<float()> read;  // 0 at the start, 1 at the end
    };
    const Case cases[] = {
        {"scale", [&] { tween::Scale(e, {3, 3, 3}, 1); }, [&] { return (e->node().localScale().y - 1) / 2; }},
        {"scale x", [&] { tween::ScaleX(e, 0.5f, 1); }, [&] { return (1 - e->node().localScale().x) * 2; }},
        {"move", [&] { tween::Move(e, {4, 0, 0}, 1); }, [&] { return e->node().position().x / 4; }},
        {"move y", [&] { tween::MoveY(e, 10, 1); }, [&] { return e->node().position().y / 10; }},
        {"local move y", [&] { tween::LocalMoveY(e, -2, 1); }, [&] { return e->node().localPosition().y / -2; }},
        {"anchored x", [&] { tween::AnchorPosX(rt, 700, 1).SetEase(Ease::Linear); }, [&] { return rt->anchoredPosition.x / 700; }},
        {"anchored", [&] { tween::AnchorPos(rt, {0, 50}, 1); }, [&] { return rt->anchoredPosition.y / 50; }},
        {"colour", [&] { tween::Color(e, Color{1, 0, 0, 1}, 1); }, [&] { return img->color.r; }},
        {"value", [&] { tween::Value(e, 0, 8, 1, [&](float v) { value = v; }); }, [&] { return value / 8; }},
    };
    for (const Case& c : cases) {
        // The cases share one entity, so its values are reset before each start; otherwise a tween
        // could begin where the previous case ended.
        e->node().SetLocalScale({1, 1, 1});
        e->node().SetPosition({0, 0, 0});
        rt->anchoredPosition = {0, 0};
        img->color = {0, 0, 0, 1};
        c.start();
        Run(0.5);
        EXPECT_NEAR(c.read(), 0.5f, 1e-3) << c.what;
        Run(0.5);
        EXPECT_NEAR(c.read(), 1.f, 1e-5) << c.what;
    }
}

TEST_F(TweenTest, ColourTweenThroughAccessorsEndsWhenTheTargetIsGone) {
    Color sprite{0, 0, 1, 1};
    bool alive = true;
    // The first accessor reads the colour and the second writes it, and both report whether the
    // target still exists. Once they return false, even this endless tween has to end.
    tween::Color(panel, Color{1, 1, 1, 1}, 0.2f,
                 [&](Color& c) { if (alive) c = sprite; return alive; },
                 [&](const Color& c) { if (alive) sprite = c; return alive; })
        .SetLoops(-1, LoopType::PingPong);
    Run(0.1);
    EXPECT_NEAR(sprite.r, 0.5f, 1e-3);
    alive = false;
    Run(0.1);
    EXPECT_EQ(world.System<TweenSystem>().Count(), 0u);
}

TEST_F(TweenTest, ZeroDurationArrivesOnTheNextStepAndNullTargetsLogOnce) {
    tween::Alpha(group, 0.7f, 0);
    world.Step(1.f / 60);
    EXPECT_FLOAT_EQ(group->alpha, 0.7f);

    LogCapture log;
    // The cast picks the overload, since a bare nullptr would fit more than one pointer type.
    TweenHandle h = tween::Alpha(static_cast<ui::CanvasGroup*>(nullptr), 1, 1);
    // Chained settings on the dead handle must be accepted without logging again, which the count
    // of one below checks.
    h.SetDelay(1).SetLoops(3).OnComplete([] {});
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(log.Count("tween:"), 1u);
}

TEST_F(TweenTest, ACompletionCallbackMayStartTheNextTween) {
    // The objective camera bobs for ever by chaining: each leg starts the next one.
    Entity* cam = world.CreateEntity("objectCamera");
    // Both are declared before either is assigned because each lambda refers to the other. They
    // are captured by reference, so up() may be called only once down has been filled.
    std::function<void()> up, down;
    int legs = 0;
    up = [&] { ++legs; tween::MoveY(cam, 10, 0.5f).OnComplete(down); };
    down = [&] { ++legs; tween::MoveY(cam, 0, 0.5f).OnComplete(up); };
    up();
    Run(0.5);
    EXPECT_NEAR(cam->node().position().y, 10, 1e-4);
    Run(0.25);
    EXPECT_NEAR(cam->node().position().y, 5, 0.2f);
    Run(0.25);
    EXPECT_NEAR(cam->node().position().y, 0, 1e-4);
    // Up at the start, down at 0.5 s and up again at 1 s: the third leg begins in the step that
    // ends the second.
    EXPECT_EQ(legs, 3);
}

}  // namespace
