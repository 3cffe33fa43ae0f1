#pragma once
// Steps the timed tasks of one world. Each suspended task sits in exactly one wait list; a task
// stopped while suspended is destroyed at once and its record freed when its list reaches it.
#include <memory>
#include <queue>
#include <vector>

#include "platform/tasks/Task.h"

namespace cr {

class Clock;

class TaskScheduler {
public:
    explicit TaskScheduler(const Clock& clock) : clock_(clock) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    /// Runs the task at once until its first wait. Returns its record, or null when it ran to
    /// the end already. The owner keeps the record in its task list.
    TaskRecord* Start(Component* owner, std::string name, Task task,
                      std::vector<TaskRecord*>& ownerList);
    /// Ends a task: destroyed now, or right after it suspends when it is running.
    void Stop(TaskRecord* r);

    /// Resumes tasks waiting for a physics step (called after each fixed step).
    void RunPhysicsWaiters();
    /// Resumes tasks whose frame, time or condition wait is over (called after Update).
    void RunDue();

    size_t Count() const { return live_; }

    // Called by the awaiters.
    void Suspend(TaskRecord* r, WaitKind kind, double amount);
    void SuspendUntil(TaskRecord* r, std::function<bool()> pred);

private:
    struct Timed {
        double at;
        uint64_t seq;
        TaskRecord* r;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    using TimeHeap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    bool Resume(TaskRecord* r);  // false when the task ended and its record is gone
    void Release(TaskRecord* r);  // detach from owner, destroy frames, free
    void RunTimed(TimeHeap& heap, double now);

    const Clock& clock_;
    std::vector<TaskRecord*> frame_, physics_, until_, scratch_;
    TimeHeap game_, real_;
    std::vector<Timed> deferred_;
    uint64_t seq_ = 0;
    size_t live_ = 0;
};

}  // namespace cr
