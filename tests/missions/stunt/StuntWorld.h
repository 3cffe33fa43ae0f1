#pragma once
// A small open world for the stunt mission: a gameplay controller with its HUD pieces (statement
// box, skip button, clock), the mission dialogs, the sound board, and the stunt dealer offering
// one mission whose five gates stand in a row along +x (each faces along the row). The player
// walks on a kinematic body; "driving" is a second body tagged "Player" that the test pushes
// through the gates while it holds the controller's mode flag, as a drive source does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "frontend/MAudioManager.h"
#include "missions/CStuntMission.h"
#include "missions/MDealers.h"
#include "missions/MTimer.h"
#include "missions/StuntPoint.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/character/Health.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/missions/MissionScene.h"
#include "scenes/stunt/StuntMissions.h"

namespace cr::testing {

inline constexpr const char* kStuntScene = "StuntTest";
inline constexpr Vec3 kDealer{-20, 0, 0};
inline constexpr Vec3 kAway{0, 0, -30};
inline constexpr float kGateSpacing = 30.f;
inline constexpr int kGates = 5;

inline Vec3 GatePos(int i) { return {20 + kGateSpacing * i, 0, 0}; }

/// The plan the scene's one stunt mission is built from; tests change it before Start().
inline StuntMissionPlan& TestPlan() {
    static StuntMissionPlan plan;
    return plan;
}
inline StuntMissionPlan DefaultPlan() {
    StuntMissionPlan p;
    p.name = "StuntMission";
    p.statements = {"first line", "second line", "third line"};
    for (int i = 0; i < kGates; ++i) p.gates.push_back("gate" + std::to_string(i));
    return p;  // 3 points, 01:30: the mission's own defaults
}

inline void BuildStuntTestScene(World& w) {
    TemplateStore::Register("StuntRunner", [](Entity& e) {
        e.tag = "Player";
        e.AddComponent<Rigidbody>()->SetKinematic(true);
        e.AddComponent<CapsuleCollider>();
        e.AddComponent<Health>();
    });
    MGameManager::Instance().playerName = "StuntRunner";

    Entity* sound = w.CreateEntity("AudioManager");
    auto* audio = sound->AddComponent<MAudioManager>();
    audio->extraAudioSource = sound->AddComponent<AudioSource>();
    audio->objectCollectClip = ClipLibrary::Get("ObjectCollect");
    audio->missionCompleteClip = ClipLibrary::Get("MissionPassed");

    Entity* canvas = w.CreateEntity("HUD");
    canvas->AddComponent<ui::Canvas>()->referenceResolution = {1280, 720};
    Entity* controls = w.CreateEntity("PlayerControls", &canvas->node());
    Entity* statement = w.CreateEntity("DialogPanel", &canvas->node());
    auto* text = w.CreateEntity("DialogText", &statement->node())->AddComponent<ui::Text>();
    Entity* skip = w.CreateEntity("SkipButton", &statement->node());
    skip->AddComponent<ui::Image>();
    auto* skipButton = skip->AddComponent<ui::Button>();
    statement->SetActive(false);
    Entity* clock = w.CreateEntity("Timer", &canvas->node());
    auto* timer = clock->AddComponent<MTimer>();
    timer->mission_time_text = clock->AddComponent<ui::Text>();
    timer->beepAudioSource = clock->AddComponent<AudioSource>();
    clock->SetActive(false);
    Entity* blend = w.CreateEntity("BlendImage", &canvas->node());
    auto* blendImage = blend->AddComponent<ui::Image>();
    blend->SetActive(false);
    Entity* camera = w.CreateEntity("PlayerCamera");
    camera->AddComponent<Camera>();

    auto* gc = w.CreateEntity("GameplayController")->AddComponent<MGameController>();
    for (int i = 0; i < 4; ++i) {
        Entity* s = w.CreateEntity("Start" + std::to_string(i));
        s->node().SetPosition(kAway);
        gc->playerSpawnPoint.push_back(&s->node());
    }
    gc->playerControls = controls;
    gc->dialogPanel = statement;
    gc->dialogText = text;
    gc->skipButton = skipButton;
    gc->timer = timer;
    gc->blendImage = blendImage;
    gc->playerCamera = camera;
    gc->Camera_Player = camera->GetComponent<Camera>();
    BuildMissionHud(w, *gc, &canvas->node());

    std::vector<std::pair<Vec3, float>> gates;
    for (size_t i = 0; i < TestPlan().gates.size(); ++i) gates.push_back({GatePos(int(i)), 90.f});
    CStuntMission* mission = BuildStuntMission(w, TestPlan(), kDealer, gates);
    BuildDealersAt(w, *gc, {{MCarStuntsDealer::kKind, kDealer}}, {{MCarStuntsDealer::kKind, {&mission->entity()}}});
}

class StuntWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 30;

