#include "app/Bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/GameApp.h"
#include "core/MGameController.h"
#include "police/PoliceState.h"
#include "traffic/MTSTrafficSpawner.h"
#include "traffic/TrafficState.h"
#include "platform/threading/MainThread.h"
#include "scenes/Scenes.h"

namespace cr {

namespace {
double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}
}  // namespace

int RunBench(GameApp& app, double seconds, int load) {
    Stopwatch sinceStart;  // process start is close enough: the app was just made
    World& w = app.world();
    // As every headless run: the traffic worker takes its pass after each frame, so a frame's
    // time below is all the game's work for it, the worker's included, as on a single core.
    w.workerPace().SetStepped(true);
    if (!w.LoadSceneNow(kOpenWorldScene)) return 2;
    // The load: the player drives, the traffic ring is full and a five-star chase runs.
    // Scaled by `load` where the pieces take a size.
    load = std::max(1, load);
    MGameController* gc = MGameController::Instance;
    if (gc && gc->trafficSpawner) {
        gc->trafficSpawner->totalAmountOfCars *= load;
        gc->trafficSpawner->Amount(gc->trafficSpawner->Amount() * load);
    }
    Console& c = app.console();
    c.RunNow("give car; enter");
    c.RunNow("cheat kills " + std::to_string(13 * load));
    w.Step(app.frameDt());
    double firstFrameMs = sinceStart.ElapsedMilliseconds();

    // Let the ring fill: frame by frame until the road is nearly full (or two minutes of game
    // time: a ring ten times the size fills at the respawn rate, a car or two a second).
    for (int i = 0; i < static_cast<int>(120 / app.frameDt()); ++i) {
        TrafficStateInfo t = TrafficState();
        if (!t.present || t.onRoad >= t.amount * 9 / 10) break;
        w.Step(app.frameDt());
    }
    c.RunNow("axis Vertical 0.6; axis Horizontal 0.2");
    TrafficStateInfo before = TrafficState();
    const float dt = app.frameDt();
    const int frames = static_cast<int>(seconds / dt + 0.5);
    const int warm = static_cast<int>(10.0 / dt);
    std::vector<double> ms;
    ms.reserve(frames);
    long long allocAtWarm = 0;
    for (int i = 0; i < frames; ++i) {
        if (i == warm) allocAtWarm = HeapAllocations();
        Stopwatch sw;
        w.Step(dt);
        ms.push_back(sw.ElapsedMilliseconds());
    }
    long long allocs = HeapAllocations() - allocAtWarm;
    int counted = std::max(1, frames - warm);
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) { return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(p * sorted.size()))]; };
    char line[512];
    PoliceStateInfo police = PoliceState();
    std::snprintf(line, sizeof line,
                  "{\"seconds\":%.1f,\"load\":%d,\"frames\":%d,\"frameMedianMs\":%.3f,\"frameP99Ms\":%.3f,"
                  "\"firstFrameMs\":%.1f,\"peakRssMb\":%.1f,\"allocsPerFrame\":%.1f,"
                  "\"trafficOnRoad\":%d,\"policeCars\":%d,\"playerMode\":\"%s\"}",
                  seconds, load, frames, pct(0.5), pct(0.99), firstFrameMs, PeakRssMb(),
                  frames > warm ? static_cast<double>(allocs) / counted : -1.0, before.onRoad, police.cars,
                  MGameController::Instance && MGameController::Instance->isPlayerInCar ? "car" : "foot");
    app.console().Print(line);
    return 0;
}

}  // namespace cr
