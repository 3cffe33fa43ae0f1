#pragma once
// The small open worlds the mission tests play in. Every one has a gameplay controller with the
// HUD pieces a mission uses (controls, statement box, clock, blend image, the mission dialogs),
// a player camera and a kinematic player, on a fresh data directory, and is driven as a player
// drives it: walking into triggers, pressing buttons by name, letting time pass.
//
// MissionWorld below is the one the dealers and the dialogs are tested in: the three dealers a
// few steps apart (each offering two plain mission entities with a camera path) and an ad
// manager over the simulated ad network. The stolen-car, stunt and officer worlds build on the
// same pieces with their own missions.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/missions/MissionScene.h"
#include "services/AdManager.h"

namespace cr::testing {

/// The player the test scene's controller spawns, registered as `name`: a kinematic body tagged
/// "Player" with a capsule (its centre moved only when given) and health.
inline void RegisterMissionRunner(const std::string& name, std::optional<Vec3> capsuleCenter = std::nullopt) {
    TemplateStore::Register(name, [capsuleCenter](Entity& e) {
        e.tag = "Player";
        auto* body = e.AddComponent<Rigidbody>();
        body->SetKinematic(true);
        auto* capsule = e.AddComponent<CapsuleCollider>();
        if (capsuleCenter) capsule->SetCenter(*capsuleCenter);
        e.AddComponent<Health>();
    });
    MGameManager::Instance().playerName = name;
}

/// What a test scene's HUD has beyond the common pieces.
struct MissionHudSetup {
    /// The statement box's text and its skip button, handed to the controller.
    bool statementText = false;
    /// The skip button drawn (an image under it).
    bool skipImage = false;
    /// The controls, the statement box, its text and skip button laid out (rect transforms).
    bool laidOut = false;
    /// What the controller marks objectives on screen with.
    const Template* screenIndicator = nullptr;
};

/// The HUD canvas, the player camera and the gameplay controller with its four player starts
/// at `start`, wired as the open world wires them, and the mission dialogs over the HUD.
inline MGameController* BuildMissionController(World& w, const Vec3& start, const MissionHudSetup& setup = {}) {
    Entity* canvas = w.CreateEntity("HUD");
    canvas->AddComponent<ui::Canvas>()->referenceResolution = {1280, 720};
    Entity* controls = w.CreateEntity("PlayerControls", &canvas->node());
    if (setup.laidOut) controls->AddComponent<ui::RectTransform>();
    Entity* statement = w.CreateEntity("DialogPanel", &canvas->node());
    if (setup.laidOut) statement->AddComponent<ui::RectTransform>();
    ui::Text* dialogText = nullptr;
    ui::Button* skipButton = nullptr;
    if (setup.statementText) {
        Entity* text = w.CreateEntity("DialogText", &statement->node());
        if (setup.laidOut) text->AddComponent<ui::RectTransform>();
        dialogText = text->AddComponent<ui::Text>();
        Entity* skip = w.CreateEntity("SkipButton", &statement->node());
        if (setup.laidOut) skip->AddComponent<ui::RectTransform>();
        if (setup.skipImage) skip->AddComponent<ui::Image>();
        skipButton = skip->AddComponent<ui::Button>();
    }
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
        s->node().SetPosition(start);
        gc->playerSpawnPoint.push_back(&s->node());
    }
    gc->playerControls = controls;
    gc->dialogPanel = statement;
    if (setup.statementText) {
        gc->dialogText = dialogText;
        gc->skipButton = skipButton;
    }
    gc->timer = timer;
    gc->blendImage = blendImage;
    gc->playerCamera = camera;
    gc->Camera_Player = camera->GetComponent<Camera>();
    if (setup.screenIndicator) gc->screenIndicator = setup.screenIndicator;
    BuildMissionHud(w, *gc, &canvas->node());
    return gc;
}

/// A test world on a fresh data directory (stored settings open on it) that loads one test scene
/// and lets it settle; the player's ways of driving it. The game's shared state is put back when
/// the test ends.
class MissionTestWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 30;

    /// `scene` is the one Start() loads, `settle` the seconds it then runs.
    MissionTestWorld(const char* scene, float settle) : scene_(scene), settle_(settle) {
        char tmpl[] = "/tmp/cityrush-missions-XXXXXX";
        dataDir = mkdtemp(tmpl);
        StoredSettings::Open(dataDir);
    }
    ~MissionTestWorld() override {
        world.reset();
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
        MGameManager::Instance().playerName = "Tommy";
        MGameManager::Instance().ResetMe();
    }

    /// The simulated ad network fills every request and the network is up; with `sdkKey` the
    /// ad SDK has its key stored.
    static void AdsReady(bool sdkKey) {
        if (sdkKey) StoredSettings::SetString("AdSdkKey", "c17a05e11");
        AdNetwork::SetFill(true);
        Application::SetNetworkReachable(true);
    }
    /// The menu and the open world load as empty scenes.
    static void EmptyMenuAndCity() {
        for (const char* name : {"MainMenu", "OpenWorld"}) World::RegisterScene(name, [](World&) {});
    }

    /// Opens the scene on a new world and lets it settle.
    void Start() {
        world.reset();
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneNow(scene_));
        Run(settle_);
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
    /// The player walks into the dealer standing at `dealer` and back out to `back`.
    void EnterDealer(const Vec3& dealer, const Vec3& back) {
        WalkTo(dealer + Vec3{0, 1, 0});
        WalkTo(back);
    }

    std::string dataDir;
    std::unique_ptr<World> world;

private:
    const char* scene_;
    float settle_;
};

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
    RegisterMissionRunner("MissionRunner");
    w.CreateEntity("AdManager")->AddComponent<AdManager>();
    MGameController* gc = BuildMissionController(w, kAway);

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

/// The dealers' world: it settles for six seconds, time for the ad network to load its videos.
class MissionWorld : public MissionTestWorld {
protected:
    MissionWorld() : MissionTestWorld(kMissionScene, /*settle=*/6) {
        AdsReady(/*sdkKey=*/true);
        World::RegisterScene(kMissionScene, BuildMissionTestScene);
        for (const char* name : {"MainMenu", "OpenWorld"})
            World::RegisterScene(name, [name](World&) { ++SceneBuilds()[name]; });
        SceneBuilds().clear();
    }

    /// Walks into a dealer, waits out the cut-scene start, and ends the briefing as a mission
    /// does: dealers off.
    void TakeMission(const std::string& kind) {
        EnterDealer(kDealerPlaces.at(kind), kAway);
        Run(2);
        ASSERT_TRUE(Open(kind + "Mission" + std::to_string(DealerProgress(kind))));
        MDealers::Instance->DeActivateDealers();
    }
    AdNetwork& net() { return world->System<AdNetwork>(); }
    float timeScale() const { return world->clock().timeScale(); }
};

}  // namespace cr::testing
