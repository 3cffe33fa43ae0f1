#pragma once
// A small open world for the stolen-car mission: the gameplay controller with its HUD pieces
// (statement box with its text and skip button, clock, dialogs), the three dealers, and the
// stolen-car dealer offering two missions built by the open world's own builder: a car to steal
// at kCarSpot, a parking point at kParkingSpot, and (in the second mission) two guards on a short
// route. On a ground plane, on a fresh data directory; driven by walking into triggers, pressing
// buttons by name and letting time pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/CSMission.h"
#include "missions/MDealers.h"
#include "missions/MParkingPoint.h"
#include "missions/MTimer.h"
#include "missions/StolenCar.h"
#include "platform/ads/AdNetwork.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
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
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/missions/MissionScene.h"
#include "scenes/stolencar/StolenCarScene.h"
#include "services/AdManager.h"

namespace cr::testing {

inline constexpr const char* kStolenCarScene = "StolenCarTest";
inline const std::map<std::string, Vec3> kDealers = {
    {"MCarStollenDealer", {20, 0, 0}}, {"MCarStuntsDealer", {-20, 0, 0}}, {"MOfficersDealer", {0, 0, 20}}};
inline constexpr Vec3 kHome{0, 0, -30};
inline constexpr Vec3 kCarSpot{0, 0, 60};
inline constexpr Vec3 kParkingSpot{60, 0, 60};
inline const std::vector<std::string> kStatements = {"Steal the yellow coupe.", "Mind the gang.",
                                                     "Bring it to the lot."};

inline Node* Spot(World& w, const std::string& name, const Vec3& at, float yaw = 0) {
    Entity* e = w.CreateEntity(name);
    e->node().SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
    return &e->node();
}

inline void BuildStolenCarTestScene(World& w) {
    TemplateStore::Register("StolenCarRunner", [](Entity& e) {
        e.tag = "Player";
        auto* body = e.AddComponent<Rigidbody>();
        body->SetKinematic(true);
        e.AddComponent<CapsuleCollider>();
        e.AddComponent<Health>();
    });
    MGameManager::Instance().playerName = "StolenCarRunner";
    w.CreateEntity("AdManager")->AddComponent<AdManager>();
    w.CreateEntity("Ground")->AddComponent<PlaneCollider>();

    Entity* canvas = w.CreateEntity("HUD");
    canvas->AddComponent<ui::Canvas>()->referenceResolution = {1280, 720};
    Entity* controls = w.CreateEntity("PlayerControls", &canvas->node());
    controls->AddComponent<ui::RectTransform>();
    Entity* statement = w.CreateEntity("DialogPanel", &canvas->node());
    statement->AddComponent<ui::RectTransform>();
    Entity* text = w.CreateEntity("DialogText", &statement->node());
    text->AddComponent<ui::RectTransform>();
    auto* dialogText = text->AddComponent<ui::Text>();
    Entity* skip = w.CreateEntity("SkipButton", &statement->node());
    skip->AddComponent<ui::RectTransform>();
    skip->AddComponent<ui::Image>();
    auto* skipButton = skip->AddComponent<ui::Button>();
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
    for (int i = 0; i < 4; ++i) gc->playerSpawnPoint.push_back(Spot(w, "Start" + std::to_string(i), kHome));
    gc->playerControls = controls;
    gc->dialogPanel = statement;
    gc->dialogText = dialogText;
    gc->skipButton = skipButton;
    gc->timer = timer;
    gc->blendImage = blendImage;
    gc->playerCamera = camera;
    gc->Camera_Player = camera->GetComponent<Camera>();
    gc->screenIndicator = ScreenIndicatorTemplate();
    BuildMissionHud(w, *gc, &canvas->node());

    StolenCarMissionSetup first;
    first.name = "StolenCarMission0";
    first.statements = kStatements;
    first.carSpots = {Spot(w, "CarSpot", kCarSpot, 90)};
    first.parkingSpot = Spot(w, "ParkingSpot", kParkingSpot);
    StolenCarMissionSetup second = first;
    second.name = "StolenCarMission1";
    second.guardSpots = {Spot(w, "GuardSpot0", kCarSpot + Vec3{-6, 0, 0}), Spot(w, "GuardSpot1", kCarSpot + Vec3{6, 0, 0})};
    Entity* route = w.CreateEntity("GuardRoute");
    for (float x : {-10.f, 10.f}) {
        Entity* p = w.CreateEntity("Waypoint", &route->node());
        p->node().SetPosition(kCarSpot + Vec3{x, 0, -4});
    }
    second.guardRoute = route;
    DealerMissionLists lists;
    lists["MCarStollenDealer"] = {BuildStolenCarMission(w, first), BuildStolenCarMission(w, second)};
    BuildDealersAt(w, *gc, kDealers, lists);
}

class StolenCarWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 30;

