#pragma once
// A small open world for the stunt mission: the mission world's controller and HUD (statement box
// with its text and a drawn skip button, clock, the mission dialogs), the sound board, and the
// stunt dealer offering one mission whose five gates stand in a row along +x (each faces along
// the row). The player walks on a kinematic body; "driving" is a second body tagged "Player"
// that the test pushes through the gates while it holds the controller's mode flag, as a drive
// source does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/MAudioManager.h"
#include "missions/CStuntMission.h"
#include "missions/StuntPoint.h"
#include "platform/audio/ClipLibrary.h"
#include "scenes/stunt/StuntMissions.h"
#include "../MissionWorld.h"

namespace cr::testing {

inline constexpr const char* kStuntScene = "StuntTest";
inline constexpr Vec3 kDealer{-20, 0, 0};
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
    RegisterMissionRunner("StuntRunner");

    Entity* sound = w.CreateEntity("AudioManager");
    auto* audio = sound->AddComponent<MAudioManager>();
    audio->extraAudioSource = sound->AddComponent<AudioSource>();
    audio->objectCollectClip = ClipLibrary::Get("ObjectCollect");
    audio->missionCompleteClip = ClipLibrary::Get("MissionPassed");

    MGameController* gc = BuildMissionController(w, kAway, {.statementText = true, .skipImage = true});

    std::vector<std::pair<Vec3, float>> gates;
    for (size_t i = 0; i < TestPlan().gates.size(); ++i) gates.push_back({GatePos(int(i)), 90.f});
    CStuntMission* mission = BuildStuntMission(w, TestPlan(), kDealer, gates);
    BuildDealersAt(w, *gc, {{MCarStuntsDealer::kKind, kDealer}}, {{MCarStuntsDealer::kKind, {&mission->entity()}}});
}

/// Settles for half a second.
class StuntWorld : public MissionTestWorld {
protected:
    StuntWorld() : MissionTestWorld(kStuntScene, /*settle=*/0.5f) {
        World::RegisterScene(kStuntScene, BuildStuntTestScene);
        EmptyMenuAndCity();
        TestPlan() = DefaultPlan();
        MGameManager::Instance().ResetMe();
    }

    void Start() {
        world.reset();
        game().ResetMe();  // as a pass, a given-up dialog or the menu leaves it
        MissionTestWorld::Start();
    }
    MGameManager& game() const { return MGameManager::Instance(); }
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

    Ref<Entity> ride;
};

}  // namespace cr::testing
