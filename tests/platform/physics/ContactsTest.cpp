// Contact and trigger callbacks: once per pair and transition, to the right components, with
// the layer matrix and ignored pairs deciding who meets whom.
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace cr::test {
namespace {

// Recorder components turn callbacks into text such as "enter Wall" for contacts or "tenter Ball"
// for triggers, and the tests count these lines after stepping the world. Each scene brings two
// colliders together or apart by motion, activation, destruction, layers, ignored pairs or a
// switch between kinematic and dynamic. The counts show that a transition is reported once and to
// which side, while final heights show whether the pair really collided. Several tests loop over
// cases and clear their objects after each round, since leftovers would meet the next round's
// objects. A step lasts 0.02 s, from which distances and counts are derived.
class PhysicsContacts : public PhysicsTest {
protected:
    /// A weightless ball flying along +x at `speed`, with a recorder.
    Entity* Flyer(const std::string& name, const Vec3& pos, float speed) {
        Entity* e = Ball(name, pos, 0.25f);
        auto* rb = e->GetComponent<Rigidbody>();
        // Without gravity the ball keeps its height and speed, so the step at which it enters or
        // leaves a zone can be worked out.
        rb->SetUseGravity(false);
        rb->SetVelocity({speed, 0, 0});
        e->AddComponent<Recorder>();
        return e;
    }
};

TEST_F(PhysicsContacts, TriggerEnterStayExitOncePerPair) {
    Entity* zone = Zone("Zone", {0, 0, 0}, {2, 2, 2});
    auto* zoneLog = zone->AddComponent<Recorder>();
    Entity* ball = Flyer("Ball", {-3, 0, 0}, 5);
    auto* ballLog = ball->GetComponent<Recorder>();
    // The ball covers 0.1 m a step and ends at x = 7. It first overlaps the zone with its centre
    // at -1.25 and leaves at 1.25, between about step 18 and step 43.
    Steps(100);  // through and far past
    // The assertion stops the test here if nothing was logged, because front() and back() need a
    // log with entries.
    ASSERT_FALSE(zoneLog->log.empty());
    EXPECT_EQ(zoneLog->log.front(), "tenter Ball");
    EXPECT_EQ(zoneLog->log.back(), "texit Ball");
    EXPECT_EQ(zoneLog->Count("tenter Ball"), 1);
    EXPECT_EQ(zoneLog->Count("texit Ball"), 1);
    // Inside for about 2.5 m at 5 m/s: some 25 steps of stay.
    EXPECT_NEAR(zoneLog->Count("tstay Ball"), 25, 3);
    EXPECT_EQ(ballLog->Count("tenter Zone"), 1);
    EXPECT_EQ(ballLog->Count("texit Zone"), 1);
    EXPECT_EQ(ballLog->Count("tstay Zone"), zoneLog->Count("tstay Ball"));
    EXPECT_EQ(physics().stats().touchingPairs, 0);
}

// A side that has been deactivated or destroyed hears no exit, while the side that remains hears
// exactly one. Switching off only the collider leaves its entity active, so then both sides hear
// it.
TEST_F(PhysicsContacts, LeavingWhileInsideEndsThePairOnce) {
    enum How { DeactivateVisitor, DisableVisitorCollider, DestroyVisitor, DeactivateZone };
    struct Case {
        const char* what;
        How how;
        int zoneExits, visitorExits;
    } cases[] = {
        {"visitor deactivated", DeactivateVisitor, 1, 0},
        {"visitor's collider disabled", DisableVisitorCollider, 1, 1},
        {"visitor destroyed", DestroyVisitor, 1, 0},
        {"zone deactivated", DeactivateZone, 0, 1},
    };
    for (const Case& c : cases) {
        Entity* zone = Zone("Zone", {0, 0, 0}, {4, 4, 4});
        auto* zoneLog = zone->AddComponent<Recorder>();
        // With speed 0 the visitor hangs inside the zone, which reaches 2 m each way from the
        // origin, so only the switch below can end the pair.
        Entity* visitor = Flyer("Visitor", {-1, 0, 0}, 0);
        auto* visitorLog = visitor->GetComponent<Recorder>();
        Steps(3);
        ASSERT_EQ(zoneLog->Count("tenter Visitor"), 1) << c.what;
        switch (c.how) {
            case DeactivateVisitor: visitor->SetActive(false); break;
            case DisableVisitorCollider: visitor->GetComponent<SphereCollider>()->SetEnabled(false); break;
            case DestroyVisitor: world.Destroy(visitor); break;
            case DeactivateZone: zone->SetActive(false); break;
        }
        // The remaining side hears it even before the next physics step.
        EXPECT_EQ(zoneLog->Count("texit Visitor"), c.how == DestroyVisitor ? 0 : c.zoneExits) << c.what;
        Steps(10);
        // The count must be unchanged by ten more steps: an exit already sent at the switch may
        // not be sent again by the simulation.
        EXPECT_EQ(zoneLog->Count("texit Visitor"), c.zoneExits) << c.what;
        // The destroyed visitor and its log no longer exist after the steps above, so this part is
        // for the other three cases.
        if (c.how != DestroyVisitor) {
            EXPECT_EQ(visitorLog->Count("texit Zone"), c.visitorExits) << c.what;
            // Coming back is a fresh enter.
            visitor->SetActive(true);
            // All three switches are set back whichever one was used, which saves a second switch
            // over the cases.
            visitor->GetComponent<SphereCollider>()->SetEnabled(true);
            zone->SetActive(true);
            Steps(2);
            // The log was not cleared, so 2 means the first enter plus one new one.
            EXPECT_EQ(zoneLog->Count("tenter Visitor"), 2) << c.what;
            world.Destroy(visitor);
        }
        world.Destroy(zone);
        // Destruction takes effect within this step. Afterwards no pair may be left behind in the
        // counter.
        Steps(1);
        EXPECT_EQ(physics().stats().touchingPairs, 0) << c.what;
    }
}

TEST_F(PhysicsContacts, ATriggerSwitchedOnAroundASleepingBodyNoticesIt) {
    Ground();
    Entity* crate = Box("Crate", {0, 0.5f, 0});
    Steps(150);
    // Sleep is a precondition: with a crate still awake the test would prove nothing about finding
    // sleeping bodies.
    ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
    Entity* zone = Zone("Zone", {0, 1, 0}, {4, 4, 4});
    auto* log = zone->AddComponent<Recorder>();
    // Nothing moves in these two steps. The pair has to come from the new trigger itself, as the
    // crate does not report any change.
    Steps(2);
    EXPECT_EQ(log->Count("tenter Crate"), 1);
}

TEST_F(PhysicsContacts, DestroyedVisitorEndsThePairAtTheEndOfTheFrame) {
    Entity* zone = Zone("Zone", {0, 0, 0}, {4, 4, 4});
    auto* zoneLog = zone->AddComponent<Recorder>();
    Entity* visitor = Flyer("Visitor", {0, 0, 0}, 0);
    Steps(2);
    world.Destroy(visitor);
    EXPECT_EQ(zoneLog->Count("texit Visitor"), 0) << "destruction waits for the end of the frame";
    // The destroyed visitor goes away during this step, and the zone hears its exit then. The five
    // steps after it check that the exit is not repeated.
    Steps(1);
    EXPECT_EQ(zoneLog->Count("texit Visitor"), 1);
    Steps(5);
    EXPECT_EQ(zoneLog->Count("texit Visitor"), 1);
}

TEST_F(PhysicsContacts, ContactBeginCarriesTheSpeedOfAKnownDrop) {
    Entity* ground = Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    const float h = 5;  // ball's lowest point 5 m above the ground
    // The radius is 0.5, so the centre starts at 5.5 to leave a clear fall of exactly h.
    Entity* ball = Ball("Ball", {0, h + 0.5f, 0});
    auto* ballLog = ball->AddComponent<Recorder>();
    // The fall takes about 1 s, or 50 steps. The other 100 give a bouncing or jittering contact
    // time to show itself as extra enters or an exit.
    Steps(150);
    ASSERT_EQ(ballLog->Count("enter Ground"), 1) << "a resting ball does not touch again and again";
    ASSERT_EQ(groundLog->Count("enter Ball"), 1);
    EXPECT_EQ(ballLog->Count("exit Ground"), 0);
    const Collision& c = ballLog->enters[0];
    // From v squared = 2gh: the square root of 2 * 9.81 * 5 is about 9.9 m/s. The 5 percent margin
    // is about 0.5 m/s, more than the 0.2 m/s that gravity adds in one step.
    float expected = std::sqrt(2 * 9.81f * h);
    // The ground has velocity 0 and the ball about -9.9, so ground minus ball is positive. The
    // ground's own record below has the opposite sign.
    EXPECT_NEAR(c.relativeVelocity.y, expected, 0.05f * expected) << "ground minus ball, before the step";
    EXPECT_NEAR(c.relativeVelocity.x, 0, 1e-4f);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.normal.y, 1, 1e-3f) << "from the ground toward the ball";
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
    // Stopping 1 kg at 9.9 m/s takes about 9.9 N s. Half of that is enough to show that the
    // impulse was filled in, without fixing how the solver spreads it.
    EXPECT_GT(c.impulse.y, 0.5f * expected) << "the ground stopped a 1 kg ball";
    // The record is seen from its receiver: collider and rigidbody are the other side,
    // thisCollider is its own. The ground has no body, hence the null.
    EXPECT_EQ(c.collider, ground->GetComponent<PlaneCollider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.thisCollider, ball->GetComponent<SphereCollider>());
    const Collision& g = groundLog->enters[0];
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);
    EXPECT_NEAR(g.normal.y, -1, 1e-3f);
    EXPECT_EQ(g.rigidbody, ball->GetComponent<Rigidbody>());
    // Lifting it off ends the contact.
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    // Five steps at nearly 5 m/s lift the ball by about 0.44 m, well clear of the ground.
    Steps(5);
    EXPECT_EQ(ballLog->Count("exit Ground"), 1);
    EXPECT_EQ(groundLog->Count("exit Ball"), 1);
}

