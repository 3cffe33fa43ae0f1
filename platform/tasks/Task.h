#pragma once
// Timed tasks: C++20 coroutines started by a component and stepped by the frame loop.
//
//   Task MPoliceController::PoliceCheck() {
//       co_await Seconds(5);
//       ...
//       StartTask("PoliceCheck", PoliceCheck());   // a fresh copy of itself
//   }
//
// A task waits with `co_await Seconds(t)` (game time), `RealSeconds(t)`, `NextFrame()`,
// `NextPhysicsStep()`, `Until(predicate)`, or another Task (which runs at once, as a child).
// Rules that keep coroutines safe here: take parameters by value, and put a lambda in a local
// before awaiting Until(lambda).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>
#include <string>
#include <utility>

namespace cr {

class Component;
class TaskScheduler;
struct TaskRecord;

class Task {
public:
    struct promise_type {
        TaskRecord* record = nullptr;          // the running task this frame belongs to
        std::coroutine_handle<> continuation;  // parent awaiting this child, if any
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Always suspend at the end: the scheduler's trampoline resumes the parent, so deep
        // chains of children never grow the stack.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a child task: start it at once; suspend only if it did not finish.
    bool await_ready();
    void await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        handle_.promise().continuation = parent;
    }
    void await_resume() noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class WaitKind : uint8_t { None, Frame, PhysicsStep, GameTime, RealTime, Until };

/// One running task: its root coroutine, the innermost suspended frame, and what it waits for.
struct TaskRecord {
    Component* owner = nullptr;
    std::string name;
    Task::Handle root;
    Task::Handle current;  // innermost suspended frame
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    uint64_t suspendedFrame = 0;
    std::function<bool()> until;
    bool running = false;
    bool dead = false;
    bool finished = false;
    std::vector<TaskRecord*>* ownerList = nullptr;  // the owner's task list
    size_t ownerIndex = 0;                          // position in it
};

namespace detail {
void Suspend(TaskRecord* r, WaitKind kind, double amount);
void SuspendUntil(TaskRecord* r, std::function<bool()> pred);
}  // namespace detail

struct SecondsAwaiter {
    double seconds;
    WaitKind kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) {
        if (TaskRecord* r = h.promise().record) {
            r->current = h;
            detail::Suspend(r, kind, seconds);
        }
    }
    void await_resume() const noexcept {}
};

/// Waits `t` seconds of game time (scaled; stops while paused). Resumes on a later frame.
inline SecondsAwaiter Seconds(double t) { return {t, WaitKind::GameTime}; }
/// Waits `t` seconds of real time, also while the game is paused.
inline SecondsAwaiter RealSeconds(double t) { return {t, WaitKind::RealTime}; }
/// Resumes on the next frame, after its Update.
inline SecondsAwaiter NextFrame() { return {0, WaitKind::Frame}; }
/// Resumes after the next physics step.
inline SecondsAwaiter NextPhysicsStep() { return {0, WaitKind::PhysicsStep}; }

struct UntilAwaiter {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) {
        if (TaskRecord* r = h.promise().record) {
            r->current = h;
            detail::SuspendUntil(r, std::move(pred));
        }
    }
    void await_resume() const noexcept {}
};
/// Resumes on the first frame on which `pred` holds (at once if it already does).
inline UntilAwaiter Until(std::function<bool()> pred) { return {std::move(pred)}; }

}  // namespace cr
