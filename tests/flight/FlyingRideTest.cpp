// Rides in the game's helicopter, jet and jetpack through the player's jet drive ability: what
// flying switches, the rider model, crashes by speed, and what becomes of a craft left behind.
#include "tests/flight/FlightWorld.h"

namespace cr::test {

// Takes the player through whole rides and checks what changes around the craft: panels, camera,
// tags, health and where the craft ends up. Craft makes the vehicle, Board and Leave from the base
// fixture run the real entry and exit, and FlyAt sends the craft into a wall at a known speed.
// Tests with a table of cases rebuild the world for each row, because a dead rider or a pooled
// craft could not be used again.
class FlyingRideTest : public FlightWorld {
protected:
    Entity* Craft(FlyingKind kind, const Vec3& at = {4, 0, 4}) {
        Entity* craft = MakeFlyingVehicle(*world, kind, at, 0);
        // Lets the new craft's components start before a test reads or boards it.
        Frames(2);
        return craft;
    }
    Entity* Wall(const Vec3& at) {
        Entity* wall = world->CreateEntity("Wall");
        wall->node().SetPosition(at);
        wall->AddComponent<BoxCollider>()->SetSize({30, 30, 1});
        return wall;
    }
    /// Flies the seated craft forward at exactly `speed` (its whole gap closed every frame).
    static void FlyAt(Entity* craft, float speed) {
        auto* drone = craft->GetComponent<DroneController>();
        drone->acceleration = 10;
        drone->forwardSpeed = speed;
        Axis("Vertical", 1);
    }
};

TEST_F(FlyingRideTest, FlyingAJetpackSwitchesPanelsCameraAndRiderAndLeavingSwitchesThemBack) {
    Entity* pack = Craft(FlyingKind::JetPack);
    auto* src = pack->GetComponent<JetPackDriveSource>();
    auto* drone = pack->GetComponent<DroneController>();
    // Capturing starts before boarding, since the message checked below is written on the way to
    // the craft.
    LogCapture log;
    ASSERT_TRUE(Board(pack));
    EXPECT_TRUE(gc->isPlayerFlying);
    EXPECT_TRUE(drone->enabled());
    EXPECT_TRUE(gc->droneControls->activeSelf());
    EXPECT_FALSE(gc->playerController->activeSelf());
    EXPECT_TRUE(gc->droneCamera->entity().activeSelf());
    EXPECT_EQ(gc->droneCamera->target(), drone);
    EXPECT_EQ(pack->tag, "Player");
    EXPECT_EQ(pack->layer(), 11);
    EXPECT_TRUE(src->leftNitro->activeSelf());
    EXPECT_TRUE(log.Contains("is going for jetpack1"));
    // This is the seated model attached to the craft, not the walking character that the fixture
    // calls player.
    Entity* rider = src->player.get();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->name, "TommyJetDriver(Clone)");
    EXPECT_EQ(rider->node().parent(), &pack->node());

    ASSERT_TRUE(Leave());
    EXPECT_FALSE(gc->isPlayerFlying);
    EXPECT_FALSE(drone->enabled());
    EXPECT_FALSE(gc->droneControls->activeSelf());
    EXPECT_TRUE(gc->playerController->activeSelf());
    EXPECT_FALSE(gc->droneCamera->entity().activeSelf());
    // The rider is hidden, not destroyed, which is why the pointer can still be compared on the
    // second flight.
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_FALSE(src->leftNitro->activeSelf());
    // Has to be true again after leaving, or the second boarding below could not begin.
    EXPECT_TRUE(JetDriveAbility::isvalid);
    EXPECT_EQ(player->tag, "Player");

    // The second flight shows the same rider.
    ASSERT_TRUE(Board(pack));
    EXPECT_EQ(src->player.get(), rider);
    EXPECT_TRUE(rider->activeSelf());
    // The number at the end goes up with each flight in this craft.
    EXPECT_TRUE(log.Contains("is going for jetpack2"));
}

TEST_F(FlyingRideTest, ASecondApproachWhileOneIsUnderWayKeepsTheFirePoint) {
    Entity* heli = Craft(FlyingKind::Heli);
    Entity* jet = Craft(FlyingKind::Jet, {-20, 0, 20});
    auto* heliSource = heli->GetComponent<JetPackDriveSource>();
    // Called directly instead of through Board, so the approach is begun and never finished. That
    // holds isvalid at false for the second call.
    heliSource->GoingForVehicle(player);
    EXPECT_FALSE(JetDriveAbility::isvalid);
    EXPECT_EQ(gc->firePoint.get(), heliSource->firePoint.get());
    EXPECT_EQ(player->tag, "CarPlayer");
    jet->GetComponent<JetDriveSource>()->GoingForVehicle(player);
    // The jet's approach came second, so the helicopter's fire point must still be in place.
    EXPECT_EQ(gc->firePoint.get(), heliSource->firePoint.get());
}