TEST_F(PhysicsContacts, AFastBodyMeetsAWallAtAnyAngleOnce) {
    // Rocket-sized balls at 100 m/s, swept between steps, against a static wall at x = 10:
    // head-on and at a slant each begins one contact at the wall's face, with the wall's
    // normal, even when it then slides off along the wall. They fly 60 units apart.
    Entity* wall = Box("Wall", {10.5f, 0, 100}, {1, 20, 400}, 0);
    const float angles[] = {0, 30, 45, 70};
    std::vector<Recorder*> logs;
    for (int i = 0; i < 4; ++i) {
        Entity* e = Ball("Rocket" + std::to_string(i), {0, 0, 60.f * i}, 0.25f, 5);
        auto* rb = e->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        // At 100 m/s a step is 2 m, longer than the wall and the ball together (1.5 m), so a check
        // of end positions alone could miss.
        rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        const float a = angles[i] * 3.14159265f / 180;
        // The angle is measured from the wall's normal. At 70 degrees only about 34 m/s goes into
        // the wall and 94 m/s runs along it.
        rb->SetVelocity(Vec3{std::cos(a), 0, std::sin(a)} * 100.f);
        logs.push_back(e->AddComponent<Recorder>());
    }
    Steps(30);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(angles[i]);
        ASSERT_EQ(logs[i]->Count("enter Wall"), 1);
        const Collision& c = logs[i]->enters[0];
        ASSERT_FALSE(c.contacts.empty());
        EXPECT_NEAR(c.contacts[0].point.x, 10, 0.05f);
        EXPECT_NEAR(c.normal.x, -1, 1e-3f) << "from the wall toward the rocket";
        EXPECT_EQ(c.collider, wall->GetComponent<BoxCollider>());
    }
}

