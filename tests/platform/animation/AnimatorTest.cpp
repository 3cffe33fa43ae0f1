// The animation state machine: parameters and damping, transitions on conditions and exit
// times, layers, clip events and the IK pass.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {
// Checks the animator by setting parameters, stepping a small world at 60 frames a second and
// reading back state names, weights and times. One shared controller with two layers serves nearly
// all the tests, and a probe component on the same entity records the clip events sent to it.
// Conditions are evaluated when a frame runs, so a parameter change needs at least one step before
// its transition shows; Play is the exception and switches at once.
constexpr float kFrame = 1.f / 60;
using P = AnimatorParameterType;
using M = AnimatorConditionMode;

// A small character: idle/walk on "Speed", a one-shot jump on a trigger that returns by exit
// time, a death state reachable from anywhere, and an upper-body layer with its own states.
std::shared_ptr<AnimatorController> MakeController() {
    auto c = std::make_shared<AnimatorController>("Test");
    c->AddParameter("Speed", P::Float);
    c->AddParameter("Jump", P::Trigger);
    c->AddParameter("Dead", P::Bool);
    c->AddParameter("Damage", P::Int);
    auto& base = c->AddLayer("Base");
    base.AddState("Idle");
    base.AddState("Walk");
    base.AddState("Jump", 0.5f, false).Event(0.5f, "OnJumpApex");
    base.AddState("Death", 1.f, false);
    // Both directions use 0.1 with strict comparisons, so a speed of exactly 0.1 starts neither.
    // The blend of 0.2 s takes 12 frames.
    base.AddTransition("Idle", "Walk").When("Speed", M::Greater, 0.1f).Duration(0.2f);
    base.AddTransition("Walk", "Idle").When("Speed", M::Less, 0.1f).Duration(0.2f);
    base.AddTransition("Idle", "Jump").When("Jump", M::If).Duration(0);
    // No condition, only the exit time: 1 is the whole clip, so the jump ends after 0.5 s, or 30
    // frames.
    base.AddTransition("Jump", "Idle").ExitTime(1.f).Duration(0);
    // Dead is a Bool and stays set, so this condition remains true inside Death itself.
    base.AddAnyStateTransition("Death").When("Dead", M::If).Duration(0);
    // Starts at weight 0, yet its states still run; weight decides only how much of the layer
    // shows.
    auto& upper = c->AddLayer("Damage", 0);
    upper.ikPass = true;
    upper.AddState("None");
    upper.AddState("Hurt", 0.4f, false);
    // Hurt has no exit time. It holds its last frame until Damage is set back to zero.
    upper.AddTransition("None", "Hurt").When("Damage", M::NotEqual, 0).Duration(0);
    upper.AddTransition("Hurt", "None").When("Damage", M::Equals, 0).Duration(0);
    return c;
}

struct MessageProbe : Component {
    std::vector<std::string> received;
    void OnMessage(const Message& m) override { received.emplace_back(m.name); }
};

// A plain object rather than a component, so the world does not own it and the test must detach
// it.
struct IKProbe : IAnimatorIKListener {
    std::vector<int> layers;
    void OnAnimatorIK(int layer) override { layers.push_back(layer); }
};

// The members are initialised in the order declared and each needs an earlier one, so the world
// must stay first.
struct AnimatorFixture : ::testing::Test {
    World world;
    Entity* e = world.CreateEntity("Pedestrian");
    Animator* anim = e->AddComponent<Animator>(MakeController());
    MessageProbe* probe = e->AddComponent<MessageProbe>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
};
}  // namespace

TEST(AnimatorController, ValidateNamesEveryBrokenReference) {
    auto c = MakeController();
    // Passing before the two bad transitions are added shows that the later failure comes from
    // them alone.
    EXPECT_TRUE(c->Validate());
    c->layer(0).AddTransition("Nowhere", "Idle");
    c->layer(0).AddTransition("Idle", "Walk").When("Sped", M::Greater, 1);
    LogCapture log;
    // Both faults must be logged by this one call, so validation may not stop at the first.
    EXPECT_FALSE(c->Validate());
    EXPECT_TRUE(log.Contains("animation: controller \"Test\": transition from unknown state \"Nowhere\""));
    EXPECT_TRUE(log.Contains("unknown parameter \"Sped\""));
}

TEST_F(AnimatorFixture, FloatConditionBlendsThenSwitches) {
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
    anim->SetFloat("Speed", 1);
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition());
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");  // the source stays current while blending
    EXPECT_EQ(anim->GetNextStateName(), "Walk");
    Frames(12);  // 0.2 s
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(anim->GetCurrentStateName(), "Walk");
    anim->SetFloat("Speed", 0);
    // One frame to start the transition, 12 for its blend and one to spare.
    Frames(14);
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorFixture, TriggerIsConsumedAndOneShotReturnsByExitTime) {
    Frames(1);
    anim->SetTrigger("Jump");
    // The transition has no duration, so one frame both switches the state and uses up the
    // trigger.
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Jump");
    EXPECT_FALSE(anim->GetTrigger("Jump"));
    Frames(20);  // 0.33 s of a 0.5 s clip
    EXPECT_EQ(anim->GetCurrentStateName(), "Jump");
    // 32 frames in all, or 0.53 s, is just past the end of the 0.5 s clip.
    Frames(12);
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
    EXPECT_EQ(std::count(probe->received.begin(), probe->received.end(), "OnJumpApex"), 1);
}

