/*
 * Starts one delayed task per activation that asks Slow() before each step down; every answer is
 * measured afresh, so a later step is skipped if the average has recovered by then.
 */
#include "traffic/GameplayPerformance.h"

#include "platform/graphics/Camera.h"
#include "platform/time/Time.h"
#include "traffic/MTSTrafficSpawner.h"

namespace cr {

void GameplayPerformance::OnEnable() { StartTask("PerformanceCheck", PerformanceCheck()); }

Task GameplayPerformance::PerformanceCheck() {
    co_await Seconds(10);
    if (Slow()) FarClip(250);
    co_await Seconds(5);
    if (Slow()) Amount(10);
    co_await Seconds(5);
    if (Slow()) {
        Amount(7);
        FarClip(150);
    }
}

// The average covers the whole run: 240 frames after 10 s give exactly 24, which is not slow,
// while 230 give 23, which is.
bool GameplayPerformance::Slow() {
    const double seconds = Time::time();
    // No game time yet (paused from the start): nothing to judge, keep the settings.
    avgFrameRate = seconds > 0 ? static_cast<float>(static_cast<double>(Time::frameCount()) / seconds) : 0.f;
    return seconds > 0 && avgFrameRate < kMinFrameRate;
}

void GameplayPerformance::FarClip(float distance) {
    for (const Ref<Camera>& c : allCamera)
        if (c) c->farClipPlane = distance;
}

void GameplayPerformance::Amount(int amount) {
    if (trafficSpawner) trafficSpawner->Amount(amount);
}

}  // namespace cr