TEST_F(PhysicsContacts, AChildCollidersContactReachesTheBodysEntity) {
    Ground();
    Entity* car = world.CreateEntity("Car");
    car->node().SetPosition({0, 2, 0});
    car->AddComponent<Rigidbody>();
    auto* carLog = car->AddComponent<Recorder>();
    // The car has a body but no shape, and the bumper has a shape but no body. Mass 0 and the
    // parent node make the bumper the car's only collider.
    Entity* bumper = Box("Bumper", {0, 2, 0}, {2, 0.5f, 1}, 0, 0, &car->node());
    auto* bumperLog = bumper->AddComponent<Recorder>();
    Steps(80);
    EXPECT_EQ(carLog->Count("enter Ground"), 1);
    EXPECT_EQ(bumperLog->Count("enter Ground"), 1);
    // One record in total also rules out the same contact being delivered to the car a second
    // time.
    ASSERT_EQ(carLog->enters.size(), 1u);
    EXPECT_EQ(carLog->enters[0].thisCollider, bumper->GetComponent<BoxCollider>());
    // Both nodes share one centre, so the car rests at the bumper's half height, 0.25.
    EXPECT_NEAR(car->node().position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsContacts, IgnoredPairPassesThroughEitherWayRound) {
    for (bool swapped : {false, true}) {
        Entity* shelf = Box("Shelf", {0, 0, 0}, {4, 0.2f, 4}, 0);
        Entity* ball = Ball("Ball", {0, 2, 0});
        auto* a = shelf->GetComponent<BoxCollider>();
        auto* b = ball->GetComponent<SphereCollider>();
        if (swapped) Physics::IgnoreCollision(*b, *a);
        else Physics::IgnoreCollision(*a, *b);
        EXPECT_TRUE(Physics::GetIgnoreCollision(*a, *b));
        EXPECT_TRUE(Physics::GetIgnoreCollision(*b, *a));
        // In 1.2 s of free fall the ball drops about 7 m, from 2 to about -5. Resting on the shelf
        // it would be at 0.6.
        Steps(60);
        EXPECT_LT(ball->node().position().y, -2) << "fell through, swapped " << swapped;

        // Undone: the same pair meets again.
        if (swapped) Physics::IgnoreCollision(*a, *b, false);
        else Physics::IgnoreCollision(*b, *a, false);
        EXPECT_FALSE(Physics::GetIgnoreCollision(*a, *b));
        ball->node().SetPosition({0, 2, 0});
        // The ball has been falling at almost 12 m/s. Without clearing this it would hit the shelf
        // with that speed instead of dropping gently from y = 2.
        ball->GetComponent<Rigidbody>()->SetVelocity({});
        Steps(80);
        EXPECT_NEAR(ball->node().position().y, 0.6f, 0.02f) << "rests on the shelf, swapped " << swapped;
        world.DestroyImmediate(shelf);
        world.DestroyImmediate(ball);
    }
}

TEST_F(PhysicsContacts, IgnoringTouchingPairEndsTheirContact) {
    Entity* shelf = Box("Shelf", {0, 0, 0}, {4, 0.2f, 4}, 0);
    // The ball's lowest point starts 2 cm above the shelf, so it lands almost at once and the pair
    // is touching when it is ignored.
    Entity* ball = Ball("Ball", {0, 0.62f, 0});
    auto* log = ball->AddComponent<Recorder>();
    Steps(20);
    ASSERT_EQ(log->Count("enter Shelf"), 1);
    Physics::IgnoreCollision(*shelf->GetComponent<Collider>(), *ball->GetComponent<Collider>());
    Steps(20);
    // The pair was not separated by motion, yet the ignore must still close it with one exit so
    // that enters and exits stay matched.
    EXPECT_EQ(log->Count("exit Shelf"), 1);
    EXPECT_LT(ball->node().position().y, 0);
}

TEST_F(PhysicsContacts, LayerMatrixDecidesWhoMeets) {
    Physics::IgnoreLayerCollision(10, 16);
    Physics::IgnoreLayerCollision(11, 11);
    struct Case {
        int ballLayer, shelfLayer;
        bool meets;
    } cases[] = {
        {10, 16, false}, {16, 10, false}, {11, 11, false}, {10, 11, true}, {16, 16, true}, {0, 16, true},
    };
    // The pair was set as (10, 16) and is read as (16, 10), since the matrix has no direction. The
    // cases below try both orders as well.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(16, 10));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 11));
    EXPECT_EQ(Physics::GetLayerCollisionMask(10) & Physics::LayerBit(16), 0u);
    for (const Case& c : cases) {
        Entity* shelf = Box("Shelf", {0, 0, 0}, {4, 0.2f, 4}, 0, c.shelfLayer);
        Entity* ball = Ball("Ball", {0, 1, 0}, 0.5f, 1, c.ballLayer);
        Steps(50);
        // A ball that meets the shelf settles at 0.6. One that does not has fallen almost 5 m
        // after 1 s, so any limit between tells them apart.
        bool rests = ball->node().position().y > 0.5f;
        EXPECT_EQ(rests, c.meets) << c.ballLayer << " on " << c.shelfLayer;
        world.DestroyImmediate(shelf);
        world.DestroyImmediate(ball);
    }
    Physics::IgnoreLayerCollision(16, 10, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 16));
}

