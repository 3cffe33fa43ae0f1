#pragma once
// A small open world for the officer mission: flat walkable ground, the gameplay controller
// with the HUD pieces the mission uses (statement box with its skip button, clock, blend image,
// the mission dialogs), the three dealers, an ad manager over the simulated ad network, and the
// officer dealer offering one squad mission built from the game's own officer and guard
// templates: two walking officers with routes, one standing officer, and one guard. The player
// starts far from the squad, out of its sight. Driven as a player drives it: walking into the
// dealer, pressing buttons by name, letting time pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/MEnemyAI.h"
#include "combat/MTargetEnemeyAI.h"
#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "missions/MDealers.h"
#include "missions/MTimer.h"
#include "missions/OKMission.h"
#include "platform/ads/AdNetwork.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/Health.h"
#include "platform/graphics/Camera.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/navigation/NavMeshBuildInput.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/pathmover/WaypointPath.h"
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
#include "scenes/gang/GangScene.h"
#include "scenes/missions/MissionScene.h"
#include "scenes/officers/OfficerMissions.h"
#include "services/AdManager.h"

namespace cr::testing {

inline constexpr const char* kOfficersScene = "OfficersTest";
inline const std::map<std::string, Vec3> kOfficersDealers = {
    {"MCarStollenDealer", {-120, 0, -100}}, {"MCarStuntsDealer", {-120, 0, -80}}, {"MOfficersDealer", {-100, 0, -120}}};
inline constexpr Vec3 kStart{-120, 0, -120};

/// How the test scene's mission is set up (changed by a test before Start()).
struct OfficersSetup {
    bool squad = true;
    int toKill = 3;
    int minutes = 3, seconds = 30;
    /// Routes of the walking officers; fewer entries leave the later targets without one.
    int routes = 2;
};
inline OfficersSetup& SceneSetup() {
    static OfficersSetup s;
    return s;
}

inline std::unique_ptr<NavMeshData> OfficersFlatMesh() {
    static const std::vector<uint8_t> bytes = [] {
        NavMeshBuildInput in;
        in.AddRect(-150, -150, 150, 150, 0, NavArea::Walkable);
        NavMeshSettings s;
        s.cellSize = 0.5f;
        s.tileSize = 100;
        auto mesh = NavMeshData::Build(in, s);
        return mesh ? mesh->ToBytes() : std::vector<uint8_t>{};
    }();
    return NavMeshData::FromBytes(bytes, 0);
}

inline Entity* RouteEntity(World& w, const std::string& name, std::vector<Vec3> points) {
    Entity* r = w.CreateEntity(name);
    for (size_t i = 0; i < points.size(); ++i)
        w.CreateEntity("Waypoint" + std::to_string(i), &r->node())->node().SetPosition(points[i]);
    return r;
}

inline void BuildOfficersTestScene(World& w) {
    TemplateStore::Register("OfficersRunner", [](Entity& e) {
        e.tag = "Player";
        auto* body = e.AddComponent<Rigidbody>();
        body->SetKinematic(true);
        auto* capsule = e.AddComponent<CapsuleCollider>();
        capsule->SetCenter({0, 0.9f, 0});
        e.AddComponent<Health>();
    });
    MGameManager::Instance().playerName = "OfficersRunner";
    w.System<NavigationSystem>().SetNavMesh(OfficersFlatMesh());
    w.CreateEntity("Ground")->AddComponent<PlaneCollider>();
    w.CreateEntity("AdManager")->AddComponent<AdManager>();

    Entity* canvas = w.CreateEntity("HUD");
    canvas->AddComponent<ui::Canvas>()->referenceResolution = {1280, 720};
    Entity* controls = w.CreateEntity("PlayerControls", &canvas->node());
    Entity* statement = w.CreateEntity("DialogPanel", &canvas->node());
    Entity* text = w.CreateEntity("DialogText", &statement->node());
    auto* dialogText = text->AddComponent<ui::Text>();
    Entity* skip = w.CreateEntity("SkipButton", &statement->node());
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
    for (int i = 0; i < 4; ++i) {
        Entity* s = w.CreateEntity("Start" + std::to_string(i));
        s->node().SetPosition(kStart);
        gc->playerSpawnPoint.push_back(&s->node());
    }
    gc->playerControls = controls;
    gc->dialogPanel = statement;
    gc->dialogText = dialogText;
    gc->skipButton = skipButton;
    gc->timer = timer;
    gc->blendImage = blendImage;
    gc->playerCamera = camera;
    gc->Camera_Player = camera->GetComponent<Camera>();
    gc->playerControls = controls;
    gc->screenIndicator = TemplateStore::Register("OfficersTestIndicator", [](Entity&) {});
    BuildMissionHud(w, *gc, &canvas->node());

    // The squad, well away from the player: officers 0 and 1 walk round their blocks, officer 2
    // stands, and a guard stands by them.
    const OfficersSetup& setup = SceneSetup();
    w.BeginBuild();
    Entity* e = w.CreateEntity("OfficersMission");
    e->SetActive(false);
    auto* m = e->AddComponent<OKMission>();
    m->missionStatment = {"Line one.", "Line two.", "Line three."};
    m->isGangsterSquad = setup.squad;
    m->gansterToKill = setup.toKill;
    m->minutes = setup.minutes;
    m->seconds = setup.seconds;
    const std::vector<std::pair<const Template*, Vec3>> squad = {
        {OfficerTargetTemplate(w), {80, 0, 80}},
        {OfficerTargetTemplate(w), {100, 0, 60}},
        {OfficerTargetTemplate(w, /*standWatch=*/true), {60, 0, 100}},
        {OfficerGangTemplate(w), {90, 0, 100}},
    };
    for (size_t i = 0; i < squad.size(); ++i) {
        Entity* at = w.CreateEntity("Spawn" + std::to_string(i), &e->node());
        at->node().SetPosition(squad[i].second);
        m->enemies.push_back(squad[i].first);
        m->spawnPoints.emplace_back(&at->node());
    }
    if (setup.routes > 0)
        m->wayPoints.emplace_back(RouteGroup(*RouteEntity(w, "Route0", {{80, 0, 90}, {80, 0, 120}, {110, 0, 120}})));
    if (setup.routes > 1)
        m->wayPoints.emplace_back(RouteGroup(*RouteEntity(w, "Route1", {{100, 0, 40}, {120, 0, 40}})));
    Entity* path = w.CreateEntity("CameraPath", &e->node());
    auto* wp = path->AddComponent<WaypointPath>();
    wp->points = {{-100, 10, -120}, {80, 30, 80}};
    m->cameraPath = wp;
    w.EndBuild();

    DealerMissionLists lists;
    lists["MOfficersDealer"].push_back(e);
    BuildDealersAt(w, *gc, kOfficersDealers, lists);
}

class OfficersWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 30;

