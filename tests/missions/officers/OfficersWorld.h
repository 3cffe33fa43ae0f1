#pragma once
// A small open world for the officer mission: flat walkable ground, the mission world's
// controller and HUD (statement box with its text and skip button, clock, blend image, the
// mission dialogs), the three dealers, an ad manager over the simulated ad network, and the
// officer dealer offering one squad mission built from the game's own officer and guard
// templates: two walking officers with routes, one standing officer, and one guard. The player
// starts far from the squad, out of its sight. Driven as a player drives it: walking into the
// dealer, pressing buttons by name, letting time pass.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/MEnemyAI.h"
#include "combat/MTargetEnemeyAI.h"
#include "combat/WaypointGroup.h"
#include "missions/OKMission.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationSystem.h"
#include "scenes/gang/GangScene.h"
#include "scenes/officers/OfficerMissions.h"
#include "support/FlatNavMesh.h"
#include "../MissionWorld.h"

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

inline Entity* RouteEntity(World& w, const std::string& name, std::vector<Vec3> points) {
    Entity* r = w.CreateEntity(name);
    for (size_t i = 0; i < points.size(); ++i)
        w.CreateEntity("Waypoint" + std::to_string(i), &r->node())->node().SetPosition(points[i]);
    return r;
}

inline void BuildOfficersTestScene(World& w) {
    RegisterMissionRunner("OfficersRunner", Vec3{0, 0.9f, 0});
    w.System<NavigationSystem>().SetNavMesh(test::FlatNavMesh(150));
    w.CreateEntity("Ground")->AddComponent<PlaneCollider>();
    w.CreateEntity("AdManager")->AddComponent<AdManager>();
    MGameController* gc = BuildMissionController(
        w, kStart,
        {.statementText = true, .screenIndicator = TemplateStore::Register("OfficersTestIndicator", [](Entity&) {})});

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

/// Settles for a second.
class OfficersWorld : public MissionTestWorld {
protected:
    OfficersWorld() : MissionTestWorld(kOfficersScene, /*settle=*/1) {
        AdsReady(/*sdkKey=*/true);
        World::RegisterScene(kOfficersScene, BuildOfficersTestScene);
        EmptyMenuAndCity();
        SceneSetup() = OfficersSetup{};
        MGameManager::Instance().ResetMe();
    }

    OKMission* mission() const {
        Entity* e = Find("OfficersMission");
        return e ? e->GetComponent<OKMission>() : nullptr;
    }
    /// Walks into the officer dealer and waits until the mission entity comes on.
    void TakeMission() {
        EnterDealer(kOfficersDealers.at("MOfficersDealer"), kStart);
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
};

}  // namespace cr::testing
