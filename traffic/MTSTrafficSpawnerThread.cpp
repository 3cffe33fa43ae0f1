// The spawner's worker thread: its loop and clock, its fixed steps of the vehicles' steering,
// and the bookkeeping that keeps it from reading anything the main thread destroys.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>

#include "platform/lanes/TrafficCarAI.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"
#include "platform/time/Time.h"
#include "traffic/MTSTrafficSpawner.h"

namespace cr {

void MTSTrafficSpawner::InitializeMultithreading() {
    fixedTimeStep = std::llround(double(Clock::kFixedDeltaTime) * Stopwatch::kTicksPerSecond);
    maxTimeStep = std::llround(double(Clock::kMaximumDeltaTime) * Stopwatch::kTicksPerSecond);
    if (disableMultiThreading || ProcessorCount() < 2) {
        threadsCount = 0;
        return;
    }
    threadsCount = 1;
    workerWanted_ = true;
    StartWorker();
}

void MTSTrafficSpawner::MainLoop(WorkerPace::Seat* seat, int64_t joined) {
    // The worker keeps the world's worker time: the wall clock in a window, the frame loop's
    // own time in a headless run (see WorkerPace). Stepped, it makes its first pass after the
    // frame that started it, like every later one: never beside the main thread's work.
    WorkerPace& pace = _mainThread->workerPace();
    const bool stepped = seat != nullptr;
    Stopwatch watch;
    int64_t now = stepped ? pace.PassDone(seat, joined, close) : watch.ElapsedTicks();
    _startTime = now;
    int64_t previous = _startTime;
    int64_t accumulator = 0;
    while (!close.load()) {
        const int64_t elapsed = std::min(now - previous, maxTimeStep);
        if (_Initialized.load()) {
            // Time waited before the pool existed is not owed to the vehicles.
            accumulator += elapsed;
            if (close.load()) break;
            try {
                ThreadUpdate(now);
                while (accumulator >= fixedTimeStep && !close.load()) {
                    ThreadFixedStep();
                    accumulator -= fixedTimeStep;
                }
            } catch (const std::exception& e) {
                Debug::LogError(std::string("traffic: ") + e.what() + "\n" +
                                "  in the traffic worker of " + entity().name);
            } catch (...) {
                Debug::LogError("traffic: unknown error\n  in the traffic worker of " + entity().name);
            }
        }
        previous = now;
        workerPasses_.fetch_add(1, std::memory_order_relaxed);
        if (stepped) {
            now = pace.PassDone(seat, now, close);
        } else {
            // Nothing is due before the next fixed step: sleep till then instead of spinning
            // (a spinning worker keeps a phone's core busy, hot and draining, for nothing).
            // The lane scan and the respawn run with each pass, at the physics rate.
            const int64_t due = std::clamp<int64_t>(fixedTimeStep - accumulator, Stopwatch::kTicksPerSecond / 1000,
                                                    std::max<int64_t>(fixedTimeStep, Stopwatch::kTicksPerSecond / 1000));
            std::unique_lock<std::mutex> lk(sleepLock_);
            sleep_.wait_for(lk, std::chrono::microseconds(due * 1000000 / Stopwatch::kTicksPerSecond),
                            [this] { return close.load(); });
            lk.unlock();
            now = watch.ElapsedTicks();
        }
    }
    if (seat) pace.Leave(seat);
}

void MTSTrafficSpawner::ThreadUpdate(int64_t ticks) {
    CheckNearLanes();
    const double t = double(ticks) / double(Stopwatch::kTicksPerSecond);
    if (t - nextActionTimeDouble > double(refreshTimeShared_.load(std::memory_order_relaxed))) {
        nextActionTimeDouble = t;
        AddCar();
    }
}

void MTSTrafficSpawner::ThreadFixedStep() {
    // Only the cars on the road: a parked car is switched off before it is flagged far, and a
    // respawned one is flagged back in the same main-thread call that switches it on.
    if (onRoadVersion_.load(std::memory_order_acquire) != onRoadWorkerVersion_) {
        std::lock_guard lock(onRoadLock_);
        onRoadWorker_.assign(onRoad_.begin(), onRoad_.end());
        onRoadWorkerVersion_ = onRoadVersion_.load(std::memory_order_relaxed);
    }
    for (const uint32_t i : onRoadWorker_) {
        if (i >= trafficCars.size()) continue;
        TrafficCarAI* v = trafficCars[i].load(std::memory_order_acquire);
        if (v && v->initialized() && v->aiEnabled()) v->FixedStep();
    }
}

// ------------------------------------------------------------------ starting and stopping

void MTSTrafficSpawner::StartWorker() {
    close = false;
    WorkerPace& pace = _mainThread->workerPace();
    WorkerPace::Seat* seat = pace.stepped() ? pace.Join() : nullptr;
    const int64_t joined = pace.Now();
    threads.emplace_back([this, seat, joined] { MainLoop(seat, joined); });
    workerRunning_ = true;
}

void MTSTrafficSpawner::StopWorker() {
    if (!workerRunning_) return;
    close = true;
    {
        std::lock_guard<std::mutex> lk(sleepLock_);  // not between its look at `close` and its sleep
    }
    sleep_.notify_all();
    if (inFinishingStep_) {
        // Called from inside the worker's own send (it waits for us): it ends by itself once
        // the send returns, touching nothing but its counters, and is joined next frame.
        joinPending_ = true;
        return;
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
    threads.clear();
    workerRunning_ = false;
    joinPending_ = false;
}

void MTSTrafficSpawner::ServiceWorker() {
    if (joinPending_) StopWorker();
    if (threadsCount == 1 && workerWanted_ && !workerRunning_ && isActiveAndEnabled()) StartWorker();
}

void MTSTrafficSpawner::ForgetVehicle(Entity& vehicle, int slot) {
    for (MTSTrafficSpawner* s : Registry()) {
        if (slot < 0 || size_t(slot) >= s->trafficCarsTransform.size()) continue;
        if (s->trafficCarsTransform[size_t(slot)].entity() != &vehicle) continue;
        s->StopWorker();
        s->trafficCars[size_t(slot)] = nullptr;
    }
}

void MTSTrafficSpawner::ForgetVolumes(Entity& volumeEntity) {
    for (MTSTrafficSpawner* s : Registry())
        for (size_t i = 0; i < s->volumes_.size(); ++i) {
            if (s->volumeEntities_[i] != &volumeEntity || !s->volumes_[i]) continue;
            s->StopWorker();
            s->volumes_[i] = nullptr;
        }
}

}  // namespace cr
