// Frame cost of the scene model: components with Update, suspended tasks, idle components.
#include <benchmark/benchmark.h>

#include "platform/scene/World.h"

using namespace cr;

namespace {
struct Ticker : Component {
    int n = 0;
    void Update() override { ++n; }
};
struct Idle : Component {};
struct Sleeper : Component {
    Task Loop() {
        for (;;) co_await NextFrame();
    }
};
}  // namespace

// A frame over N components that all have Update (per-component cost = time / N).
static void BM_FrameUpdate(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateEntity("e")->AddComponent<Ticker>();
    world.Step(1.f / 60);
    for (auto _ : state) world.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameUpdate)->Arg(10000);

// N suspended tasks, all resumed in one frame.
static void BM_FrameTasks(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* s = world.CreateEntity("e")->AddComponent<Sleeper>();
        s->StartTask("Loop", s->Loop());
    }
    world.Step(1.f / 60);
    for (auto _ : state) world.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameTasks)->Arg(10000);

// N components without Update: the frame should cost the same as an empty one.
static void BM_FrameIdle(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateEntity("e")->AddComponent<Idle>();
    world.Step(1.f / 60);
    for (auto _ : state) world.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameIdle)->Arg(0)->Arg(10000);
