#include "app/Bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/GameApp.h"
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
    if (!w.LoadSceneNow(kOpenWorldScene)) return 2;
    // The load: the player drives, the traffic ring is full and a five-star chase runs.
    // Scaled by `load` where the pieces take a size.
    Console& c = app.console();
    c.RunNow("give car; enter");
    c.RunNow("cheat kills " + std::to_string(13 * std::max(1, load)));
    c.RunNow("axis Vertical 0.6; axis Horizontal 0.2");
    w.Step(app.frameDt());
    double firstFrameMs = sinceStart.ElapsedMilliseconds();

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
    std::snprintf(line, sizeof line,
                  "{\"seconds\":%.1f,\"load\":%d,\"frames\":%d,\"frameMedianMs\":%.3f,\"frameP99Ms\":%.3f,"
                  "\"firstFrameMs\":%.1f,\"peakRssMb\":%.1f,\"allocsPerFrame\":%.1f}",
                  seconds, load, frames, pct(0.5), pct(0.99), firstFrameMs, PeakRssMb(),
                  frames > warm ? static_cast<double>(allocs) / counted : -1.0);
    app.console().Print(line);
    return 0;
}

}  // namespace cr
