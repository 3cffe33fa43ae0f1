// What tweens cost per frame: stepping many running tweens of UI groups.
#include <benchmark/benchmark.h>

#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

using namespace cr;

namespace {

void BM_StepTweens(benchmark::State& state) {
    World w;
    std::vector<ui::CanvasGroup*> groups;
    for (int i = 0; i < state.range(0); ++i)
        groups.push_back(w.CreateEntity("Panel")->AddComponent<ui::CanvasGroup>());
    w.Step(1.f / 60);
    for (auto* g : groups) tween::Alpha(g, 1, 1).SetLoops(-1, LoopType::PingPong).SetEase(Ease::InOutQuad);
    auto& sys = w.System<TweenSystem>();
    for (auto _ : state) {
        w.clock().BeginFrame(1.f / 60);  // time moves on without running the whole frame
        sys.AfterUpdate();
    }
    state.counters["tweens"] = double(sys.Count());
}
BENCHMARK(BM_StepTweens)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
