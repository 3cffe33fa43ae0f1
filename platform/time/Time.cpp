#include "platform/time/Time.h"

#include <algorithm>

namespace cr {

int Clock::BeginFrame(float realDt) {
    realDt = std::clamp(realDt, 0.f, kMaximumDeltaTime);
    ++frameCount_;
    unscaledDeltaTime_ = realDt;
    realTime_ += realDt;
    deltaTime_ = realDt * scale();
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    int steps = 0;
    // A small tolerance keeps 60 Hz frames from drifting a step late through rounding.
    while (accumulator_ + 1e-9 >= kFixedDeltaTime) {
        accumulator_ -= kFixedDeltaTime;
        ++steps;
    }
    return steps;
}

}  // namespace cr
