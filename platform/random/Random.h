#pragma once
// Seeded randomness. Random:: is the main thread's source (seeded by --seed, so a run with the
// same seed and script repeats itself). ThreadRandom is a separate source safe to share with
// the traffic worker.
#include <cstdint>
#include <mutex>

namespace cr {

/// Small, fast generator (xoshiro128**), identical on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();
    /// Integer in [from, to) — the upper bound is exclusive; from when to <= from.
    int Range(int from, int to);
    /// Float in [from, to] — both bounds included.
    float Range(float from, float to);
    /// Float in [0, 1].
    float Value() { return Range(0.f, 1.f); }

private:
    uint32_t s_[4];
};

namespace Random {
void Seed(uint64_t seed);
int Range(int from, int to);
float Range(float from, float to);
float value();
Rng& Source();
}  // namespace Random

/// A generator behind a lock, for code that runs on the worker thread.
class ThreadRandom {
public:
    explicit ThreadRandom(uint64_t seed = 7) : rng_(seed) {}
    int Range(int from, int to) {
        std::lock_guard lock(m_);
        return rng_.Range(from, to);
    }
    float Range(float from, float to) {
        std::lock_guard lock(m_);
        return rng_.Range(from, to);
    }
    void Seed(uint64_t seed) {
        std::lock_guard lock(m_);
        rng_.Seed(seed);
    }

private:
    std::mutex m_;
    Rng rng_;
};

}  // namespace cr
