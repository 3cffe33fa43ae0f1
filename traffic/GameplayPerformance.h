#pragma once
// Lightens the open world on slow phones. Three checks during the first 20 seconds of gameplay
// each measure the average frame rate (frames since start over game seconds since start, so it
// includes loading) and, below 24 frames per second, lower one thing:
//   at 10 s  every listed camera's far clip to 250 m,
//   at 15 s  the traffic spawner's amount to 10,
//   at 20 s  the amount to 7 and the far clips to 150 m.
// It never raises a setting; extra traffic drains away as it leaves the ring around the player.
// Switching its entity off and on again runs the three checks again from the start.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class Camera;
class MTSTrafficSpawner;

class GameplayPerformance : public Component {
public:
    static constexpr float kMinFrameRate = 24.f;

    std::vector<Ref<Camera>> allCamera;
    Ref<MTSTrafficSpawner> trafficSpawner;
    /// The last measured average, frames per second.
    float avgFrameRate = 0;

    void OnEnable() override;

    Task PerformanceCheck();

private:
    /// Measures into avgFrameRate; true when it is below the limit.
    bool Slow();
    void FarClip(float distance);
    void Amount(int amount);
};

}  // namespace cr
