/*
 * Passes a closure from another thread to the main thread through the world's queue, blocking the
 * sender on shared state whose mutex settles whether run or cancel came first.
 */
#include "platform/threading/MainThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/scene/World.h"

namespace cr {
namespace {
// Until Claim runs, this is the thread that did static initialisation.
std::atomic<std::thread::id> gMain{std::this_thread::get_id()};
}

namespace MainThread {
void Claim() { gMain = std::this_thread::get_id(); }
bool IsMainThread() { return std::this_thread::get_id() == gMain.load(); }

bool Send(World& world, std::function<void()> fn, const std::atomic<bool>* cancel) {
    if (IsMainThread()) {
        fn();
        return true;
    }
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool running = false, done = false, cancelled = false;
    };
    // Shared because the posted closure can outlive a cancelled send.
    auto st = std::make_shared<State>();
    world.Post([st, fn = std::move(fn)] {
        {
            std::lock_guard lock(st->m);
            if (st->cancelled) return;
            st->running = true;
        }
        fn();
        std::lock_guard lock(st->m);
        st->done = true;
        st->cv.notify_all();
    }, /*senderWaits=*/true);
    std::unique_lock lock(st->m);
    while (!st->done) {
        // Once fn has started, cancel is ignored, so the sender's locals it may reference stay
        // alive.
        if (!st->running && cancel && cancel->load()) {
            st->cancelled = true;
            return false;
        }
        // Setting cancel does not signal cv, hence the timeout.
        st->cv.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}
}  // namespace MainThread

}  // namespace cr
