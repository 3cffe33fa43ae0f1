#include "platform/audio/ClipLibrary.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/Sounds.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"

namespace cr {

struct ClipRequest::State {
    std::string name;
    uint64_t requestFrame = 0;
    const World* world = nullptr;  // whose frames count; null = none was running
    mutable std::mutex mutex;
    bool ready = false;
    ClipPtr clip;
};

namespace {

// Made clips, shared by the main thread and the worker.
class Cache {
public:
    ClipPtr Find(std::string_view name) {
        std::lock_guard lock(mutex_);
        auto it = clips_.find(name);
        return it == clips_.end() ? nullptr : it->second;
    }
    ClipPtr Insert(ClipPtr clip) {
        std::lock_guard lock(mutex_);
        auto [it, added] = clips_.emplace(clip->name(), clip);
        return it->second;  // the first made wins, so every caller shares one clip
    }

private:
    std::mutex mutex_;
    std::map<std::string, ClipPtr, std::less<>> clips_;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

ClipPtr MakeOrFind(std::string_view name) {
    if (ClipPtr c = TheCache().Find(name)) return c;
    ClipPtr made = sounds::Make(name);
    return made ? TheCache().Insert(std::move(made)) : nullptr;
}

// One background thread that makes clips in request order. It touches no entity and logs
// nothing; it only fills requests and the cache, both under their locks.
class Worker {
public:
    // The cache is made first so that it outlives the thread at exit.
    Worker() { TheCache(); }
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void Push(std::function<void()> job) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // No threads in this page: the clip is made at once, on the caller.
        job();
        return;
#endif
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        cv_.notify_one();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    bool stop_ = false;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

void LogUnknown(std::string_view name) {
    Debug::LogWarning("audio: no clip named \"" + std::string(name) + "\"");
}

}  // namespace

const std::string& ClipRequest::name() const {
    static const std::string empty;
    return state_ ? state_->name : empty;
}

bool ClipRequest::isDone() const {
    if (!state_) return false;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->ready) return false;
    }
    // Never on the frame of the request: the game may rely on a load taking a frame.
    const World* now = World::Current();
    if (!state_->world || now != state_->world) return true;
    return now->clock().frameCount() > state_->requestFrame;
}

ClipPtr ClipRequest::clip() const {
    if (!isDone()) return nullptr;
    std::lock_guard lock(state_->mutex);
    return state_->clip;
}

ClipPtr ClipLibrary::Get(std::string_view name) {
    if (!sounds::Has(name)) {
        LogUnknown(name);
        return nullptr;
    }
    return MakeOrFind(name);
}

ClipRequest ClipLibrary::LoadAsync(std::string_view name) {
    ClipRequest r;
    r.state_ = std::make_shared<ClipRequest::State>();
    r.state_->name = std::string(name);
    if (const World* w = World::Current()) {
        r.state_->world = w;
        r.state_->requestFrame = w->clock().frameCount();
    }
    if (!sounds::Has(name)) {
        LogUnknown(name);
        std::lock_guard lock(r.state_->mutex);
        r.state_->ready = true;
        return r;
    }
    TheWorker().Push([state = r.state_] {
        ClipPtr c = MakeOrFind(state->name);
        std::lock_guard lock(state->mutex);
        state->clip = std::move(c);
        state->ready = true;
    });
    return r;
}

void ClipLibrary::PreloadAll() {
    for (const std::string& n : sounds::Names()) TheWorker().Push([n] { MakeOrFind(n); });
}

std::vector<std::string> ClipLibrary::Names() { return sounds::Names(); }
std::vector<std::string> ClipLibrary::SongNames() { return sounds::SongNames(); }
bool ClipLibrary::Has(std::string_view name) { return sounds::Has(name); }

}  // namespace cr
