#include "platform/tasks/TaskScheduler.h"

#include <cstdio>
#include <exception>

#include "platform/log/Debug.h"
#include "platform/time/Time.h"

namespace cr {
namespace {
// The record of the task whose coroutine is executing right now (children inherit it).
thread_local TaskRecord* gRunning = nullptr;
thread_local TaskScheduler* gScheduler = nullptr;

struct RunningScope {
    TaskRecord* prevR;
    TaskScheduler* prevS;
    RunningScope(TaskRecord* r, TaskScheduler* s) : prevR(gRunning), prevS(gScheduler) {
        gRunning = r;
        gScheduler = s;
    }
    ~RunningScope() {
        gRunning = prevR;
        gScheduler = prevS;
    }
};
}  // namespace

void Task::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("tasks: a task threw: ") + e.what());
    } catch (...) {
        Debug::LogError("tasks: a task threw");
    }
}

bool Task::await_ready() {
    if (!handle_) return true;
    handle_.promise().record = gRunning;
    handle_.resume();
    return handle_.done();
}

namespace detail {
void Suspend(TaskRecord* r, WaitKind kind, double amount) {
    if (r && gScheduler) gScheduler->Suspend(r, kind, amount);
}
void SuspendUntil(TaskRecord* r, std::function<bool()> pred) {
    if (r && gScheduler) gScheduler->SuspendUntil(r, std::move(pred));
}
}  // namespace detail

TaskScheduler::~TaskScheduler() {
    // Records still waiting are freed with their lists; their frames went with their owners.
    auto drop = [](TaskRecord* r) {
        if (!r->dead && r->root) r->root.destroy();
        delete r;
    };
    for (auto* r : frame_) drop(r);
    for (auto* r : physics_) drop(r);
    for (auto* r : until_) drop(r);
    for (auto* heap : {&game_, &real_})
        while (!heap->empty()) {
            drop(heap->top().r);
            heap->pop();
        }
}

TaskRecord* TaskScheduler::Start(Component* owner, std::string name, Task task,
                                 std::vector<TaskRecord*>& ownerList) {
    if (!task.valid()) return nullptr;
    auto* r = new TaskRecord;
    r->owner = owner;
    r->name = std::move(name);
    r->root = task.release();
    r->root.promise().record = r;
    r->current = r->root;
    r->ownerList = &ownerList;
    r->ownerIndex = ownerList.size();
    ownerList.push_back(r);
    ++live_;
    return Resume(r) ? r : nullptr;
}

void TaskScheduler::Suspend(TaskRecord* r, WaitKind kind, double amount) {
    if (r->dead) return;
    r->wait = kind;
    r->suspendedFrame = clock_.frameCount();
    switch (kind) {
        case WaitKind::Frame: frame_.push_back(r); break;
        case WaitKind::PhysicsStep: physics_.push_back(r); break;
        case WaitKind::GameTime:
            r->wakeAt = clock_.time() + amount;
            game_.push({r->wakeAt, seq_++, r});
            break;
        case WaitKind::RealTime:
            r->wakeAt = clock_.realtimeSinceStartup() + amount;
            real_.push({r->wakeAt, seq_++, r});
            break;
        default: break;
    }
}

void TaskScheduler::SuspendUntil(TaskRecord* r, std::function<bool()> pred) {
    if (r->dead) return;
    r->wait = WaitKind::Until;
    r->suspendedFrame = clock_.frameCount();
    r->until = std::move(pred);
    until_.push_back(r);
}

bool TaskScheduler::Resume(TaskRecord* r) {
    RunningScope scope(r, this);
    r->running = true;
    r->wait = WaitKind::None;
    r->until = nullptr;
    auto h = r->current;
    h.resume();
    // Trampoline: a finished child hands control back to its parent here, not by a nested
    // resume inside the child, so the stack stays flat however deep the chain.
    while (!r->dead && h.done()) {
        auto cont = h.promise().continuation;
        if (!cont) {
            r->finished = true;
            break;
        }
        r->current = Task::Handle::from_address(cont.address());
        h = r->current;
        h.resume();
    }
    r->running = false;
    if (r->dead || r->finished) {
        Release(r);
        return false;
    }
    return true;
}

namespace {

// Destroys a task's coroutine frames and takes it off its owner's list (swap with the last, so
// removal is O(1) and the moved record learns its new index). The record itself stays.
void DropFrames(TaskRecord* r) {
    if (r->root) r->root.destroy();
    r->root = {};
    if (r->ownerList) {
        auto& list = *r->ownerList;
        list[r->ownerIndex] = list.back();
        list[r->ownerIndex]->ownerIndex = r->ownerIndex;
        list.pop_back();
        r->ownerList = nullptr;
    }
}

}  // namespace

void TaskScheduler::Stop(TaskRecord* r) {
    if (r->dead) return;
    r->dead = true;
    if (r->running) return;  // released by Resume once the coroutine suspends
    // Suspended: destroy the frames now; the wait list frees the record later.
    DropFrames(r);
    r->owner = nullptr;
    --live_;
}

void TaskScheduler::Release(TaskRecord* r) {
    DropFrames(r);
    --live_;
    // A running task is in no wait list (it was resumed out of one), so it can go now.
    delete r;
}

void TaskScheduler::RunPhysicsWaiters() {
    if (physics_.empty()) return;
    scratch_.swap(physics_);
    for (auto* r : scratch_) {
        if (r->dead) delete r;
        else Resume(r);
    }
    scratch_.clear();
}

void TaskScheduler::RunTimed(TimeHeap& heap, double now) {
    uint64_t frame = clock_.frameCount();
    while (!heap.empty() && heap.top().at <= now) {
        Timed t = heap.top();
        heap.pop();
        if (t.r->dead) delete t.r;
        else if (t.r->suspendedFrame >= frame) deferred_.push_back(t);
        else Resume(t.r);
    }
    for (auto& t : deferred_) heap.push(t);
    deferred_.clear();
}

void TaskScheduler::RunDue() {
    uint64_t frame = clock_.frameCount();
    if (!frame_.empty()) {
        scratch_.swap(frame_);
        for (auto* r : scratch_) {
            if (r->dead) delete r;
            else if (r->suspendedFrame < frame) Resume(r);
            else frame_.push_back(r);
        }
        scratch_.clear();
    }
    RunTimed(game_, clock_.time());
    RunTimed(real_, clock_.realtimeSinceStartup());
    if (!until_.empty()) {
        std::vector<TaskRecord*> list;
        list.swap(until_);
        for (auto* r : list) {
            if (r->dead) delete r;
            else if (r->suspendedFrame < frame && r->until && r->until()) Resume(r);
            else if (r->dead) delete r;  // the predicate stopped its own task
            else until_.push_back(r);
        }
    }
}

}  // namespace cr
