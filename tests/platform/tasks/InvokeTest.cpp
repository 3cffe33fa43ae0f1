/*
 * Steps a World by hand, a sixtieth of a second at a time, to check when a component's named
 * delayed calls fire and what ends them. Each callback raises a captured counter, so the counts
 * show which calls ran.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"

using namespace cr;

namespace {
constexpr float kFrame = 1.f / 60;
struct Plain : Component {};
}  // namespace

TEST(Invoke, RunsWhileInactiveAndNeverAfterDestruction) {
    World world;
    Entity* e = world.CreateEntity("e");
    auto* c = e->AddComponent<Plain>();
    int once = 0, repeats = 0;
    c->Invoke("Once", 0.5f, [&] { ++once; });
    c->InvokeRepeating("Tick", 0.1f, 0.2f, [&] { ++repeats; });
    EXPECT_TRUE(c->IsInvoking("Once"));
    e->SetActive(false);  // delayed calls keep running while inactive
    for (int i = 0; i < 36; ++i) world.Step(kFrame);  // 0.6 s: ticks at 0.1, 0.3, 0.5
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 3);
    EXPECT_FALSE(c->IsInvoking("Once"));
    world.Destroy(e);
    world.Step(kFrame);
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    // Another second would have brought about five more ticks at 0.2 s apart.
    EXPECT_EQ(repeats, 3);
}

TEST(Invoke, CancelByNameAndZeroDelayRunsNextFrame) {
    World world;
    auto* c = world.CreateEntity("e")->AddComponent<Plain>();
    int a = 0, b = 0;
    c->Invoke("A", 0.1f, [&] { ++a; });
    c->Invoke("B", 0.1f, [&] { ++b; });
    c->CancelInvoke("A");
    // 12 frames are 0.2 s, well past both 0.1 s delays.
    for (int i = 0; i < 12; ++i) world.Step(kFrame);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    c->Invoke("Now", 0, [&] { ++a; });
    EXPECT_EQ(a, 0);
    world.Step(kFrame);
    EXPECT_EQ(a, 1);
}