TEST_F(FlyingRideTest, HelicopterCrashesKillByTheSpeedOfImpact) {
    struct Case {
        FlyingKind kind;
        // The rows bracket two limits: a helicopter survives 6 but not 10, and its rider survives
        // 10 but not 13. The jet behaves like the helicopter at 13, while the jetpack spares both
        // at the same speed.
        float speed;
        bool craftDies, riderDies;
    } cases[] = {
        {FlyingKind::Heli, 13, true, true},
        {FlyingKind::Heli, 10, true, false},
        {FlyingKind::Heli, 6, false, false},
        {FlyingKind::Jet, 13, true, true},
        {FlyingKind::JetPack, 13, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " at " << c.speed);
        TearDown();
        SetUp();
        Entity* craft = Craft(c.kind);
        // The craft starts at z = 4 and the wall's face is at z = 29.5, which leaves room to reach
        // full speed before the hit.
        Wall({4, 0, 30});
        ASSERT_TRUE(Board(craft));
        LogCapture log;
        FlyAt(craft, c.speed);
        auto* drone = craft->GetComponent<DroneController>();
        drone->fallAfterCollision = false;
        ASSERT_TRUE(RunUntil([&] { return drone->collisionMagnitude > 0; }, 10));
        // One more frame lets the damage follow from the contact before the health is read.
        Frames(1);
        EXPECT_EQ(!craft->GetComponent<Health>()->IsAlive(), c.craftDies);
        EXPECT_EQ(!player->GetComponent<Health>()->IsAlive(), c.riderDies);
        if (c.kind == FlyingKind::Jet) {
            EXPECT_TRUE(log.Contains("Death Player Heli 01 "));
        }
    }
}

TEST_F(FlyingRideTest, AnAbandonedHelicopterPushedIntoAWallStillDies) {
    Entity* heli = Craft(FlyingKind::Heli, {4, 0, 20});
    Wall({4, 0, 30});
    auto* body = heli->GetComponent<Rigidbody>();
    body->SetKinematic(false);  // as a flight leaves it; parked it stands kinematic
    body->SetUseGravity(false);
    // Raised off the ground and without gravity, the craft meets nothing but the wall.
    heli->node().SetPosition({4, 2, 20});
    // Nobody is aboard, so the impact must harm the craft alone. A speed of 8 lies between the 6 a
    // helicopter survives and the 10 that kills it in a ridden crash.
    body->SetVelocity({0, 0, 8});
    ASSERT_TRUE(RunUntil([&] { return !heli->GetComponent<Health>()->IsAlive(); }, 3));
    EXPECT_TRUE(player->GetComponent<Health>()->IsAlive());
}

TEST_F(FlyingRideTest, ACraftLeftFarAwayIsParkedOrPooled) {
    struct Case {
        FlyingKind kind;
        // Distance between player and craft once he has left it: 40 is near enough for it to stay,
        // 60 is not.
        float distance;
        bool parked;
    } cases[] = {
        {FlyingKind::JetPack, 60, true},
        {FlyingKind::JetPack, 40, false},
        {FlyingKind::Heli, 60, true},
        {FlyingKind::Jet, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " left " << c.distance << " away");
        TearDown();
        SetUp();
        Entity* craft = Craft(c.kind);
        const Vec3 start = craft->node().position();
        ASSERT_TRUE(Board(craft));
        // Fly off a little, land, leave, and walk away.
        craft->node().SetPosition(start + Vec3{0, 5, 10});
        Frames(2);
        ASSERT_TRUE(Leave());
        player->node().SetPosition(craft->node().position() + Vec3{c.distance, 0, 0});
        // About 150 frames, time enough for the distance to be noticed and acted on.
        Frames(int(2.5f / kDt));
        if (!c.parked) {
            EXPECT_TRUE(craft->activeInHierarchy());
            EXPECT_GT(Distance(craft->node().position(), start), 5.f);
        } else if (c.kind == FlyingKind::JetPack) {
            EXPECT_TRUE(craft->GetComponent<Rigidbody>()->isKinematic());
            EXPECT_LT(Distance(craft->node().position(), start), 0.05f);
        } else {
            EXPECT_FALSE(craft->activeSelf());
            EXPECT_EQ(craft->node().parent(), gc->heliPool.get());
            EXPECT_TRUE(craft->GetComponent<Rigidbody>()->isKinematic());
        }
    }
}

TEST_F(FlyingRideTest, MakingACraftRefusesAPlaceThatIsNotANumber) {
    LogCapture log;
    EXPECT_EQ(MakeFlyingVehicle(*world, FlyingKind::Heli, {NAN, 0, 0}, 0), nullptr);
    EXPECT_TRUE(log.Contains("flight: "));
    // The parser does not take every likely word: an unknown name gives an empty result, not a
    // default craft.
    EXPECT_FALSE(ParseFlyingKind("helicopter").has_value());
    EXPECT_EQ(ParseFlyingKind("jetpack"), FlyingKind::JetPack);
}

}  // namespace cr::test
