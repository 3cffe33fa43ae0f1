#pragma once
// Stepping a world whose traffic worker keeps real time: frames a millisecond of real time apart,
// so that the worker's own clock moves with the game's.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/scene/World.h"

namespace cr::test {

/// Steps `world` by `dt`, a millisecond of real time apart, until `done` holds or `realSeconds`
/// of real time have passed; true when it held.
inline bool StepUntilReal(World& world, float dt, const std::function<bool()>& done, double realSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.Step(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace cr::test
