// The flight model: speed blending per frame, damping, contacts, the jetpack's ground probe and
// the leash that puts a craft back.
#include "tests/flight/FlightWorld.h"

#include "platform/flight/ParticleBurst.h"
#include "vehicles/DroneDistanceLimit.h"

namespace cr::test {

// Flies craft from the game's templates without a rider and compares the flight model's numbers
// with values worked out by hand. Hover places a craft and switches its DroneController on; the
// stick axes from the base fixture then steer it while the world is stepped frame by frame. Most
// checks read the controller's forces, its ground distance and its last collision speed directly.
// Walls and trigger boxes are added only where a test needs something to hit or to look through.
class DroneControllerTest : public FlightWorld {
protected:
    /// A craft of the game hovering at `position`, flight model on (no rider needed).
    DroneController* Hover(FlyingKind kind, const Vec3& position) {
        Entity* craft = MakeFlyingVehicle(*world, kind, position, 0);
        EXPECT_NE(craft, nullptr);
        auto* drone = craft->GetComponent<DroneController>();
        drone->SetEnabled(true);
        return drone;
    }
    Entity* Wall(const Vec3& at) {
        Entity* wall = world->CreateEntity("Wall");
        wall->node().SetPosition(at);
        // The wall is one unit thick, so with its centre at z = 6 the face towards a craft at the
        // origin lies at z = 5.5.
        wall->AddComponent<BoxCollider>()->SetSize({20, 20, 1});
        return wall;
    }
    int Sparks() const {
        int n = 0;
        // Counts by the name a spawned copy of the template gets, so that other bursts in the
        // world, such as those of the craft, are left out.
        for (ParticleBurst* p : world->FindObjectsOfType<ParticleBurst>())
            if (p->entity().name == std::string(kSparksTemplate) + "(Clone)") ++n;
        return n;
    }
};

TEST_F(DroneControllerTest, FullStickClosesFifteenPercentOfTheGapEachFrameAndReleaseFourPercent) {
    DroneController* drone = Hover(FlyingKind::Heli, {0, 30, 0});
    drone->forwardSpeed = 7;
    Frames(1);
    Axis("Vertical", 1);
    // Each value adds 15% of what is missing to 7: 0 + 1.05 = 1.05, then 1.05 + 0.8925 = 1.9425,
    // then 1.9425 + 0.758625 = 2.701125.
    const float expected[] = {1.05f, 1.9425f, 2.701125f};
    for (float e : expected) {
        Frames(1);
        EXPECT_NEAR(drone->driveForce, e, 1e-3f);
    }
    float v = drone->driveForce;
    Axis("Vertical", 0);
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        v *= 0.96f;
        EXPECT_NEAR(drone->driveForce, v, 1e-3f);
    }
    // A creeping craft reads as stopped once below 0.01.
    for (int i = 0; i < 300 && drone->driveForce != 0; ++i) Frames(1);
    EXPECT_EQ(drone->driveForce, 0.f);
    // Only driveForce snaps to zero. The body keeps the last small velocity it was given, just
    // under 0.01.
    EXPECT_GT(drone->rigid->velocity().Length(), 0.f);
    EXPECT_LT(drone->rigid->velocity().Length(), 0.0101f);
}

TEST_F(DroneControllerTest, AngularVelocityIsDampedBySevenPercentAFrameAtUnitMassAndScale) {
    DroneController* drone = Hover(FlyingKind::Heli, {0, 30, 0});
    Frames(1);
    // The expected factor of 0.93 holds for a mass of 1, so the template's mass is checked first.
    ASSERT_FLOAT_EQ(drone->rigid->mass(), 1.f);
    drone->rigid->SetAngularVelocity({1, 0, 0});
    // Update is called directly, so exactly one damping step is applied and no physics step can
    // alter the spin before it is read.
    drone->Update();
    EXPECT_NEAR(drone->rigid->angularVelocity().x, 0.93f, 1e-4f);
}