TEST_F(PhysicsContacts, ALayerChangeTakesEffect) {
    // A car switched from layer 10 to 16 leaves what 16 ignores, and meets it again on 10.
    Physics::IgnoreLayerCollision(16, 5);
    Entity* ramp = Box("Ramp", {0, 0, 0}, {4, 0.2f, 4}, 0, 5);
    Entity* car = Box("Car", {0, 0.6f, 0}, {1, 1, 1}, 1, 10);
    Steps(30);
    EXPECT_NEAR(car->node().position().y, 0.6f, 0.02f);
    // The car is resting on the ramp at this moment, so the new layer has to break an existing
    // contact and not just filter later ones.
    car->SetLayer(16);
    Steps(30);
    EXPECT_LT(car->node().position().y, 0);
    car->SetLayer(10);
    // A layer change does not move the body, which is now below the ramp. It has to be put back
    // above and stopped before it can land again.
    car->node().SetPosition({0, 1, 0});
    car->GetComponent<Rigidbody>()->SetVelocity({});
    Steps(40);
    EXPECT_NEAR(car->node().position().y, 0.6f, 0.02f);
    (void)ramp;
}

TEST_F(PhysicsContacts, MovingSensorOfAKinematicCarMeetsWhatItPasses) {
    Ground();
    Entity* walker = Ball("Walker", {5, 0.5f, 0});
    walker->tag = "Player";
    Entity* car = Box("TrafficCar", {0, 0.75f, 0}, {2, 1.5f, 4});
    car->GetComponent<Rigidbody>()->SetKinematic(true);
    auto* carLog = car->AddComponent<Recorder>();
    Entity* sensor = Zone("Sensor", {0, 0.75f, 0}, {1, 1, 3});
    sensor->node().SetParent(&car->node());
    // The sensor is 3 m long and centred 3.5 m ahead, so it covers 2 to 5 m before the car's
    // centre and overlaps the walker at 5 m. The car's own nose is 2 m out and moves just 1 m in
    // all, so it stays clear and no solid contact is due.
    sensor->node().SetLocalPosition({0, 0, 3.5f});
    car->node().SetRotation(Quat::Euler(0, 90, 0));  // nose toward +x
    for (int i = 0; i < 20; ++i) {
        car->node().Translate({0.05f, 0, 0}, false);
        Steps(1);
    }
    EXPECT_EQ(carLog->Count("tenter Walker"), 1) << "the sensor's trigger reaches the car's entity";
    EXPECT_EQ(carLog->Count("enter Walker"), 0);
}

