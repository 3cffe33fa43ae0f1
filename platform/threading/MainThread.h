#pragma once
// Threads of the game: the main thread runs the frame loop; the traffic worker hands every
// engine call to it with a blocking send. Also a 100-ns tick stopwatch and the processor count.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace cr {

class World;

namespace MainThread {
/// Marks the calling thread as the main thread (the app and each test world call it).
void Claim();
bool IsMainThread();
/// Runs `fn` on the main thread during its next frame and waits until it has run. On the main
/// thread it runs at once. Returns false, without running it, when `cancel` becomes true first
/// (so a worker being stopped never hangs on a frame that will not come).
bool Send(World& world, std::function<void()> fn, const std::atomic<bool>* cancel = nullptr);
}  // namespace MainThread

/// High-resolution stopwatch counting ticks of 100 ns.
class Stopwatch {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    Stopwatch() { Restart(); }
    void Restart() { start_ = std::chrono::steady_clock::now(); }
    int64_t ElapsedTicks() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now() - start_).count() / 100;
    }
    double ElapsedSeconds() const { return ElapsedTicks() / double(kTicksPerSecond); }
    double ElapsedMilliseconds() const { return ElapsedTicks() / 10'000.0; }

private:
    std::chrono::steady_clock::time_point start_;
};

/// Logical processors available to the game (at least 1).
int ProcessorCount();

}  // namespace cr
