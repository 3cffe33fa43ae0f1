#include "platform/threading/WorkerPace.h"

#include <chrono>

namespace cr {

WorkerPace::Seat* WorkerPace::Join() {
    std::lock_guard lock(m_);
    seats_.emplace_back();
    seats_.back().id = nextId_++;
    seats_.back().reached = target_.load(std::memory_order_acquire);
    return &seats_.back();
}

void WorkerPace::Leave(Seat* seat) {
    {
        std::lock_guard lock(m_);
        seats_.remove_if([seat](const Seat& s) { return &s == seat; });
    }
    main_.notify_all();
}

int64_t WorkerPace::PassDone(Seat* seat, int64_t ticks, const std::atomic<bool>& cancel) {
    std::unique_lock lock(m_);
    seat->reached = ticks;
    main_.notify_all();
    // The wait wakes now and then to look at `cancel`: whoever stops the worker sets it
    // without knowing of this clock.
    while ((target_.load(std::memory_order_acquire) <= ticks || turn_ != seat->id) && !cancel.load())
        workers_.wait_for(lock, std::chrono::milliseconds(2));
    return target_.load(std::memory_order_acquire);
}

void WorkerPace::Advance(int64_t ticks, const std::function<void()>& service) {
    std::unique_lock lock(m_);
    target_.store(ticks, std::memory_order_release);
    // Whose pass is next: the first seat (in joining order) not there yet; 0 when all are.
    auto next = [&]() -> uint64_t {
        for (const Seat& s : seats_)
            if (s.reached < ticks) return s.id;
        return 0;
    };
    for (uint64_t id = next(); id != 0; id = next()) {
        turn_ = id;
        workers_.notify_all();
        while (next() == id) {
            if (!woken_) main_.wait_for(lock, std::chrono::milliseconds(1));
            woken_ = false;
            lock.unlock();
            service();  // the worker may be waiting in a send
            lock.lock();
        }
    }
    turn_ = 0;
}

void WorkerPace::Wake() {
    {
        std::lock_guard lock(m_);
        woken_ = true;
    }
    main_.notify_all();
}

}  // namespace cr