TEST_F(PhysicsContacts, ExcludedLayersAreNeverTouchedButStillFound) {
    // A car's sensor that listens to layers 0 and 11 only: the traffic on 10 passes through
    // it unheard, the player on 0 or 11 is heard; a ray still finds the sensor.
    struct Case {
        int flyerLayer;
        bool heard;
    } cases[] = {{10, false}, {16, false}, {0, true}, {11, true}};
    for (const Case& c : cases) {
        Entity* sensor = Zone("Sensor", {0, 0, 0}, {2, 2, 2}, true);
        // The mask lists what to leave out, so the two layers to be heard are inverted: every bit
        // is set except 0 and 11.
        sensor->GetComponent<BoxCollider>()->SetExcludeLayers(~(Physics::LayerBit(0) | Physics::LayerBit(11)));
        auto* sensorLog = sensor->AddComponent<Recorder>();
        Entity* flyer = Flyer("Flyer", {-3, 0, 0}, 5);
        flyer->SetLayer(c.flyerLayer);
        Steps(60);
        EXPECT_EQ(sensorLog->Count("tenter Flyer"), c.heard ? 1 : 0) << "layer " << c.flyerLayer;
        // Only the sensor has a mask, yet the flyer hears nothing either, because an excluded pair
        // does not form for either side.
        EXPECT_EQ(flyer->GetComponent<Recorder>()->Count("tenter Sensor"), c.heard ? 1 : 0);
        RaycastHit hit;
        // After 60 steps the flyer is at x = 3, so the ray down the middle can only meet the
        // sensor.
        EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
        // The check for null lets a missed ray fail this comparison instead of crashing the test.
        EXPECT_EQ(hit.collider ? &hit.collider->entity() : nullptr, sensor);
        world.DestroyImmediate(sensor);
        world.DestroyImmediate(flyer);
    }
    // On a body's own collider, and set while it lies there: the ball falls through the shelf.
    Entity* shelf = Box("Shelf", {0, 0, 0}, {4, 0.2f, 4}, 0, 5);
    Entity* ball = Ball("Ball", {0, 0.6f, 0});
    Steps(30);
    EXPECT_GT(ball->node().position().y, 0.5f);
    // This time the mask is on the dynamic side and changes during a contact. The ball must lose
    // its support without having been moved.
    ball->GetComponent<SphereCollider>()->SetExcludeLayers(Physics::LayerBit(5));
    Steps(30);
    EXPECT_LT(ball->node().position().y, 0.f);
    (void)shelf;
}