TEST_F(AnimatorFixture, ResetTriggerCancelsAPendingJump) {
    anim->SetFloat("Speed", 1);  // in Walk no transition consumes the trigger
    Frames(20);
    anim->SetTrigger("Jump");
    Frames(5);
    EXPECT_TRUE(anim->GetTrigger("Jump"));  // waits for a state that uses it
    anim->ResetTrigger("Jump");
    anim->SetFloat("Speed", 0);
    // Walking back to Idle takes about 13 frames and a jump lasts 30, so a trigger still pending
    // would leave the animator in Jump at this point.
    Frames(30);
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorFixture, AnyStateTransitionDoesNotRestartItself) {
    Frames(1);
    anim->SetBool("Dead", true);
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Death");
    Frames(30);
    EXPECT_EQ(anim->GetCurrentStateName(), "Death");
    // 30 frames of a one-second clip is 0.5. A state restarted on each frame would stay near 0.
    EXPECT_NEAR(anim->GetCurrentNormalizedTime(), 0.5f, 0.05f);  // kept playing, not restarted
    Frames(60);
    EXPECT_FLOAT_EQ(anim->GetCurrentNormalizedTime(), 1.f);  // a one-shot holds its last frame
}

TEST_F(AnimatorFixture, LayersRunTheirOwnStatesAndWeights) {
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0);
    EXPECT_EQ(anim->GetLayerIndex("Damage"), 1);
    anim->SetLayerWeight(1, 1.5f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1);  // clamped
    // The layer and the parameter share the name "Damage" but are looked up separately. Only layer
    // 1 has conditions on this parameter, so the base layer stays in Idle.
    anim->SetInteger("Damage", 2);
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(1), "Hurt");
    EXPECT_EQ(anim->GetCurrentStateName(0), "Idle");
    anim->SetInteger("Damage", 0);
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(1), "None");
}

TEST_F(AnimatorFixture, DampedFloatApproachesAndHugeDampTimeFreezes) {
    Frames(1);
    anim->SetFloat("Speed", 0, 0.1f, kFrame);
    float prev = 0;
    // Sixty frames make one second, ten times the damp time, which is why the value ends within
    // 0.01 of its target.
    for (int i = 0; i < 60; ++i) {
        anim->SetFloat("Speed", 2, 0.1f, kFrame);
        float v = anim->GetFloat("Speed");
        EXPECT_GE(v, prev);  // critically damped: no overshoot back and forth
        EXPECT_LE(v, 2.f);
        if (i == 0) {
            EXPECT_LT(v, 0.5f);
        }
        prev = v;
    }
    EXPECT_NEAR(anim->GetFloat("Speed"), 2, 0.01f);

    anim->SetFloat("Speed", 1);
    // Against a damp time of a million seconds, one second of steps hardly moves the value, so
    // such a call holds a parameter where it is.
    for (int i = 0; i < 60; ++i) anim->SetFloat("Speed", 5, 1000000.f, kFrame);
    EXPECT_NEAR(anim->GetFloat("Speed"), 1, 1e-3f);

    anim->SetFloat("Speed", 3, 0, kFrame);  // no damping: at once
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 3);
}

TEST_F(AnimatorFixture, PlayJumpsAndUnknownNamesWarnOnce) {
    LogCapture log;
    EXPECT_TRUE(anim->Play("Walk"));
    EXPECT_EQ(anim->GetCurrentStateName(), "Walk");
    EXPECT_FALSE(anim->Play("Fly"));
    // Three calls with the same unknown name must leave a single warning, so code that sets a
    // parameter each frame does not flood the log.
    for (int i = 0; i < 3; ++i) anim->SetFloat("Sped", 1);
    anim->SetBool("Speed", true);  // wrong type
    EXPECT_EQ(log.Count("animation: parameter \"Sped\" does not exist on Pedestrian"), 1u);
    EXPECT_TRUE(log.Contains("animation: state \"Fly\""));
    EXPECT_TRUE(log.Contains("animation: parameter \"Speed\""));
    // The Bool write to a Float parameter was refused, not converted to 1.
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0);
}

TEST_F(AnimatorFixture, ParametersByHashedId) {
    static const int jump = AnimatorStringToHash("Jump");
    Frames(1);
    anim->SetTrigger(jump);
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Jump");
}

TEST_F(AnimatorFixture, DisabledAnimatorKeepsItsState) {
    Frames(1);
    anim->SetEnabled(false);
    // A disabled animator still stores parameters. The trigger waits and is used on the first
    // frame after enabling.
    anim->SetTrigger("Jump");
    Frames(10);
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
    anim->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Jump");
}

TEST_F(AnimatorFixture, IKPassReachesTheListenerForMarkedLayersOnly) {
    Frames(3);  // no listener: nothing happens
    IKProbe ik;
    anim->SetIKListener(&ik);
    Frames(2);
    // One call a frame, for layer 1 only, since it alone has ikPass set; its weight of 0 does not
    // suppress the call.
    EXPECT_EQ(ik.layers, (std::vector<int>{1, 1}));
    // The probe is a local and dies before the fixture's animator, so it is detached first to
    // leave no dangling pointer.
    anim->SetIKListener(nullptr);
}

TEST_F(AnimatorFixture, LoopingClipFiresItsEventEveryPass) {
    auto c = std::make_shared<AnimatorController>("Door");
    c->AddLayer("Base").AddState("Swing", 0.5f).Event(0.25f, "OnAnimatorOpenCloseDoor");
    anim->SetController(c);
    // 61 frames are 1.02 s, two passes of the 0.5 s clip. The third has only begun and has not
    // reached its event, so the count is exactly 2.
    Frames(61);  // just over two passes
    EXPECT_EQ(std::count(probe->received.begin(), probe->received.end(),
                         "OnAnimatorOpenCloseDoor"), 2);
}