    StolenCarWorld() {
        char tmpl[] = "/tmp/cityrush-stolencar-XXXXXX";
        dataDir = mkdtemp(tmpl);
        StoredSettings::Open(dataDir);
        AdNetwork::SetFill(true);
        Application::SetNetworkReachable(true);
        World::RegisterScene(kStolenCarScene, BuildStolenCarTestScene);
    }
    ~StolenCarWorld() override {
        world.reset();
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
        MGameManager::Instance().playerName = "Tommy";
        MGameManager::Instance().ResetMe();
        MGameManager::Instance().reward = 1000;
    }

    void Start() {
        world.reset();
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneNow(kStolenCarScene));
        Run(1);
        ASSERT_NE(gc(), nullptr);
        ASSERT_TRUE(gc()->player);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world->Step(kFrame);
    }
    bool Press(const std::string& name) {
        bool pressed = ui::PressButton(*world, name);
        world->Step(kFrame);
        return pressed;
    }
    MGameController* gc() const { return MGameController::Instance; }
    Entity* Find(const std::string& name) const {
        for (Entity* e : world->Entities())
            if (e && !e->destroyed() && e->name == name) return e;
        return nullptr;
    }
    bool Open(const std::string& name) const {
        Entity* e = Find(name);
        return e && e->activeInHierarchy();
    }
    void WalkTo(const Vec3& p) {
        gc()->player->SetPosition(p);
        Run(0.2f);
    }
    CSMission* Mission(int i) const {
        Entity* e = Find("StolenCarMission" + std::to_string(i));
        return e ? e->GetComponent<CSMission>() : nullptr;
    }
    /// Walks into the stolen-car dealer and steps frames until his mission comes on; the
    /// mission has then run for one frame.
    CSMission* TakeMission() {
        WalkTo(kDealers.at("MCarStollenDealer") + Vec3{0, 1, 0});
        WalkTo(kHome);
        CSMission* m = Mission(DealerProgress("MCarStollenDealer"));
        for (int i = 0; i < 200 && m && !m->isActiveAndEnabled(); ++i) world->Step(kFrame);
        EXPECT_TRUE(m && m->isActiveAndEnabled()) << "the dealer did not start his mission";
        world->Step(kFrame);
        return m;
    }
    std::string Statement() const { return gc()->dialogText ? gc()->dialogText->text : ""; }
    std::string Clock() const { return gc()->timer->Display(); }
    /// The marked cars standing (their bodies carry StolenCar).
    std::vector<StolenCar*> Cars() const {
        std::vector<StolenCar*> out;
        for (StolenCar* c : world->FindObjectsOfType<StolenCar>(true))
            if (!c->entity().destroyed()) out.push_back(c);
        return out;
    }
    std::vector<MParkingPoint*> ParkingPoints() const {
        std::vector<MParkingPoint*> out;
        for (MParkingPoint* p : world->FindObjectsOfType<MParkingPoint>(true))
            if (!p->entity().destroyed()) out.push_back(p);
        return out;
    }
    int Indicators() const {
        int n = 0;
        for (auto& i : gc()->indicatorHolder)
            if (i) ++n;
        return n;
    }
    bool Offered(const std::string& kind) const {
        Entity* d = Find(kind);
        return d && d->GetComponent<BoxCollider>()->enabled();
    }
    /// The player gets into a marked car: its drive source sends this when he has sat down.
    void GetInto(StolenCar* car) {
        ASSERT_NE(car, nullptr);
        car->entity().SendMessage("UpdateStolenCar");
        world->Step(kFrame);
    }

    std::string dataDir;
    std::unique_ptr<World> world;
};

}  // namespace cr::testing
