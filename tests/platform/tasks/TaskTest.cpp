/*
 * Runs coroutine tasks on a component and steps the World frame by frame to see when each one
 * resumes or ends. Each Runner coroutine waits in one way and then adds a word to the log, so the
 * log's content and order tell which waits are over. The task counts of the component and the
 * world show that ended tasks leave nothing behind.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"

using namespace cr;

namespace {
constexpr float kFrame = 1.f / 60;

struct Runner : Component {
    std::vector<std::string> log;
    int loops = 0;

    Task WaitGame(double t) {
        co_await Seconds(t);
        log.push_back("game");
    }
    Task WaitReal(double t) {
        co_await RealSeconds(t);
        log.push_back("real");
    }
    Task WaitFrame() {
        co_await NextFrame();
        log.push_back("frame");
    }
    Task WaitPhysics() {
        co_await NextPhysicsStep();
        log.push_back("physics");
    }
    // Takes a pointer so that a test can raise the flag after the task has suspended; the flag
    // must outlive the task.
    Task WaitUntil(bool* flag) {
        // A named local lives in the coroutine's frame, so the predicate stays alive throughout
        // the wait.
        auto ready = [flag] { return *flag; };
        co_await Until(ready);
        log.push_back("until");
    }
    // Each level awaits the next and only depth 0 waits for a frame, so Child(2000) is a chain of
    // 2001 tasks that all finish when the innermost resumes.
    Task Child(int depth) {
        if (depth > 0) co_await Child(depth - 1);
        else co_await NextFrame();
    }
    Task Deep() {
        co_await Child(2000);
        log.push_back("deep");
    }
    // Periodic behaviour: wait, act, start a fresh copy of itself.
    Task Loop() {
        co_await Seconds(1);
        ++loops;
        // The new copy starts under the same name while this one is still finishing.
        StartTask("Loop", Loop());
    }
};

class TaskTest : public ::testing::Test {
protected:
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the
        // division lands just below a whole number.
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    World world;
    // The initialisers run in declaration order, so world must come before e, and e before r.
    Entity* e = world.CreateEntity("runner");
    Runner* r = e->AddComponent<Runner>();
};
}  // namespace

TEST_F(TaskTest, EachWaitKindResumesWhenItsWaitIsOver) {
    bool flag = false;
    r->StartTask("g", r->WaitGame(0.5));
    r->StartTask("f", r->WaitFrame());
    r->StartTask("p", r->WaitPhysics());
    r->StartTask("u", r->WaitUntil(&flag));
    EXPECT_TRUE(r->log.empty());  // nothing resumes in the frame it suspended
    world.Step(kFrame);
    EXPECT_EQ(r->log, (std::vector<std::string>{"frame"}));
    Run(0.1f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"frame", "physics"}));
    flag = true;
    world.Step(kFrame);
    EXPECT_EQ(r->log.back(), "until");
    // 32 frames, about 0.53 s, have now passed since the start, just over the 0.5 s wait.
    Run(0.4f);
    EXPECT_EQ(r->log.back(), "game");
    EXPECT_EQ(r->TaskCount(), 0u);
    EXPECT_EQ(world.tasks().Count(), 0u);
}

TEST_F(TaskTest, RealTimeWaitsRunWhileGameTimeIsFrozen) {
    world.clock().SetTimeScale(0);
    r->StartTask("g", r->WaitGame(0.1));
    r->StartTask("r", r->WaitReal(0.5));
    Run(1.0f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real"}));
    world.clock().SetTimeScale(1);
    Run(0.2f);
    EXPECT_EQ(r->log.back(), "game");
}

TEST_F(TaskTest, DeactivationEndsTasksAndStartIsRefusedWhileInactive) {
    r->StartTask("g", r->WaitGame(0.1));
    e->SetActive(false);
    // The task is gone at once, without waiting for a step.
    EXPECT_EQ(r->TaskCount(), 0u);
    Run(0.5f);
    EXPECT_TRUE(r->log.empty());
    EXPECT_FALSE(r->StartTask("g", r->WaitGame(0.1)));
    e->SetActive(true);
    EXPECT_TRUE(r->StartTask("g", r->WaitGame(0.1)));
    Run(0.2f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"game"}));
}

TEST_F(TaskTest, StopByNameAndStopAll) {
    r->StartTask("a", r->WaitGame(0.1));
    r->StartTask("a", r->WaitGame(0.1));
    r->StartTask("b", r->WaitGame(0.1));
    EXPECT_TRUE(r->IsTaskRunning("a"));
    r->StopTask("a");
    EXPECT_FALSE(r->IsTaskRunning("a"));
    EXPECT_TRUE(r->IsTaskRunning("b"));
    Run(0.2f);
    // Both tasks named "a" were stopped, so the one entry comes from "b".
    EXPECT_EQ(r->log, (std::vector<std::string>{"game"}));
    r->StartTask("c", r->WaitGame(0.1));
    r->StopAllTasks();
    Run(0.2f);
    EXPECT_EQ(r->log.size(), 1u);
}

TEST_F(TaskTest, RestartingItselfKeepsOneCopyRunning) {
    r->StartTask("Loop", r->Loop());
    // The extra 0.05 s is three frames of slack, so the fifth one-second wait is surely over and
    // the sixth far from it.
    Run(5.05f);
    EXPECT_EQ(r->loops, 5);
    EXPECT_EQ(r->TaskCount(), 1u);
    EXPECT_EQ(world.tasks().Count(), 1u);
}

TEST_F(TaskTest, DeepChildChainsDoNotGrowTheStack) {
    r->StartTask("deep", r->Deep());
    Run(0.05f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"deep"}));
}

TEST_F(TaskTest, DestroyingTheComponentDestroysSuspendedTasks) {
    r->StartTask("g", r->WaitGame(0.1));
    r->StartTask("u", r->WaitGame(5));
    world.Destroy(e);
    // Runs past the 0.1 s wait, at which the first task would have resumed on a destroyed
    // component.
    Run(0.3f);
    EXPECT_EQ(world.tasks().Count(), 0u);
}