    OfficersWorld() {
        char tmpl[] = "/tmp/cityrush-officers-XXXXXX";
        dataDir = mkdtemp(tmpl);
        StoredSettings::Open(dataDir);
        StoredSettings::SetString("AdSdkKey", "c17a05e11");
        AdNetwork::SetFill(true);
        Application::SetNetworkReachable(true);
        World::RegisterScene(kOfficersScene, BuildOfficersTestScene);
        for (const char* name : {"MainMenu", "OpenWorld"}) World::RegisterScene(name, [](World&) {});
        SceneSetup() = OfficersSetup{};
        MGameManager::Instance().ResetMe();
    }
    ~OfficersWorld() override {
        world.reset();
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
        MGameManager::Instance().playerName = "Tommy";
        MGameManager::Instance().ResetMe();
    }

    void Start() {
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneNow(kOfficersScene));
        Run(1);
        ASSERT_NE(gc(), nullptr);
        ASSERT_TRUE(gc()->player);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world->Step(kFrame);
    }
    void Press(const std::string& name) {
        ASSERT_TRUE(ui::PressButton(*world, name)) << "no pressable button " << name;
        world->Step(kFrame);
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
    OKMission* mission() const {
        Entity* e = Find("OfficersMission");
        return e ? e->GetComponent<OKMission>() : nullptr;
    }
    void WalkTo(const Vec3& p) {
        gc()->player->SetPosition(p);
        Run(0.2f);
    }
    /// Walks into the officer dealer and waits until the mission entity comes on.
    void TakeMission() {
        WalkTo(kOfficersDealers.at("MOfficersDealer") + Vec3{0, 1, 0});
        WalkTo(kStart);
        Run(2);
        ASSERT_TRUE(Open("OfficersMission"));
    }
    /// The running mission's targets still alive, in the order it placed them.
    std::vector<Entity*> Living() const {
        std::vector<Entity*> out;
        if (OKMission* m = mission())
            for (Entity* e : m->Targets())
                if (Health* h = e->GetComponent<Health>(); h && h->IsAlive()) out.push_back(e);
        return out;
    }
    /// Kills a living target of the running mission (its health gives out): the first, or one
    /// with the gang AI or the target AI.
    enum class Kind { Any, Officer, Guard };
    void KillOne(Kind kind = Kind::Any) {
        for (Entity* e : Living()) {
            if (kind == Kind::Officer && !e->GetComponent<MTargetEnemeyAI>()) continue;
            if (kind == Kind::Guard && !e->GetComponent<MEnemyAI>()) continue;
            e->GetComponent<Health>()->Kill(e->node().position(), {}, gc()->player.entity());
            world->Step(kFrame);
            return;
        }
        FAIL() << "no living target of that kind";
    }
    int Passed() const { return StoredSettings::GetInt("TotalMissionDone"); }

    std::string dataDir;
    std::unique_ptr<World> world;
};

}  // namespace cr::testing
