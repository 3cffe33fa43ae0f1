// The governor lowers the view distance and the traffic on a slow phone, and only there.
#include <gtest/gtest.h>


#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "traffic/GameplayPerformance.h"
#include "traffic/MTSTrafficSpawner.h"

namespace cr::test {
namespace {

/// Two cameras and a traffic spawner in a fresh world (with its own clock).
struct GovernorScene {
    GovernorScene() {
        for (int i = 0; i < 2; ++i) {
            cameras[i] = world.CreateEntity("Camera")->AddComponent<Camera>();
            cameras[i]->farClipPlane = 600;
        }
        // The spawner's entity stays switched off: only its amount matters here.
        Entity* trafficEntity = world.CreateEntity("Traffic");
        trafficEntity->SetActive(false);
        traffic = trafficEntity->AddComponent<MTSTrafficSpawner>();
        traffic->Amount(kSceneAmount);
    }
    GameplayPerformance* Governor() {
        auto* g = world.CreateEntity("Performance")->AddComponent<GameplayPerformance>();
        g->allCamera = {cameras[0], cameras[1]};
        g->trafficSpawner = traffic;
        return g;
    }
    /// Runs frames at `fps` until game time reaches `until` seconds.
    void RunAt(float fps, double until) {
        while (world.clock().time() < until - 1e-6) world.Step(1.f / fps);
    }

    static constexpr int kSceneAmount = 30;
    World world;
    Camera* cameras[2] = {};
    MTSTrafficSpawner* traffic = nullptr;
};

TEST(GovernorTest, EachCheckActsOnItsOwnMeasurement) {
    constexpr int kSceneAmount = GovernorScene::kSceneAmount;
    struct Case {
        const char* device;
        float fps[3];  // frame rate up to the first, second and third check
        float farClip;
        int amount;
    };
    const Case cases[] = {
        {"steady 30", {30, 30, 30}, 600, kSceneAmount},
        {"steady 20", {20, 20, 20}, 150, 7},
        // 23 at the first check; fast enough afterwards to average 25 and more.
        {"slow start", {23, 32, 32}, 250, kSceneAmount},
        // Only the middle check sees a slow average.
        {"slow middle", {26, 16, 40}, 600, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        GovernorScene fixture;  // a fresh world and clock per device
        GameplayPerformance* g = fixture.Governor();
        fixture.RunAt(c.fps[0], 10.1);
        fixture.RunAt(c.fps[1], 15.1);
        fixture.RunAt(c.fps[2], 20.1);  // the checks are due 10, 15 and 20 s after the first frame
        const Clock& clock = fixture.world.clock();
        const float atLastCheck = g->avgFrameRate;
        EXPECT_NEAR(atLastCheck, double(clock.frameCount()) / clock.time(), 0.3);
        fixture.RunAt(c.fps[2], 30);
        EXPECT_EQ(g->avgFrameRate, atLastCheck);  // no check after the third
        for (Camera* cam : fixture.cameras) EXPECT_EQ(cam->farClipPlane, c.farClip);
        EXPECT_EQ(fixture.traffic->Amount(), c.amount);
    }
}

TEST(GovernorTest, SwitchedOnAgainItChecksFromTheStartOnTheWholeAverage) {
    GovernorScene scene;
    auto& cameras = scene.cameras;
    MTSTrafficSpawner* traffic = scene.traffic;
    auto RunAt = [&](float fps, double until) { scene.RunAt(fps, until); };
    constexpr int kSceneAmount = GovernorScene::kSceneAmount;
    GameplayPerformance* g = scene.Governor();
    RunAt(60, 8);  // 480 frames
    g->entity().SetActive(false);
    RunAt(10, 12);
    g->entity().SetActive(true);
    RunAt(10, 21.9);  // the new first check is due 10 s after switching on
    EXPECT_EQ(g->avgFrameRate, 0);
    RunAt(10, 22.05);
    // Averaged since start, not since switching on: 620 frames in 22 s.
    EXPECT_NEAR(g->avgFrameRate, 620.0 / 22, 0.5);
    for (Camera* cam : cameras) EXPECT_EQ(cam->farClipPlane, 600);
    RunAt(10, 27.05);
    EXPECT_NEAR(g->avgFrameRate, 670.0 / 27, 0.5);
    EXPECT_EQ(traffic->Amount(), kSceneAmount);
    RunAt(10, 32.05);  // 720 frames in 32 s: slow at last
    EXPECT_EQ(traffic->Amount(), 7);
    for (Camera* cam : cameras) EXPECT_EQ(cam->farClipPlane, 150);
}

}  // namespace
}  // namespace cr::test
