#pragma once
// A small open world for the missions: a gameplay controller with its HUD pieces, the mission
// dialogs, the three dealers a few steps apart (each offering two plain mission entities with a
// camera path), an ad manager over the simulated ad network, on a fresh data directory. Driven
// as a player drives it: walking into triggers, pressing buttons by name, letting time pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/MDealers.h"
#include "missions/MTimer.h"
#include "platform/ads/AdNetwork.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/Health.h"
#include "platform/graphics/Camera.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/missions/MissionScene.h"
#include "services/AdManager.h"

namespace cr::testing {

inline constexpr const char* kMissionScene = "MissionTest";
inline const std::map<std::string, Vec3> kDealerPlaces = {
    {"MCarStollenDealer", {20, 0, 0}}, {"MCarStuntsDealer", {-20, 0, 0}}, {"MOfficersDealer", {0, 0, 20}}};
inline constexpr Vec3 kAway{0, 0, -30};

/// Counts the scenes built, by name.
inline std::map<std::string, int>& SceneBuilds() {
    static std::map<std::string, int> builds;
    return builds;
}

inline void BuildMissionTestScene(World& w) {
    ++SceneBuilds()[kMissionScene];
    TemplateStore::Register("MissionRunner", [](Entity& e) {
        e.tag = "Player";
        auto* body = e.AddComponent<Rigidbody>();
        body->SetKinematic(true);
        e.AddComponent<CapsuleCollider>();
        e.AddComponent<Health>();
    });
    MGameManager::Instance().playerName = "MissionRunner";
    w.CreateEntity("AdManager")->AddComponent<AdManager>();

    Entity* canvas = w.CreateEntity("HUD");
    canvas->AddComponent<ui::Canvas>()->referenceResolution = {1280, 720};
    Entity* controls = w.CreateEntity("PlayerControls", &canvas->node());
    Entity* statement = w.CreateEntity("DialogPanel", &canvas->node());
    statement->SetActive(false);
    Entity* clock = w.CreateEntity("Timer", &canvas->node());
    auto* clockText = clock->AddComponent<ui::Text>();
    auto* timer = clock->AddComponent<MTimer>();
    timer->mission_time_text = clockText;
    timer->beepAudioSource = clock->AddComponent<AudioSource>();
    clock->SetActive(false);
    Entity* blend = w.CreateEntity("BlendImage", &canvas->node());
    auto* blendImage = blend->AddComponent<ui::Image>();
    blend->SetActive(false);
    Entity* camera = w.CreateEntity("PlayerCamera");
    camera->AddComponent<Camera>();

    Entity* gcEntity = w.CreateEntity("GameplayController");
    auto* gc = gcEntity->AddComponent<MGameController>();
    for (int i = 0; i < 4; ++i) {
        Entity* s = w.CreateEntity("Start" + std::to_string(i));
        s->node().SetPosition(kAway);
        gc->playerSpawnPoint.push_back(&s->node());
    }
    gc->playerControls = controls;
    gc->dialogPanel = statement;
    gc->timer = timer;
    gc->blendImage = blendImage;
    gc->playerCamera = camera;
    gc->Camera_Player = camera->GetComponent<Camera>();
    BuildMissionHud(w, *gc, &canvas->node());

    DealerMissionLists lists;
    for (auto& [kind, at] : kDealerPlaces)
        for (int i = 0; i < 2; ++i) {
            Entity* m = w.CreateEntity(kind + "Mission" + std::to_string(i));
            Entity* path = w.CreateEntity("CameraPath", &m->node());
            path->AddComponent<WaypointPath>()->points = {at + Vec3{0, 10, -10}, at + Vec3{0, 10, 10}};
            m->SetActive(false);
            lists[kind].push_back(m);
        }
    BuildDealersAt(w, *gc, kDealerPlaces, lists);
}

class MissionWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 30;

    MissionWorld() {
        char tmpl[] = "/tmp/cityrush-missions-XXXXXX";
        dataDir = mkdtemp(tmpl);
        StoredSettings::Open(dataDir);
        StoredSettings::SetString("AdSdkKey", "c17a05e11");
        AdNetwork::SetFill(true);
        Application::SetNetworkReachable(true);
        World::RegisterScene(kMissionScene, BuildMissionTestScene);
        for (const char* name : {"MainMenu", "OpenWorld"})
            World::RegisterScene(name, [name](World&) { ++SceneBuilds()[name]; });
        SceneBuilds().clear();
    }
    ~MissionWorld() override {
        world.reset();
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
        MGameManager::Instance().playerName = "Tommy";
        MGameManager::Instance().ResetMe();
    }

    /// Opens the scene and lets the ad network load its videos.
    void Start() {
        world.reset();
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneNow(kMissionScene));
        Run(6);
        ASSERT_NE(gc(), nullptr);
        ASSERT_TRUE(gc()->player);
    }
    /// Runs frames for `seconds` of real time.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world->Step(kFrame);
    }
    void Press(const std::string& name) {
        ASSERT_TRUE(ui::PressButton(*world, name)) << "no pressable button " << name;
        world->Step(kFrame);
    }
    MGameController* gc() const { return MGameController::Instance; }
    /// The entity of that name, active or not.
    Entity* Find(const std::string& name) const {
        for (Entity* e : world->Entities())
            if (e && !e->destroyed() && e->name == name) return e;
        return nullptr;
    }
    bool Open(const std::string& name) const {
        Entity* e = Find(name);
        return e && e->activeInHierarchy();
    }
    /// The player walks onto a place (and a few frames go by).
    void WalkTo(const Vec3& p) {
        gc()->player->SetPosition(p);
        Run(0.2f);
    }
    /// Walks into a dealer, waits out the cut-scene start, and ends the briefing as a mission
    /// does: dealers off.
    void TakeMission(const std::string& kind) {
        WalkTo(kDealerPlaces.at(kind) + Vec3{0, 1, 0});
        WalkTo(kAway);
        Run(2);
        ASSERT_TRUE(Open(kind + "Mission" + std::to_string(DealerProgress(kind))));
        MDealers::Instance->DeActivateDealers();
    }
    AdNetwork& net() { return world->System<AdNetwork>(); }
    float timeScale() const { return world->clock().timeScale(); }

    std::string dataDir;
    std::unique_ptr<World> world;
};

}  // namespace cr::testing