    StuntWorld() {
        char tmpl[] = "/tmp/cityrush-stunt-XXXXXX";
        dataDir = mkdtemp(tmpl);
        StoredSettings::Open(dataDir);
        World::RegisterScene(kStuntScene, BuildStuntTestScene);
        for (const char* name : {"MainMenu", "OpenWorld"}) World::RegisterScene(name, [](World&) {});
        TestPlan() = DefaultPlan();
        MGameManager::Instance().ResetMe();
    }
    ~StuntWorld() override {
        world.reset();
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
        MGameManager::Instance().playerName = "Tommy";
        MGameManager::Instance().ResetMe();
    }

    void Start() {
        world.reset();
        world = std::make_unique<World>();
        game().ResetMe();  // as a pass, a given-up dialog or the menu leaves it
        ASSERT_TRUE(world->LoadSceneNow(kStuntScene));
        Run(0.5f);
        ASSERT_NE(gc(), nullptr);
        ASSERT_TRUE(gc()->player);
    }
    /// Frames for `seconds` of real time (game time too, unless a dialog paused it).
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world->Step(kFrame);
    }
    void Press(const std::string& name) {
        ASSERT_TRUE(ui::PressButton(*world, name)) << "no pressable button " << name;
        world->Step(kFrame);
    }
    MGameController* gc() const { return MGameController::Instance; }
    MGameManager& game() const { return MGameManager::Instance(); }
    Entity* Find(const std::string& name) const {
        for (Entity* e : world->Entities())
            if (e && !e->destroyed() && e->name == name) return e;
        return nullptr;
    }
    bool Open(const std::string& name) const {
        Entity* e = Find(name);
        return e && e->activeInHierarchy();
    }
    Entity* Mission() const { return Find(TestPlan().name); }
    std::string Statement() const { return gc()->dialogText->text; }
    std::string Clock() const { return gc()->timer->Display(); }

    /// The gates standing, by their place in the row (-1 for one off the row).
    std::vector<int> GatesStanding() const {
        std::vector<int> out;
        for (StuntPoint* p : world->FindObjectsOfType<StuntPoint>()) {
            if (p->entity().destroyed()) continue;
            float x = p->node().position().x;
            int i = int(std::lround((x - GatePos(0).x) / kGateSpacing));
            out.push_back(std::abs(GatePos(i).x - x) < 0.01f ? i : -1);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    /// Walks into the dealer and waits for the mission to come on (the briefing is running).
    void TakeMission() {
        gc()->player->SetPosition(kDealer + Vec3{0, 1, 0});
        Run(0.2f);
        gc()->player->SetPosition(kAway);
        Run(2);
        ASSERT_TRUE(Open(TestPlan().name));
    }
    /// Takes the mission and skips its briefing once the skip button shows.
    void TakeMissionAndSkip() {
        TakeMission();
        Run(2);
        Press("SkipButton");
    }

    enum class Mode { Foot, Car, Bike, Flying };
    /// The player's ride: a body tagged "Player", as a drive source tags the vehicle it takes.
    /// With `colliderOnPart` its collider sits on an untagged part below the body, as a
    /// helicopter's hull does in flight.
    Entity* Ride(Mode mode, bool colliderOnPart = false) {
        gc()->isPlayerInCar = mode == Mode::Car;
        gc()->isPlayerOnBike = mode == Mode::Bike;
        gc()->isPlayerFlying = mode == Mode::Flying;
        if (mode == Mode::Foot) return gc()->player.entity();
        if (!ride) {
            Entity* e = world->CreateEntity("Ride");
            e->tag = "Player";
            e->AddComponent<Rigidbody>()->SetKinematic(true);
            Entity* part = colliderOnPart ? world->CreateEntity("Hull", &e->node()) : e;
            part->AddComponent<BoxCollider>()->SetSize({2, 1.5f, 4.5f});
            e->node().SetPosition({0, 0, 40});
            ride = e;
        }
        return ride.get();
    }
    /// Moves `who` along +x through gate `i`, from 12 units before it to 12 past, at `speed`
    /// units a second (the height a flying ride keeps inside the arch), then out of the way.
    void PassGate(Entity* who, int i, float speed = 15.f, float height = 1.f) {
        Vec3 at = GatePos(i) + Vec3{0, height, 0};
        for (float d = -12; d <= 12; d += speed * kFrame) {
            who->node().SetPosition(at + Vec3{d, 0, 0});
            world->Step(kFrame);
        }
        who->node().SetPosition(at + Vec3{0, 0, 40});
        Run(0.1f);
    }

    std::string dataDir;
    std::unique_ptr<World> world;
    Ref<Entity> ride;
};

}  // namespace cr::testing
