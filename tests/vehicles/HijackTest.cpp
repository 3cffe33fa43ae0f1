// The whole ride through the player's own controls: step in front of a traffic car (it stops
// and honks), press the action button, the driver is thrown out and runs off screaming, drive
// away with the radio on, press it again to get out, walk off, and the car goes back into
// traffic.
#include "platform/character/PlayerCommands.h"
#include "platform/input/Input.h"
#include "tests/vehicles/DriveWorld.h"
#include "traffic/TrafficPauseOnPlayer.h"

namespace cr::test {
namespace {

class Hijack : public DriveWorld {
protected:
    void Press(const char* button) {
        Input::SetButton(InputSource::Console, button, true);
        Frames(1);
        Input::SetButton(InputSource::Console, button, false);
        Frames(1);
    }
};

TEST_F(Hijack, ThePlayerTakesATrafficCarDrivesItLeavesItAndItGoesBackIntoTraffic) {
    options.trafficCars = 2;
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    ASSERT_TRUE(RunUntil([&] { return c.ai->movingSteps() > 30; }));
    Entity* driver = c.source->tDriver.get();
    ASSERT_NE(driver, nullptr);

    // In front of the car, a little to its left: it stops for him.
    Node& car = c.car->node();
    PutPlayer(car.position() + car.forward() * 3.5f - car.right() * 1.f);
    ASSERT_TRUE(RunUntil([&] { return c.ai->paused(); }, 30));
    EXPECT_EQ(audio->CillisionAudioSouce->clip != nullptr, true);

    Press("action");
    auto* ride = DriveAbilities::Current(player);
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(ride->vehicle(), c.car);
    ASSERT_TRUE(RunUntil([&] { return ride->isSeated(); }, 900));

    // Seated: the driver is out and the car is the player's.
    EXPECT_EQ(Slot(c.slot), nullptr);
    EXPECT_EQ(driver->node().parent(), nullptr);
    EXPECT_TRUE(driver->GetComponent<MTrafficDriver>()->enabled());
    EXPECT_TRUE(gc->isPlayerInCar);
    EXPECT_TRUE(gc->radio->activeSelf());
    auto d = PlayerCommands::Describe(player);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->mode, "car");
    // Named as the traffic spawner's entity is, not by the body the model builds under it.
    ASSERT_TRUE(c.car->node().parent());
    EXPECT_EQ(d->vehicle, c.car->node().parent()->entity().name);
    EXPECT_NE(d->vehicle, "Body");
    TrafficStateInfo st = TrafficState();
    EXPECT_EQ(st.taken, 1);
    EXPECT_EQ(st.onRoad + st.far + st.taken, st.slots);
    const auto recent = Analytics::Recent(10);
    EXPECT_NE(std::find(recent.begin(), recent.end(), "EnterInCar"), recent.end());

    // The driver screams and walks off while the player drives away.
    Input::SetAxis(InputSource::Console, "Vertical", 1.f);
    Run(2.0);
    Input::SetAxis(InputSource::Console, "Vertical", 0.f);
    EXPECT_TRUE(audio->hitAudioSource->clip != nullptr);
    EXPECT_NE(driver->GetComponent<Rigidbody>(), nullptr);
    auto* controller = c.car->GetComponent<CarController>();
    Input::SetButton(InputSource::Console, "handbrake", true);
    EXPECT_TRUE(RunUntil([&] { return controller->velocityMagnitude() < 0.3f; }, 600));
    Input::SetButton(InputSource::Console, "handbrake", false);

    Press("action");
    ASSERT_TRUE(RunUntil([&] { return !DriveAbilities::Current(player); }, 300));
    EXPECT_FALSE(gc->isPlayerInCar);
    EXPECT_EQ(PlayerCommands::Describe(player)->mode, "foot");
    EXPECT_EQ(c.car->tag, "TrafficCar");
    EXPECT_EQ(Analytics::Count("ExitFromCar"), 1u);

    // He walks away; about a second after he is 50 units off, the car is the spawner's again.
    PutPlayer(car.position() + Vec3{0, 0, 55});
    const double back = SecondsUntil([&] { return Slot(c.slot) != nullptr; }, 2.0);
    EXPECT_GE(back, 0.);
    EXPECT_LE(back, 1.1);
    ASSERT_TRUE(RunUntil([&] { return c.carrier->activeSelf() && c.ai->aiEnabled(); }, 1200));
    st = TrafficState();
    EXPECT_EQ(st.taken, 0);
    EXPECT_EQ(st.onRoad, 2);
    // And the pooled driver waits for the next car that needs one.
    ASSERT_TRUE(RunUntil([&] { return !driver->activeSelf(); }, 900));
    EXPECT_EQ(driver->node().parent(), gc->trafficDriverPool.get());
}

}  // namespace
}  // namespace cr::test
