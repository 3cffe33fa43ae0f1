#pragma once
// A small open world for police cars: the character world (flat ground with a navigation mesh,
// the gameplay controller with a real player character: locomotion, health) with the car drive
// ability on the player, his car and bike cameras, the busted bar, the dead dialog, the police
// driver pool, and the police car and officer templates of the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Busted.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/animation/Animator.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/Health.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/vehicle/BikeController.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "police/MPoliceCar.h"
#include "police/MPoliceMan.h"
#include "scenes/policecars/PoliceTemplates.h"
#include "vehicles/CarDriveSource.h"
#include "support/CharacterWorld.h"

namespace cr::test {

enum class PlayerMode { Foot, Car, Bike, Flying };
inline const char* ModeName(PlayerMode m) {
    switch (m) {
        case PlayerMode::Foot: return "foot";
        case PlayerMode::Car: return "car";
        case PlayerMode::Bike: return "bike";
        case PlayerMode::Flying: return "flying";
    }
    return "?";
}

class PoliceCarWorld : public CharacterWorld {
protected:
    Entity* bustedPanel = nullptr;
    ui::Image* bustedBar = nullptr;
    Entity* deadDialog = nullptr;
    PoliceTemplates templates;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BuildCharacterWorld(
            "Tommy", {0, 0, 0}, [](Entity& e) { e.AddComponent<DriveAbility>(); },
            [this] {
                Entity* carCam = world.CreateEntity("CarCamera");
                carCam->AddComponent<Camera>();
                gc->carCamera = carCam->AddComponent<CarCamera>();
                carCam->SetActive(false);
                Entity* bikeCam = world.CreateEntity("BikeCamera");
                bikeCam->AddComponent<Camera>();
                gc->bikeCamera = bikeCam->AddComponent<BikeCamera>();
                bikeCam->SetActive(false);
                gc->policeDriverPool = &world.CreateEntity("PoliceDriverPool")->node();
                gc->playerCarPool = &world.CreateEntity("PlayerCarPool")->node();
                bustedPanel = world.CreateEntity("BustedBar");
                auto* busted = bustedPanel->AddComponent<Busted>();
                bustedBar = bustedPanel->AddComponent<ui::Image>();
                bustedBar->type = ui::ImageType::Filled;
                bustedBar->SetFillAmount(0);
                busted->bustedBar = bustedBar;
                bustedPanel->SetActive(false);
                gc->bustedObj = bustedPanel;
                deadDialog = world.CreateEntity("DeadDialog");
                deadDialog->SetActive(false);
                gc->deadDialog = deadDialog;
            }));
        gc->playerLocomotion = loco;
        templates = UsePoliceTemplates(*gc);
        ASSERT_NE(templates.car, nullptr);
        Run(0.1f);
    }

    Entity* SpawnPoliceCar(const Vec3& at, float yaw = 0) {
        return world.Instantiate(templates.car, at, Quat::Euler(0, yaw, 0));
    }
    /// The state an animation controller is in, or blending into.
    static std::string StateOf(const Animator& a) {
        return a.IsInTransition() ? a.GetNextStateName() : a.GetCurrentStateName();
    }
    static MPoliceCar& Police(Entity* car) { return *car->GetComponent<MPoliceCar>(); }
    static CarDriveSource& Source(Entity* car) { return *car->GetComponent<CarDriveSource>(); }
    static MPoliceMan* Officer(Entity* car) {
        Entity* d = Source(car).tDriver.get();
        return d ? d->GetComponent<MPoliceMan>() : nullptr;
    }

    /// Puts the player's feet where the 3D distance from `from` is exactly `distance`, along +x.
    void PlacePlayerAt(const Vec3& from, float distance) {
        float dy = from.y;  // his feet are on the ground, y = 0
        float dx = std::sqrt(std::max(0.f, distance * distance - dy * dy));
        loco->SetPosition({from.x + dx, 0, from.z});
    }

    /// Sets the player mode flags (as the drive sources would) and gives him a vehicle body of
    /// that kind, hovering out of the way at `speed` units per second, for the busting test.
    Rigidbody* GivePlayerVehicle(PlayerMode mode, float speed) {
        gc->isPlayerInCar = mode == PlayerMode::Car;
        gc->isPlayerOnBike = mode == PlayerMode::Bike;
        gc->isPlayerFlying = mode == PlayerMode::Flying;
        if (mode == PlayerMode::Foot) return nullptr;
        VehicleParams p;
        p.name = std::string("Player") + ModeName(mode);
        p.position = {0, 40, -100};
        Entity* v = BuildVehicle(world, mode == PlayerMode::Bike ? VehicleKind::Bike : VehicleKind::Car, p);
        // No engine, downforce or gravity: the body keeps exactly the speed it is given.
        if (auto* car = v->GetComponent<CarController>()) {
            car->SetEnabled(false);
            if (mode == PlayerMode::Car) gc->carCamera->SetTarget(car);
        }
        if (auto* bike = v->GetComponent<BikeController>()) {
            bike->SetEnabled(false);
            gc->bikeCamera->SetTarget(&v->node());
        }
        auto* body = v->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        world.Step(kDt);
        body->SetVelocity({speed, 0, 0});
        return body;
    }

    /// A police car that has started its chase, held in place (its AI still at the wheel).
    Entity* ChasingCarHeldAt(const Vec3& at) {
        Entity* car = SpawnPoliceCar(at);
        Run(MPoliceCar::kActivationDelay + 0.1f);
        EXPECT_TRUE(Police(car).isActivated);
        Police(car).rigid->SetKinematic(true);
        return car;
    }
};

}  // namespace cr::test
