#include "app/Bench.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/GameApp.h"
#include "core/MGameController.h"
#include "platform/lanes/TrafficCarAI.h"
#include "police/PoliceState.h"
#include "traffic/MTSTrafficSpawner.h"
#include "traffic/TrafficState.h"
#include "platform/threading/MainThread.h"
#include "scenes/Scenes.h"

namespace cr {

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int CarsOnTheRoad(MTSTrafficSpawner& s) {
    const Vec3 centre = s.node().position();
    const float parkSqr = 1.2f * s.maxDistanceSQRMax.load();
    int n = 0;
    for (size_t i = 0; i < s.trafficCars.size(); ++i) {
        TrafficCarAI* v = s.trafficCars[i].load();
        if (!v || s.trafficCarsFarIndexes[i] || !v->aiEnabled()) continue;
        Node* node = s.trafficCarsTransform[i].get();
        if (node && (node->position() - centre).SqrLength() <= parkSqr) ++n;
    }
    return n;
}

bool CloseAnAd(World& w, Console& c) {
    if (w.clock().scale() != 0) return false;
    c.RunCaptured("ad finish");
    return true;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

int PrepareBench(GameApp& app, int load, const std::function<void()>& frame, BenchScene& out) {
    Stopwatch sinceStart;  // process start is close enough: the app was just made
    World& w = app.world();
    if (!w.LoadSceneNow(kOpenWorldScene)) return 2;
    // The load: the player drives, the traffic ring is full and a five-star chase runs.
    // Scaled by `load` where the pieces take a size.
    load = std::max(1, load);
    MGameController* gc = MGameController::Instance;
    MTSTrafficSpawner* traffic = gc ? gc->trafficSpawner.get() : nullptr;
    out.traffic = traffic;
    if (traffic) {
        traffic->totalAmountOfCars *= load;
        traffic->Amount(traffic->Amount() * load);
        out.target = traffic->Amount();
    }
    Console& c = app.console();
    c.RunNow("give car; enter");
    frame();
    out.firstFrameMs = sinceStart.ElapsedMilliseconds();

    // The fill: the player stands still until the ring holds the whole target (or stops
    // growing). The start-up scatters the pool over the whole city; the far check parks what
    // lies outside the ring and the respawn puts the cars back inside it, one at a time.
    const double dt = app.frameDt();
    if (traffic) {
        int best = 0;
        double bestAt = 0;
        const double limit = 30.0 + 0.5 * out.target;  // a car every half second at worst
        while (out.fillSeconds < limit) {
            CloseAnAd(w, c);
            frame();
            out.fillSeconds += dt;
            out.onRoad = CarsOnTheRoad(*traffic);
            if (out.onRoad >= out.target) break;
            if (out.onRoad > best) {
                best = out.onRoad;
                bestAt = out.fillSeconds;
            } else if (out.fillSeconds - bestAt > 20) {
                break;  // twenty seconds without a car more: this is all the ring takes
            }
        }
        if (out.onRoad * 10 < out.target * 9) {
            std::printf("error: bench: the traffic ring filled to %d of %d cars in %.0f s of game time "
                        "(less than 90%%): this load is not measured\n",
                        out.onRoad, out.target, out.fillSeconds);
            std::fflush(stdout);
            return 1;
        }
    }
    // The chase starts once the ring is full: a player standing still that long is busted.
    c.RunNow("cheat kills " + std::to_string(13 * load));
    c.RunNow("axis Vertical 0.6; axis Horizontal 0.2");
    return 0;
}

int RunBench(GameApp& app, double seconds, int load) {
    World& w = app.world();
    // As every headless run: the traffic worker takes its pass after each frame, so a frame's
    // time below is all the game's work for it, the worker's included, as on a single core.
    w.workerPace().SetStepped(true);
    const float dt = app.frameDt();
    BenchScene scene;
    if (int rc = PrepareBench(app, load, [&] { w.Step(dt); }, scene)) return rc;
    MTSTrafficSpawner* traffic = scene.traffic;
    Console& c = app.console();
    load = std::max(1, load);
    const int frames = static_cast<int>(seconds / dt + 0.5);
    const int warm = static_cast<int>(10.0 / dt);
    std::vector<double> ms, cpu, mainCpu;
    std::vector<double> cars;
    ms.reserve(frames);
    cpu.reserve(frames);
    mainCpu.reserve(frames);
    cars.reserve(frames);
    long long allocAtWarm = 0;
    int stoodStill = 0, adsClosed = 0;
    for (int i = 0; i < frames; ++i) {
        if (i == warm) allocAtWarm = HeapAllocations();
        if (CloseAnAd(w, c)) ++adsClosed;
        const double p0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID), t0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        Stopwatch sw;
        w.Step(dt);
        const double wall = sw.ElapsedMilliseconds();
        const double all = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0, own = CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
        if (w.clock().scale() == 0) {
            ++stoodStill;  // the frame an ad came up in: no play to measure
            continue;
        }
        ms.push_back(wall);
        cpu.push_back(all);
        mainCpu.push_back(own);
        if (traffic) cars.push_back(CarsOnTheRoad(*traffic));
    }
    if (stoodStill * 100 > frames) {
        // Busted, dead or held by an ad: those frames are not the game's full work.
        std::printf("error: bench: the game stood still for %d of %d frames (%s): not measured\n", stoodStill,
                    frames, c.RunCaptured("state ads").c_str());
        std::fflush(stdout);
        return 1;
    }
    long long allocs = HeapAllocations() - allocAtWarm;
    int counted = std::max(1, frames - warm);
    char line[1024];
    PoliceStateInfo police = PoliceState();
    std::snprintf(line, sizeof line,
                  "{\"seconds\":%.1f,\"load\":%d,\"frames\":%d,\"frameMedianMs\":%.3f,\"frameP99Ms\":%.3f,"
                  "\"cpuAllThreadsMedianMs\":%.3f,\"cpuAllThreadsP99Ms\":%.3f,"
                  "\"cpuMainMedianMs\":%.3f,\"cpuMainP99Ms\":%.3f,"
                  "\"firstFrameMs\":%.1f,\"peakRssMb\":%.1f,\"allocsPerFrame\":%.1f,"
                  "\"trafficTarget\":%d,\"trafficOnRoad\":%d,\"trafficOnRoadMedian\":%.0f,\"trafficOnRoadMin\":%.0f,"
                  "\"fillSeconds\":%.1f,\"adsClosed\":%d,\"framesHeld\":%d,\"policeCars\":%d,\"playerMode\":\"%s\"}",
                  seconds, load, frames, Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(cpu, 0.5),
                  Percentile(cpu, 0.99), Percentile(mainCpu, 0.5), Percentile(mainCpu, 0.99), scene.firstFrameMs,
                  PeakRssMb(), frames > warm ? static_cast<double>(allocs) / counted : -1.0, scene.target,
                  scene.onRoad, Percentile(cars, 0.5), Percentile(cars, 0.0), scene.fillSeconds, adsClosed, stoodStill, police.cars,
                  MGameController::Instance && MGameController::Instance->isPlayerInCar ? "car" : "foot");
    app.console().Print(line);
    return 0;
}

}  // namespace cr
