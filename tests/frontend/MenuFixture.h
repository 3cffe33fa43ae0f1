#pragma once
// A world on a fresh data directory with the ad network filling and the device online, driven
// the way a player drives the menu: by pressing buttons by name and letting time pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/MGameManager.h"
#include "frontend/MMainMenu.h"
#include "platform/ads/AdNetwork.h"
#include "platform/app/Application.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiSystem.h"
#include "scenes/menu/MenuScenes.h"

namespace cr::testing {

class MenuFixture : public ::testing::Test {
protected:
    MenuFixture() {
        char tmpl[] = "/tmp/cityrush-frontend-XXXXXX";
        dataDir = mkdtemp(tmpl);
        StoredSettings::Open(dataDir);
        StoredSettings::SetString("AdSdkKey", "c17a05e11");
        AdNetwork::SetFill(true);
        Application::SetNetworkReachable(true);
        MGameManager::Instance().playerName = "Tommy";
        World::RegisterScene("MainMenu", BuildMainMenu);
    }
    ~MenuFixture() override {
        world.reset();
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
        MGameManager::Instance().playerName = "Tommy";
        Application::ResetQuit();
    }

    /// The gameplay scenes as plain scenes: these tests only follow where the menu goes.
    static void RegisterPlainGameScenes() {
        for (const char* name : {"Tutorial", "OpenWorld"})
            World::RegisterScene(name, [name](World& w) { w.CreateEntity(std::string(name) + "Marker"); });
    }

    World& StartIn(const std::string& scene) {
        world.reset();
        world = std::make_unique<World>();
        EXPECT_TRUE(world->LoadSceneNow(scene));
        world->Step(kFrame);
        return *world;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world->Step(kFrame);
    }
    void Press(const std::string& name) {
        ASSERT_TRUE(ui::PressButton(*world, name)) << "no pressable button " << name;
        world->Step(kFrame);
    }
    Entity* Find(const std::string& name) const { return world->Find(name); }
    /// An entity by name whether or not it is active (first in creation order).
    Entity* Any(const std::string& name) const {
        for (Entity* e : world->Entities())
            if (e && !e->destroyed() && e->name == name) return e;
        return nullptr;
    }
    bool Active(const std::string& name) const {
        Entity* e = Any(name);
        return e && e->activeInHierarchy();
    }
    /// Runs frames until the scene has changed to `scene` (at most `seconds`).
    bool RunUntilScene(const std::string& scene, float seconds = 2) {
        for (float t = 0; t < seconds; t += kFrame) {
            if (world->sceneName() == scene) return true;
            world->Step(kFrame);
        }
        return world->sceneName() == scene;
    }
    AdNetwork& net() { return world->System<AdNetwork>(); }

    static constexpr float kFrame = 1.f / 60;
    std::string dataDir;
    std::unique_ptr<World> world;
};

}  // namespace cr::testing
