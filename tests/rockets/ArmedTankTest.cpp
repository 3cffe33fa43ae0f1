// An armed tank of the open world carries the turret launcher: on only while the tank is
// driven, fired by the tank's fire button, from the tank's own muzzle.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/FireRocket.h"
#include "combat/ProjectileMoveScript.h"
#include "core/MGameController.h"
#include "platform/character/Health.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"
#include "police/CivilianKillReporter.h"
#include "scenes/ground/GroundVehicles.h"
#include "scenes/rockets/RocketsScene.h"
#include "vehicles/TankDriveSources.h"
#include "vehicles/TankWheels.h"

namespace cr::test {
namespace {

constexpr float kDt = 1.f / 60;

// Takes one tank through parked, driven and left. The launcher's state is read after a step each
// time, because it follows the tank's state from frame to frame.
TEST(ArmedTank, LauncherIsOnOnlyWhileDrivenAndFiresFromTheTankMuzzle) {
    World world;
    auto* gc = world.CreateEntity("GameplayController")->AddComponent<MGameController>();
    Entity* camera = world.CreateEntity("Camera");
    gc->drone_Camera = camera->AddComponent<Camera>();
    BuildRockets(world, *gc);
    Entity* tank = BuildGroundVehicle(world, GroundVehicleKind::ArmedTank, {0, 0.5f, 0}, 0);
    ASSERT_NE(tank, nullptr);
    FireTankRocket* launcher = ArmTank(*tank);
    ASSERT_NE(launcher, nullptr);
    auto* source = tank->GetComponent<TankDriveSourceBase>();
    world.Step(kDt);
    // Nobody drives yet, so the first step must leave the launcher off.
    EXPECT_FALSE(launcher->enabled());

    // Something to shoot at, ahead of the turret.
    const Vec3 muzzle = source->firingPoint->position();
    Entity* car = world.CreateEntity("Traffic");
    car->tag = "TrafficCar";
    car->SetLayer(10);
    // 30 units ahead with its node 4 below the muzzle. The collider is 10 high and spans from 9
    // below the muzzle to 1 above it, so a level shot meets it.
    car->node().SetPosition({muzzle.x, muzzle.y - 4, muzzle.z + 30});
    car->AddComponent<BoxCollider>()->SetSize({3, 10, 2});
    Health* health = car->AddComponent<Health>();

    // Driven: the turret drive goes on and the fire buttons are shown.
    tank->SetLayerRecursively(CivilianKillReporter::kPlayerVehicleLayer);
    source->tankWheels->SetEnabled(true);
    source->fireButton->SetActive(true);
    world.Step(kDt);
    ASSERT_TRUE(launcher->enabled());
    EXPECT_EQ(launcher->firePoint.get(), source->firingPoint.get());
    ASSERT_TRUE(ui::PressButton(world, "FireButton"));
    // The argument true includes inactive objects, so a rocket already back in its pool is counted
    // as well.
    std::vector<ProjectileMoveScript*> rockets = world.FindObjectsOfType<ProjectileMoveScript>(true);
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_LT(Distance(rockets[0]->node().position(), muzzle), 1e-3f);
    // Half a second of game time, enough for the rocket to cross the 30 units and kill.
    for (int i = 0; i < 30; ++i) world.Step(kDt);
    EXPECT_FALSE(health->IsAlive());

    // Left: the launcher goes off and the button fires nothing.
    source->tankWheels->SetEnabled(false);
    world.Step(kDt);
    EXPECT_FALSE(launcher->enabled());
    // The return value is ignored on purpose: whether or not the press finds a button, the rocket
    // count must stay at one.
    ui::PressButton(world, "FireButton");
    EXPECT_EQ(world.FindObjectsOfType<ProjectileMoveScript>(true).size(), 1u);
}

// The same three stages for a flying craft, where the layer alone decides whether the launcher and
// its button are on.
TEST(ArmedCraft, LauncherIsOnOnlyWhileFlownAndFiresFromTheRocketButton) {
    World world;
    auto* gc = world.CreateEntity("GameplayController")->AddComponent<MGameController>();
    Entity* camera = world.CreateEntity("Camera");
    gc->drone_Camera = camera->AddComponent<Camera>();
    // Must exist before ArmCraft, since the rocket button is looked up beneath it afterwards.
    gc->droneControls = world.CreateEntity("DroneControls");
    BuildRockets(world, *gc);
    Entity* craft = world.CreateEntity("Jet");
    // Faces +x while the camera looks along +z, so the rocket's direction shows which of the two
    // it follows. The muzzle ends up at (3, 20, 0) and the aim point lies 500 ahead of the camera
    // at the origin, so the shot is about 2.3 degrees off +z, within the 3 allowed below.
    craft->node().SetPositionAndRotation({0, 20, 0}, Quat::Euler({0, 90, 0}));
    Node* muzzle = &world.CreateEntity("FirePoint", &craft->node())->node();
    muzzle->SetLocalPosition({0, 0, 3});
    FireRocket* launcher = ArmCraft(*gc, *craft, *muzzle);
    ASSERT_NE(launcher, nullptr);
    world.Step(kDt);
    EXPECT_FALSE(launcher->enabled());
    Entity* button = &gc->droneControls->node().Find("RocketButton")->entity();
    EXPECT_FALSE(button->activeSelf()) << "no rocket button for a craft nobody flies";
    ui::PressButton(world, "RocketButton");  // parked: the button fires nothing
    EXPECT_TRUE(world.FindObjectsOfType<ProjectileMoveScript>(true).empty());

    craft->SetLayer(CivilianKillReporter::kPlayerVehicleLayer);  // the player takes off in it
    world.Step(kDt);
    ASSERT_TRUE(launcher->enabled());
    EXPECT_TRUE(button->activeSelf());
    // The launcher must use the very node handed to ArmCraft, not a copy of its place.
    EXPECT_EQ(launcher->firePoint.get(), muzzle);
    ASSERT_TRUE(ui::PressButton(world, "RocketButton"));
    std::vector<ProjectileMoveScript*> rockets = world.FindObjectsOfType<ProjectileMoveScript>(true);
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_LT(Distance(rockets[0]->node().position(), muzzle->position()), 1e-3f);
    // Nothing under the cross-hair: the camera looks along +z, so the rocket does too.
    EXPECT_LT(Angle(rockets[0]->node().forward(), Vec3{0, 0, 1}), 3.f);

    // Changing the layer is all it takes to count as having left the craft.
    craft->SetLayer(0);  // left
    world.Step(kDt);
    EXPECT_FALSE(launcher->enabled());
    EXPECT_FALSE(button->activeSelf());
    ui::PressButton(world, "RocketButton");
    EXPECT_EQ(world.FindObjectsOfType<ProjectileMoveScript>(true).size(), 1u);
}

TEST(ArmedTank, AVehicleWithoutATankDriveSourceIsNotArmed) {
    World world;
    Entity* car = world.CreateEntity("Car");
    // Set up before the call: refusing to arm a plain car returns null and also has to leave a
    // message in the log.
    LogCapture log;
    EXPECT_EQ(ArmTank(*car), nullptr);
    EXPECT_TRUE(log.Contains("rockets: "));
}

}  // namespace
}  // namespace cr::test
