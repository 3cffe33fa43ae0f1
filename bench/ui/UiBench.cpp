// What the UI costs per frame: building the draw list of a full HUD, hit-testing a touch,
// parsing a rich-text label.
#include <benchmark/benchmark.h>

#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiSystem.h"

using namespace cr;
using namespace cr::ui;

namespace {

// A HUD like the game's: panels of buttons with icons and labels, `panels` x 10 buttons.
void BuildHud(World& w, int panels) {
    Entity* root = w.CreateEntity("Canvas");
    root->AddComponent<Canvas>()->referenceResolution = {1280, 720};
    for (int p = 0; p < panels; ++p) {
        Entity* panel = w.CreateEntity("Panel" + std::to_string(p), &root->node());
        auto* prt = panel->AddComponent<RectTransform>();
        prt->Stretch();
        panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
        for (int b = 0; b < 10; ++b) {
            Entity* btn = w.CreateEntity("Button", &panel->node());
            auto* rt = btn->AddComponent<RectTransform>();
            rt->anchoredPosition = {float(b * 60 - 300), float(p * 40 - 200)};
            rt->sizeDelta = {50, 30};
            btn->AddComponent<Image>();
            btn->AddComponent<Button>();
            Entity* label = w.CreateEntity("Label", &btn->node());
            label->AddComponent<RectTransform>()->Stretch();
            auto* t = label->AddComponent<Text>();
            t->text = "GO <color=red>" + std::to_string(b) + "</color>";
            t->raycastTarget = false;
        }
    }
    w.Step(1.f / 60);
}

void BM_BuildDrawList(benchmark::State& state) {
    Screen::SetSize(1280, 720);
    World w;
    BuildHud(w, int(state.range(0)));
    size_t items = 0;
    for (auto _ : state) {
        auto list = BuildDrawList(w);
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_BuildDrawList)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same small HUD in a city of 5000 other entities: the UI does not scan the scene.
void BM_BuildDrawListInBusyScene(benchmark::State& state) {
    Screen::SetSize(1280, 720);
    World w;
    for (int i = 0; i < 5000; ++i) w.CreateEntity("Prop");
    BuildHud(w, 2);
    for (auto _ : state) benchmark::DoNotOptimize(BuildDrawList(w).size());
}
BENCHMARK(BM_BuildDrawListInBusyScene)->Unit(benchmark::kMicrosecond);

void BM_ButtonAt(benchmark::State& state) {
    Screen::SetSize(1280, 720);
    World w;
    BuildHud(w, int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ButtonAt(w, {700, 400}));
}
BENCHMARK(BM_ButtonAt)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_ParseRichText(benchmark::State& state) {
    const std::string text = "AD SHOWING IN <color=red>5</color> <b>now</b> <size=30>big</size>";
    for (auto _ : state) benchmark::DoNotOptimize(ParseRichText(text, TextStyle{}));
}
BENCHMARK(BM_ParseRichText);

}  // namespace
