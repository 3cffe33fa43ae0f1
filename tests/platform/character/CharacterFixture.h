#pragma once
// A tiny street for character tests: flat ground, one player character with every drive
// ability, and vehicles that carry a drive source recording the calls it receives (as the
// game's vehicles do, it listens to the door event from EnterVehicle to ExitedVehicle).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/character/CharacterEvents.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/Health.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"

namespace cr::test {

constexpr float kFrame = 1.f / 60;

/// One recorder for the calls of all four contracts; `Contract` picks which one it carries.
template <class Contract>
struct RecordingSource : Component, Contract {
    std::vector<std::string>* log = nullptr;
    std::string label;
    Ref<Entity> seat;
    int animatorId = 3;
    bool guardWithBikeFlag = false;  // the bike sources' take-over guard
    Ref<Entity> character;

    void Say(const std::string& what) {
        if (log) log->push_back(label + what);
    }
    Entity* VehicleEntity() const override { return &entity(); }
    Node* VehicleNode() const override { return &entity().node(); }
    Node* DriverLocation() const override { return seat ? &seat->node() : nullptr; }
    int AnimatorID() const override { return animatorId; }
    float EnteringDelay() const override { return 0.5f; }
    void GoingForVehicle(Entity* c) override {
        if (guardWithBikeFlag) {
            if (!BikeDriveAbility::isvalid) {
                Say("Going(refused)");
                return;
            }
            BikeDriveAbility::isvalid = false;
        }
        Say("Going");
    }
    void EnterVehicle(Entity* c) override {
        character = c;
        CharacterEvents::Register(c, "OnAnimatorOpenCloseDoor", this, &RecordingSource::Door);
        Say("Enter");
    }
    void EnteredVehicle(Entity* c) override { Say("Entered"); }
    void ExitVehicle(Entity* c) override {
        if (guardWithBikeFlag) BikeDriveAbility::isvalid = true;
        Say("Exit");
    }
    void ExitedVehicle(Entity* c) override {
        CharacterEvents::Unregister(c, "OnAnimatorOpenCloseDoor", this, &RecordingSource::Door);
        Say("Exited");
    }
    void Door() { Say("Door"); }
};

struct StreetFixture : ::testing::Test {
    World world;
    std::vector<std::string> calls;
    Entity* ground = nullptr;
    Entity* player = nullptr;
    CharacterLocomotion* loco = nullptr;
    Health* health = nullptr;

    void SetUp() override {
        BikeDriveAbility::isvalid = true;
        JetDriveAbility::isvalid = true;
        ground = world.CreateEntity("Ground");
        ground->AddComponent<PlaneCollider>();
        player = world.CreateEntity("Tommy(Clone)");
        player->tag = "Player";
        health = player->AddComponent<Health>();
        loco = player->AddComponent<CharacterLocomotion>();
        loco->useInput = true;
        player->AddComponent<DriveAbility>();
        player->AddComponent<BikeDriveAbility>();
        player->AddComponent<TankDriveAbility>();
        player->AddComponent<JetDriveAbility>();
        Frames(2);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    /// Runs frames until `pred` holds or `maxSeconds` pass; true when it held.
    template <class P>
    bool RunUntil(P pred, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (pred()) return true;
            world.Step(kFrame);
        }
        return pred();
    }
    void Press(const char* button) {
        Input::SetButton(InputSource::Console, button, true);
        Frames(1);
        Input::SetButton(InputSource::Console, button, false);
        Frames(1);
    }

    /// A vehicle body (a box on the ground) with a seat and a recording source of `Contract`.
    template <class Contract>
    RecordingSource<Contract>* AddVehicle(const std::string& name, const Vec3& at,
                                          const std::string& label = "") {
        Entity* v = world.CreateEntity(name);
        v->node().SetPosition(at);
        auto* body = v->AddComponent<BoxCollider>();
        body->SetSize({1.8f, 1.4f, 4.f});
        body->SetCenter({0, 0.7f, 0});
        Entity* seat = world.CreateEntity("Seat", &v->node());
        seat->node().SetLocalPosition({-0.4f, 0.6f, 0.2f});
        auto* src = v->AddComponent<RecordingSource<Contract>>();
        src->log = &calls;
        src->label = label;
        src->seat = seat;
        return src;
    }

    DriveAbilityBase* Ride() { return DriveAbilities::Current(player); }
};

}  // namespace cr::test