TEST_F(PhysicsContacts, ThingsNothingPushesMeetOnceOneOfThemMoves) {
    // A kinematic car queued against another and standing on a static ramp: no pair between
    // them while both are carried, but the one the player takes (dynamic now) rests on the
    // ramp and a crash into the other is a contact.
    Entity* ramp = Box("Ramp", {0, 0, 0}, {20, 0.2f, 4}, 0);
    Entity* taken = Box("Taken", {0, 0.6f, 0}, {1, 1, 2});
    // The queued car's rear is at z = 1.05 and the other's front at 1.0, a gap of 5 cm. They are
    // close but do not touch yet.
    Entity* queued = Box("Queued", {0, 0.6f, 2.05f}, {1, 1, 2});
    taken->GetComponent<Rigidbody>()->SetKinematic(true);
    queued->GetComponent<Rigidbody>()->SetKinematic(true);
    auto* log = taken->AddComponent<Recorder>();
    Steps(20);
    EXPECT_EQ(physics().stats().touchingPairs, 0);
    // The car does not move when it turns dynamic, so its pair with the ramp must be found from
    // the switch alone.
    taken->GetComponent<Rigidbody>()->SetKinematic(false);
    Steps(30);
    EXPECT_NEAR(taken->node().position().y, 0.6f, 0.03f) << "it rests on the ramp";
    EXPECT_EQ(log->Count("enter Ramp"), 1);
    taken->GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
    // At 4 m/s the first step would cover 8 cm, more than the gap, so the crash comes at once. The
    // queued car is kinematic and is not pushed away.
    Steps(20);
    EXPECT_EQ(log->Count("enter Queued"), 1);
    EXPECT_LT(taken->node().position().z, 1.f) << "the queued car stopped it";
    (void)ramp;
}

}  // namespace
}  // namespace cr::test
