// `cityrush --bench S` in a window: the frames capped at 60 a second, as a phone's display
// paces them, and what that costs the machine: the cores the game's threads keep busy and,
// apart, the GL driver's own threads (a software renderer shades on threads of its own).
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/Bench.h"
#include "app/GameApp.h"
#include "app/WindowRunner.h"
#include "core/MGameController.h"
#include "platform/threading/MainThread.h"
#include "render/GameWindow.h"
#include "traffic/MTSTrafficSpawner.h"

namespace cr {

namespace {

/// CPU seconds of every thread alive now, by thread id, with its name.
struct ThreadTime {
    std::string name;
    double seconds = 0;
};
std::map<int, ThreadTime> ThreadTimes() {
    std::map<int, ThreadTime> out;
    DIR* d = opendir("/proc/self/task");
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const int tid = std::atoi(e->d_name);
        if (tid <= 0) continue;
        const std::string dir = std::string("/proc/self/task/") + e->d_name;
        ThreadTime t;
        std::ifstream(dir + "/comm") >> t.name;
        // The first figure is the time run on a processor, nanoseconds.
        unsigned long long ns = 0;
        if (std::ifstream(dir + "/schedstat") >> ns) t.seconds = double(ns) / 1e9;
        out[tid] = t;
    }
    closedir(d);
    return out;
}

/// Threads the GL driver starts for itself (Mesa's software rasteriser and shader compiler,
/// its threaded dispatch, the hardware drivers' submit threads).
bool DriverThread(const std::string& name) {
    for (const char* prefix : {"llvmpipe", "lp:", "gallium", "glthread", "gl", "mesa", "disk_cache", "si_",
                               "radeon", "iris", "crocus", "zink", "nv", "gdrv", "vk"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

int RunWindowBench(GameApp& app, double seconds, int load) {
    if (!WindowAvailable()) return -1;
    GameWindow window;
    if (!window.Open(WindowOptionsFor(app))) return -1;
    World& w = app.world();
    const double period = 1.0 / 60;
    const float dt = float(period);
    auto next = std::chrono::steady_clock::now();
    // One frame at the cap: whatever is left of the 60th of a second is slept away, as
    // a phone's frame waits for its display (under a virtual X server nothing waits for us).
    auto frame = [&] {
        window.ProcessEvents(w);
        w.Step(dt);
        window.Draw(w);
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(period));
        const auto now = std::chrono::steady_clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;  // late: no burst of frames to catch up
    };
    BenchScene scene;
    if (int rc = PrepareBench(app, load, frame, scene)) return rc;
    Console& c = app.console();

    const int frames = static_cast<int>(seconds / period + 0.5);
    std::vector<double> work, mainCpu, collect, cars, calls, shadowCalls, triangles;
    const auto before = ThreadTimes();
    const double processBefore = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const uint64_t gathersBefore = window.stats().collectGathers;
    int held = 0;
    Stopwatch wall;
    for (int i = 0; i < frames; ++i) {
        if (CloseAnAd(w, c)) ++held;
        const double t0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        Stopwatch sw;
        window.ProcessEvents(w);
        w.Step(dt);
        window.Draw(w);
        work.push_back(sw.ElapsedMilliseconds());
        mainCpu.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0);
        collect.push_back(window.stats().collectMs);
        calls.push_back(window.stats().drawCalls);
        shadowCalls.push_back(window.stats().shadowDrawCalls);
        triangles.push_back(window.stats().mergedTriangles);
        if (scene.traffic) cars.push_back(CarsOnTheRoad(*scene.traffic));
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(period));
        const auto now = std::chrono::steady_clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;
    }
    const double wallSeconds = wall.ElapsedMilliseconds() / 1000;
    const double processSeconds = (CpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore) / 1000;
    double driverSeconds = 0;
    for (const auto& [tid, t] : ThreadTimes()) {
        if (!DriverThread(t.name)) continue;
        auto was = before.find(tid);
        driverSeconds += t.seconds - (was != before.end() ? was->second.seconds : 0);
    }
    const double gameSeconds = processSeconds - driverSeconds;
    char line[1280];
    std::snprintf(line, sizeof line,
                  "{\"window\":true,\"seconds\":%.1f,\"load\":%d,\"frames\":%d,\"fps\":%.1f,"
                  "\"frameWorkMedianMs\":%.3f,\"frameWorkP99Ms\":%.3f,\"cpuMainMedianMs\":%.3f,"
                  "\"coresGame\":%.3f,\"coresGlDriver\":%.3f,\"coresAll\":%.3f,\"cpuGameMsPerFrame\":%.3f,"
                  "\"collectMedianMs\":%.3f,\"collectP99Ms\":%.3f,\"collectGathers\":%llu,"
                  "\"drawCallsMedian\":%.0f,\"shadowDrawCallsMedian\":%.0f,\"mergedTrianglesMedian\":%.0f,"
                  "\"trafficTarget\":%d,\"trafficOnRoadMedian\":%.0f,\"adsClosed\":%d,\"peakRssMb\":%.1f}",
                  seconds, std::max(1, load), frames, frames / std::max(1e-9, wallSeconds), Percentile(work, 0.5),
                  Percentile(work, 0.99), Percentile(mainCpu, 0.5), gameSeconds / wallSeconds,
                  driverSeconds / wallSeconds, processSeconds / wallSeconds, gameSeconds * 1000 / std::max(1, frames),
                  Percentile(collect, 0.5), Percentile(collect, 0.99),
                  static_cast<unsigned long long>(window.stats().collectGathers - gathersBefore),
                  Percentile(calls, 0.5), Percentile(shadowCalls, 0.5), Percentile(triangles, 0.5), scene.target,
                  Percentile(cars, 0.5), held, PeakRssMb());
    c.Print(line);
    window.Close();
    return 0;
}

}  // namespace cr
