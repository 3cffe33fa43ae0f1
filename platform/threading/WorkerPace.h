#pragma once
// The clock a worker thread keeps time by.
//
// Free-running (a game in a window) it is the worker's own wall clock. Stepped (a headless run,
// which plays its frames as fast as the machine goes) it is the frame loop's real time: it moves
// only when the main thread ends a frame, and the main thread then waits until every worker has
// made its pass up to that time, running the workers' blocking sends meanwhile. The workers
// take their passes one after another, in the order they joined, as they share the lanes. So
// the traffic keeps the game's pace on a fast machine and on a slow one (a sanitizer build, a
// loaded CI box), and a seeded script plays the same streets every run.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

namespace cr {

class WorkerPace {
public:
    /// One worker's place at the pace. Made by Join, given back by Leave.
    struct Seat {
        uint64_t id = 0;
        int64_t reached = -1;  // the time the worker's last pass ended at
    };

    bool stepped() const { return stepped_.load(std::memory_order_acquire); }
    /// Main thread, with no worker running: stepped or free-running from now on.
    void SetStepped(bool on) { stepped_.store(on, std::memory_order_release); }
    /// The stepped time, in 100-ns ticks.
    int64_t Now() const { return target_.load(std::memory_order_acquire); }

    // --- the worker's side ---
    /// Main thread, before the worker starts: it is counted from the next Advance on, and its
    /// first pass waits for that step (PassDone with the time of the join).
    Seat* Join();
    void Leave(Seat* seat);
    /// The pass that ran up to `ticks` is over: waits until the main thread steps past it, or
    /// `cancel` turns true. Returns the new time.
    int64_t PassDone(Seat* seat, int64_t ticks, const std::atomic<bool>& cancel);

    // --- the main thread's side ---
    /// Steps the time to `ticks` and waits until every seated worker got there, calling
    /// `service` (the world's dispatch) whenever it may have work from them.
    void Advance(int64_t ticks, const std::function<void()>& service);
    /// Something was posted for the main thread (or a worker should look at its flags again).
    void Wake();

private:
    std::atomic<bool> stepped_{false};
    std::atomic<int64_t> target_{0};
    std::mutex m_;
    std::condition_variable workers_, main_;
    std::list<Seat> seats_;
    uint64_t nextId_ = 1;
    uint64_t turn_ = 0;  // the seat whose pass it is
    bool woken_ = false;
};

}  // namespace cr
