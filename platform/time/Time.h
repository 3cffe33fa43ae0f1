#pragma once
// Game time (scaled by the time scale; pause = scale 0), real time, the frame step and the
// fixed physics step. One Clock per world; `Time::` reads the current world's clock.
#include <cstdint>

namespace cr {

class Clock {
public:
    static constexpr float kFixedDeltaTime = 0.02f;  // physics step, seconds
    static constexpr float kMaximumDeltaTime = 1.f / 3.f;

    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double fixedTime() const { return fixedTime_; }
    double unscaledTime() const { return realTime_; }
    double realtimeSinceStartup() const { return realTime_; }
    /// Seconds of game time this frame (the fixed step inside a physics step).
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime * scale() : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    /// The game's own time scale (what it last set).
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    /// Why the game is held from outside: a full-screen ad over it, the application without
    /// the focus (headless; a window pauses by itself).
    enum Hold : uint8_t { kHeldByAd = 1, kHeldByFocus = 2 };
    /// Held, for any reason: no game time passes, whatever the game's time scale; letting go
    /// leaves that scale as the game last set it.
    void SetHeld(bool held, Hold why = kHeldByAd) { held_ = held ? (held_ | why) : (held_ & ~why); }
    bool held() const { return held_ != 0; }
    /// The scale game time runs at now: 0 while held.
    float scale() const { return held_ ? 0.f : timeScale_; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    /// Advances to a new frame: real time by `realDt`, game time by the clamped, scaled step.
    /// Returns how many fixed steps this frame owes.
    int BeginFrame(float realDt);
    void BeginFixedStep() { inFixedStep_ = true; }
    void EndFixedStep() {
        fixedTime_ += kFixedDeltaTime;
        inFixedStep_ = false;
    }

private:
    double time_ = 0, fixedTime_ = 0, realTime_ = 0, accumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    uint8_t held_ = 0;
};

/// The current world's clock, for game code: Time::time(), Time::deltaTime(), ...
namespace Time {
const Clock& clock();
inline double time() { return clock().time(); }
inline double unscaledTime() { return clock().unscaledTime(); }
inline double realtimeSinceStartup() { return clock().realtimeSinceStartup(); }
inline float deltaTime() { return clock().deltaTime(); }
inline float unscaledDeltaTime() { return clock().unscaledDeltaTime(); }
inline float fixedDeltaTime() { return Clock::kFixedDeltaTime; }
inline float timeScale() { return clock().timeScale(); }
void SetTimeScale(float scale);
inline uint64_t frameCount() { return clock().frameCount(); }
}  // namespace Time

}  // namespace cr