TEST_F(DroneControllerTest, SparksAboveOneAndTheMotorCutAboveSix) {
    struct Case {
        float speed;
        bool sparks, motorOn;
    } cases[] = {{1.0f, false, true}, {6.0f, true, true}, {6.5f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Each case gets a fresh world, since sparks, a stopped motor or a held stick would
        // otherwise carry over into the next one.
        TearDown();
        SetUp();
        Wall({0, 30, 6});
        DroneController* drone = Hover(FlyingKind::Heli, {0, 30, 0});
        // The craft flies at exactly c.speed: the whole gap is closed every frame.
        drone->acceleration = 10;
        drone->forwardSpeed = c.speed;
        Axis("Vertical", 1);
        ASSERT_TRUE(RunUntil([&] { return drone->collisionMagnitude > 0; }, 10));
        EXPECT_NEAR(drone->collisionMagnitude, c.speed, 1e-3f);
        EXPECT_EQ(drone->motorOn, c.motorOn);
        EXPECT_EQ(Sparks() > 0, c.sparks);
    }
}

TEST_F(DroneControllerTest, SparksAreRemovedWhenTheirBurstIsOver) {
    Wall({0, 30, 6});
    DroneController* drone = Hover(FlyingKind::Heli, {0, 30, 0});
    drone->acceleration = 10;
    drone->forwardSpeed = 4;
    Axis("Vertical", 1);
    ASSERT_TRUE(RunUntil([&] { return Sparks() > 0; }, 10));
    // Letting go of the stick stops the craft pushing into the wall, where new contacts could keep
    // adding sparks.
    Axis("Vertical", 0);
    EXPECT_TRUE(RunUntil([&] { return Sparks() == 0; }, 2));
}

TEST_F(DroneControllerTest, AJetpackThatOnceSawTheGroundKeepsThatHeightAndStopsDiving) {
    DroneController* pack = Hover(FlyingKind::JetPack, {10, 3, 10});
    // The helicopter serves as the comparison: its ground distance stays infinite, so the height
    // found below belongs to the jetpack's probe.
    DroneController* heli = Hover(FlyingKind::Heli, {30, 3, 10});
    Frames(2);
    EXPECT_NEAR(pack->groundDistance, 3.f, 0.05f);
    EXPECT_TRUE(std::isinf(heli->groundDistance));
    // Far above the probe's reach the last height stays, so no dive force: a full dive slider
    // leaves a level jetpack level, while the helicopter pitches.
    pack->node().SetPosition({10, 40, 10});
    heli->node().SetPosition({30, 40, 10});
    gc->sliderDrone->GetComponent<ui::Slider>()->SetValue(1);
    Frames(30);
    EXPECT_NEAR(pack->groundDistance, 3.f, 0.05f);
    EXPECT_LT(pack->uprightAngleDistance, 1e-6f);
    EXPECT_GT(heli->uprightAngleDistance, 1e-5f);
}

TEST_F(DroneControllerTest, TheGroundProbeLooksThroughTriggerVolumes) {
    // A mission's trigger box (a stunt gate, a dealer) under the craft is not ground.
    Entity* gate = world->CreateEntity("GateTrigger");
    gate->node().SetPosition({10, 1, 10});
    auto* box = gate->AddComponent<BoxCollider>();
    box->SetSize({6, 2, 6});
    // The box reaches from y = 0 to y = 2. If the probe stopped at its top, a craft at height 3
    // would read 1 instead of 3.
    box->SetTrigger(true);
    DroneController* pack = Hover(FlyingKind::JetPack, {10, 3, 10});
    Frames(2);
    EXPECT_NEAR(pack->groundDistance, 3.f, 0.05f);
}

TEST_F(DroneControllerTest, AJetpackCloseToTheGroundCannotDescend) {
    DroneController* pack = Hover(FlyingKind::JetPack, {10, 1.0f, 10});
    Frames(2);
    LogCapture log;
    Axis("Mouse Y", -1);
    Frames(10);
    // Exactly zero, not merely small: the downward stick is ignored this close to the ground, and
    // the craft stays at its height.
    EXPECT_EQ(pack->liftForce, 0.f);
    EXPECT_TRUE(log.Contains("GG"));
    EXPECT_NEAR(pack->node().position().y, 1.0f, 0.05f);
    // Higher up the same stick sinks it.
    pack->node().SetPosition({10, 4, 10});
    Frames(10);
    EXPECT_LT(pack->liftForce, -1.f);
}

TEST_F(DroneControllerTest, MotorOffStopsTheFlightAndPushingUpRestartsIt) {
    DroneController* drone = Hover(FlyingKind::Heli, {0, 30, 0});
    Frames(1);
    drone->ToggleMotor();
    // Pushing forward does not wake a stopped motor; only the upward push further down does.
    Axis("Vertical", 1);
    Frames(5);
    EXPECT_EQ(drone->driveForce, 0.f);
    EXPECT_LT(drone->calPropSpeed, drone->propSpinSpeed * 0.1f);
    Axis("Mouse Y", 0.5f);
    Frames(2);
    EXPECT_TRUE(drone->motorOn);
    // The forward stick is still held from before, so the craft picks up speed as soon as the
    // motor is back.
    EXPECT_GT(drone->driveForce, 0.f);
}

TEST_F(DroneControllerTest, TheLeashPutsAStrayCraftBackAtRestAndFlashes) {
    DroneController* drone = Hover(FlyingKind::Heli, {0, 30, 0});
    Entity& craft = drone->entity();
    auto* limit = craft.AddComponent<DroneDistanceLimit>();
    limit->distanceLimit = 10;
    Entity* flash = world->CreateEntity("Teleport");
    auto* burst = flash->AddComponent<ParticleBurst>();
    // The burst is kept silent and emptied, so if it plays later, the leash must have started it.
    burst->playOnAwake = false;
    burst->duration = 0;
    burst->Clear();
    limit->teleportScript = flash->AddComponent<TeleportEffect>();
    limit->teleportScript->effects = {burst};
    // These frames let the limit settle on its home place before the craft is moved; start is that
    // same place.
    Frames(2);
    const Vec3 start = craft.node().position();
    // Within the limit nothing happens.
    craft.node().SetPosition(start + Vec3{9.9f, 0, 0});
    Frames(1);
    EXPECT_NEAR(craft.node().position().x, start.x + 9.9f, 0.2f);
    EXPECT_FALSE(burst->isPlaying());
    craft.node().SetPosition(start + Vec3{11, 0, 0});
    // Gives the craft some speed of its own, so the check below shows that it is put back at rest
    // and not just moved.
    drone->rigid->SetVelocity({0, 0, 5});
    Frames(1);
    EXPECT_NEAR(Distance(craft.node().position(), start), 0.f, 0.2f);
    EXPECT_LT(drone->rigid->velocity().Length(), 1.f);
    EXPECT_TRUE(burst->isPlaying());
    // With a duration of 0 the emitting is over within the frame, while the particles already sent
    // out keep the burst playing.
    EXPECT_FALSE(burst->isEmitting());
}

}  // namespace cr::test
