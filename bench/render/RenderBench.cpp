// A frame of an open-world-sized scene at 1280x720: ~600 building boxes, 50 cars of five
// parts (body and four wheels) driving, 30 people (capsules), the ground, and a HUD. Each
// iteration is one whole frame: events, world step, draw and present. Runs on a private Xvfb
// (software OpenGL), or on the display in $DISPLAY when CITYRUSH_BENCH_DISPLAY=1.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "XDisplay.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/GameWindow.h"

#if CR_BENCH_WITH_PHYSICS
#include "platform/physics/Colliders.h"
#endif

namespace cr {
namespace {

class CarMover : public Component {
public:
    float speed = 8, lane = 0;
    void Update() override {
        Vec3 p = node().position();
        p.z += speed * Time::deltaTime();
        if (p.z > 300) p.z -= 600;
        if (p.z < -300) p.z += 600;
        node().SetPosition(p);
        for (size_t i = 1; i < node().childCount(); ++i)
            node().GetChild(i)->Rotate({speed * 20 * Time::deltaTime(), 0, 0});
    }
};

// view 0: down the avenue at street level; 1: over the whole city, nearly everything in view.
// With `colliders`, buildings are static box colliders (no mesh), as the city builder makes
// them, and the people are capsule colliders.
void BuildCity(World& world, int view, bool colliders) {
    Entity* cam = world.CreateEntity("Camera");
    cam->node().SetPosition(view == 0 ? Vec3{0, 9, -40} : Vec3{0, 180, -330});
    cam->node().SetRotation(Quat::Euler(view == 0 ? 12.f : 32.f, 0, 0));
    cam->AddComponent<Camera>();
    Entity* ground = world.CreateEntity("Ground");
    ground->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{1200, 1, 1200}, Color{0.35f, 0.37f, 0.35f, 1});
    // 600 buildings on blocks beside a grid of streets.
    int n = 0;
    for (int bx = -12; bx < 12 && n < 600; ++bx)
        for (int bz = -13; bz < 13 && n < 600; ++bz) {
            if (bx == 0 || bx == -1) continue;  // the avenue the camera looks along
            Entity* b = world.CreateEntity("Building");
            float h = 8.f + float((bx * 7 + bz * 13) & 31);
            b->node().SetPosition({bx * 22.f + 11, h * 0.5f, bz * 22.f + 11});
            float shade = 0.55f + 0.05f * float((bx + bz) & 7);
#if CR_BENCH_WITH_PHYSICS
            if (colliders) {
                b->AddComponent<BoxCollider>()->SetSize({16, h, 16});
                ++n;
                continue;
            }
#endif
            b->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{16, h, 16},
                                          Color{shade, shade * 0.95f, shade * 0.85f, 1});
            ++n;
        }
    for (int i = 0; i < 50; ++i) {
        Entity* car = world.CreateEntity("Car");
        float lane = (i % 4 - 1.5f) * 3.f;
        car->node().SetPosition({lane, 0.6f, -280.f + 12.f * i});
        if (lane < 0) car->node().SetRotation(Quat::Euler(0, 180, 0));
        car->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{1.8f, 1.1f, 4.2f},
                                        Color{0.2f + 0.015f * i, 0.3f, 0.8f - 0.01f * i, 1});
        for (int w = 0; w < 4; ++w) {
            Entity* wheel = world.CreateEntity("Wheel", &car->node());
            wheel->node().SetLocalPosition({w % 2 ? 0.9f : -0.9f, -0.25f, w < 2 ? 1.3f : -1.3f});
            wheel->AddComponent<MeshRenderer>(MeshKind::Wheel, Vec3{0.3f, 0.7f, 0.7f},
                                              Color{0.15f, 0.15f, 0.15f, 1});
        }
        auto* mover = car->AddComponent<CarMover>();
        mover->speed = lane < 0 ? -8.f : 8.f;
    }
    for (int i = 0; i < 30; ++i) {
        Entity* p = world.CreateEntity("Pedestrain");
        p->node().SetPosition({i % 2 ? 7.f : -7.f, 0.9f, -150.f + 10.f * i});
        p->tag = "Pedestrain";
#if CR_BENCH_WITH_PHYSICS
        if (colliders) {
            auto* c = p->AddComponent<CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(1.8f);
            continue;
        }
#endif
        p->AddComponent<MeshRenderer>(MeshKind::Capsule, Vec3{0.6f, 1.8f, 0.6f}, Color{0.9f, 0.6f, 0.4f, 1});
    }
    Entity* canvas = world.CreateEntity("Canvas");
    canvas->AddComponent<ui::Canvas>();
    for (int i = 0; i < 8; ++i) {
        Entity* b = world.CreateEntity("Button", &canvas->node());
        auto* rt = b->AddComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};
        rt->anchoredPosition = {-20.f - 110.f * (i % 4), 20.f + 110.f * (i / 4)};
        rt->sizeDelta = {100, 100};
        b->AddComponent<ui::Image>()->color = {1, 1, 1, 0.5f};
        Entity* t = world.CreateEntity("Label", &b->node());
        t->AddComponent<ui::RectTransform>()->Stretch();
        t->AddComponent<ui::Text>()->text = "Fire";
    }
}

void BM_OpenWorldFrame(benchmark::State& state) {
    test::XDisplay display;
    const char* own = std::getenv("CITYRUSH_BENCH_DISPLAY");
    if (!(own && std::string(own) == "1")) {
        std::string why = display.Start();
        if (!why.empty()) {
            state.SkipWithError(("no X server: " + why).c_str());
            return;
        }
    }
    World world;
    BuildCity(world, int(state.range(0)), state.range(2) != 0);
    GameWindow window;
    WindowOptions o;
    o.vsync = false;
    o.hidden = state.range(1) != 0;
    if (!window.Open(o)) {
        state.SkipWithError("no window");
        return;
    }
    for (int i = 0; i < 30; ++i) {  // warm up: shaders, buffers
        window.ProcessEvents(world);
        world.Step(1.f / 60);
        window.Draw(world);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        window.ProcessEvents(world);
        world.Step(1.f / 60);
        window.Draw(world);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (const char* shot = std::getenv("CITYRUSH_BENCH_SHOT"))
        window.SaveScreenshot(std::string(shot) + std::to_string(state.range(0)) + ".png");
    std::sort(ms.begin(), ms.end());
    double median = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["median_fps"] = median > 0 ? 1000.0 / median : 0;
    state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
    state.counters["shapes"] = window.stats().shapes;
    state.counters["draw_calls"] = window.stats().drawCalls;
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    state.counters["cores"] = CPU_COUNT(&set);  // the ones we may run on (taskset)
    window.Close();
}
// Args: view (0 street, 1 overview), hidden (1 = offscreen, no presenting to the X server),
// colliders (1 = buildings and people are colliders without meshes).
BENCHMARK(BM_OpenWorldFrame)
    ->ArgNames({"view", "hidden", "colliders"})
    ->Args({0, 0, 0})->Args({1, 0, 0})->Args({1, 1, 0})
#if CR_BENCH_WITH_PHYSICS
    ->Args({0, 0, 1})->Args({1, 0, 1})
#endif
    ->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

}  // namespace
}  // namespace cr
