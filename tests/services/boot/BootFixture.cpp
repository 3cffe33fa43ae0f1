/*
 * Gives each boot test a temporary data directory and sets the process-wide services to a known
 * state: online, ads filled, analytics empty and a default remote configuration served. Worlds
 * come and go within a test while the directory stays, which is how a later launch sees what an
 * earlier one stored.
 */
#include "BootFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/app/Application.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/storage/StoredSettings.h"
#include "scenes/boot/BootScene.h"

namespace cr::testing {

BootTest::BootTest() {
    char pattern[] = "/tmp/cr_boot_XXXXXX";
    dir = mkdtemp(pattern);
    StoredSettings::Open(dir);
    StoredSettings::SetString("AdSdkKey", "c17a05e11");
    Analytics::Clear();
    RemoteConfig::SetSource(dir + "/remote_config.json");
    Application::SetNetworkReachable(true);
    Application::SetUrlOpener("true");
    AdNetwork::SetFill(true);
    World::RegisterScene("Boot", BuildBootScene);
    World::RegisterScene("MainMenu", [](World& w) { w.CreateEntity("MenuCamera")->AddComponent<Camera>(); });
    Serve(R"({"DisableAllAds": false, "InGame_AdShowTime": "90", "modesetting": "0", "weaponsetting": "0"})");
}

BootTest::~BootTest() {
    // The world goes first, while the settings and the directory it works on still exist.
    world.reset();
    // A boot that runs past 8 s turns the log off and changes the sleep timeout for the whole
    // process, so both are put back for the next test.
    Debug::SetEnabled(true);
    Screen::SetSleepTimeout(0);
    Application::SetUrlOpener("");
    RemoteConfig::SetSource("");
    StoredSettings::Close();
    std::filesystem::remove_all(dir);
}

void BootTest::Serve(const std::string& json) { std::ofstream(dir + "/remote_config.json") << json; }

void BootTest::ActivateServed() {
    world.reset();
    World w;
    bool done = false;
    w.System<RemoteConfig>().FetchAndActivateAsync([&](bool) { done = true; });
    // Waits at most 60 frames, 2 s, for the fetch to call back.
    for (int i = 0; i < 60 && !done; ++i) w.Step(1.f / 30);
    ASSERT_TRUE(done);
}

void BootTest::Launch() {
    // The old world is destroyed before the new one is built; assignment alone would let the two
    // overlap.
    world.reset();
    world = std::make_unique<World>();
    ASSERT_TRUE(world->LoadSceneNow("Boot"));
}

void BootTest::Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1.f / 30) world->Step(1.f / 30);
}

}  // namespace cr::testing
