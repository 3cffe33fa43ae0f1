// Colliders: compound bodies from a subtree, switching colliders on and off, triggers, bounds,
// re-parenting and scale.
#include <cmath>

#include "PhysicsFixture.h"

namespace cr::test {
namespace {

// Each test builds a small scene with the fixture's helpers, advances it with Steps, then reads
// node positions, ray hits or logged callbacks to see which body a collider belongs to and whether
// it still takes part. A box made with mass 0 gets no body of its own: it joins the nearest body
// above it in the node tree, or stays static if there is none. Changes to enabled state, trigger
// flag, parent or scale are made on live colliders between steps. Expected numbers follow from a
// step of 0.02 s and from the box sizes.
class PhysicsColliders : public PhysicsTest {};

TEST_F(PhysicsColliders, ABodyGathersItsSubtreeDownToTheNextBody) {
    // A held (kinematic) crane with an arm collider and a hook that has a body of its own.
    Entity* crane = world.CreateEntity("Crane");
    crane->node().SetPosition({0, 10, 0});
    crane->AddComponent<Rigidbody>()->SetKinematic(true);
    Entity* arm = Box("Arm", {3, 10, 0}, {6, 0.5f, 0.5f}, 0, 0, &crane->node());
    // Mass 1 gives the hook its own body although its node hangs under the arm, so the crane's
    // gathering stops here. The tip, with mass 0 below it, belongs to the hook and not to the
    // crane.
    Entity* hook = Box("Hook", {6, 9, 0}, {0.5f, 0.5f, 0.5f}, 1, 0, &arm->node());
    Entity* tip = Box("Tip", {6, 8.5f, 0}, {0.2f, 0.2f, 0.2f}, 0, 0, &hook->node());
    EXPECT_EQ(arm->GetComponent<Collider>()->attachedRigidbody(), crane->GetComponent<Rigidbody>());
    EXPECT_EQ(tip->GetComponent<Collider>()->attachedRigidbody(), hook->GetComponent<Rigidbody>());
    // 30 steps are 0.6 s, in which a free body falls about 1.8 m: the hook goes from 9 to about
    // 7.2, under the limit of 8.
    Steps(30);
    EXPECT_FLOAT_EQ(arm->node().position().y, 10) << "the arm is part of the held crane";
    EXPECT_LT(hook->node().position().y, 8) << "the hook falls on its own";
    EXPECT_NEAR((tip->node().position() - hook->node().position()).y, -0.5f, 1e-4f) << "and takes its tip along";
    // The crane turning swings its arm with it.
    crane->node().SetRotation(Quat::Euler(0, 90, 0));
    // The arm's centre lay 3 m out on +x and the quarter turn brings it to z = -3, right under the
    // ray. The step comes first so that the query sees the turned shape.
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, -3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.entity().name, "Arm");
}

TEST_F(PhysicsColliders, SwitchingOneColliderOffTakesItOut) {
    Entity* shelf = Box("Shelf", {0, 0, 0}, {4, 0.2f, 4}, 0);
    Entity* ball = Ball("Ball", {0, 0.7f, 0});
    Steps(30);
    // The shelf's top is at 0.1 and the ball's radius is 0.5, so it rests with its centre at 0.6.
    EXPECT_NEAR(ball->node().position().y, 0.6f, 0.02f);
    auto* c = shelf->GetComponent<BoxCollider>();
    c->SetEnabled(false);
    EXPECT_FALSE(c->inSimulation());
    // The ray runs at y = 0, inside the shelf's thickness but below the ball, whose lowest point
    // is 0.1. A hit could only come from the shelf.
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0})) << "queries no longer see it";
    Steps(20);
    EXPECT_LT(ball->node().position().y, 0.3f);
    c->SetEnabled(true);
    EXPECT_TRUE(c->inSimulation());
}

TEST_F(PhysicsColliders, OneColliderOfACompoundSwitchedOff) {
    // A car body with a roof box: switching the roof off leaves the body in place.
    Ground();
    Entity* car = Box("Car", {0, 0.5f, 0}, {2, 1, 4});
    Entity* roof = Box("Roof", {0, 1.25f, 0}, {1.5f, 0.5f, 2}, 0, 0, &car->node());
    Steps(50);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.entity().name, "Roof");
    roof->GetComponent<BoxCollider>()->SetEnabled(false);
    // No step lies between switching the roof off and this ray, so the change has to reach queries
    // at once. The first hit moves from the roof's top at 1.5 to the car's top at 1.0.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.entity().name, "Car");
    Steps(30);
    // Losing one shape of the compound must neither drop the body through the ground nor make it
    // jump. Its half height of 0.5 still carries it.
    EXPECT_NEAR(car->node().position().y, 0.5f, 0.02f);
    EXPECT_LT(car->GetComponent<Rigidbody>()->velocity().Length(), 0.05f);
}

TEST_F(PhysicsColliders, ASolidBecomingATriggerLetsThingsThrough) {
    Entity* gate = Box("Gate", {0, 0, 0}, {4, 0.2f, 4}, 0);
    Entity* ball = Ball("Ball", {0, 0.7f, 0});
    auto* log = ball->AddComponent<Recorder>();
    Steps(20);
    EXPECT_EQ(log->Count("enter Gate"), 1);
    gate->GetComponent<BoxCollider>()->SetTrigger(true);
    // In 0.6 s the ball falls from 0.6 to about -1.2, so even its top is below the gate's
    // underside at -0.1. That is far enough for the solid contact to end and for the trigger pair
    // to both begin and end, once each.
    Steps(30);
    EXPECT_LT(ball->node().position().y, -0.5f);
    EXPECT_EQ(log->Count("exit Gate"), 1);
    EXPECT_EQ(log->Count("tenter Gate"), 1);
    EXPECT_EQ(log->Count("texit Gate"), 1);
}

TEST_F(PhysicsColliders, BoundsFollowTheNodeRotationAndScale) {
    Entity* e = world.CreateEntity("Crate");
    e->node().SetPosition({10, 0, 0});
    e->node().SetRotation(Quat::Euler(0, 45, 0));
    e->node().SetLocalScale({2, 2, 2});
    auto* box = e->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetCenter({0, 1, 0});
    Bounds b = box->bounds();
    // The local centre (0, 1, 0) is scaled by 2 before the node's position is added, giving y = 2.
    // The turn about y leaves it on the axis.
    EXPECT_NEAR((b.center - Vec3{10, 2, 0}).Length(), 0, 1e-4f);
    // The scaled box is 2 wide, so its half sizes are 1. Turned by 45 degrees, its reach along x
    // is cos 45 + sin 45 = 1.414, while y keeps its half size of 1.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 1, 1e-4f);
    auto* ball = e->AddComponent<SphereCollider>();
    ball->SetRadius(0.5f);
    EXPECT_NEAR(ball->bounds().extents.x, 1, 1e-5f);
    Entity* c = world.CreateEntity("Pole");
    auto* cap = c->AddComponent<CapsuleCollider>();
    cap->SetDirection(2);
    cap->SetHeight(6);
    // Direction 2 lays the capsule along z. The height counts the round ends, so 6 gives an extent
    // of 3 and not 3 plus the radius.
    EXPECT_NEAR(cap->bounds().extents.z, 3, 1e-5f);
    EXPECT_NEAR(cap->bounds().extents.x, 0.5f, 1e-5f);
    // A scaled node scales the simulated shape too.
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, hit));
    // The box is centred at y = 2 with half height 1, so its top is at 3. The sphere on the same
    // entity reaches only y = 1 and cannot be the first hit. At scale 4 the top becomes 4 + 2 = 6.
    EXPECT_NEAR(hit.point.y, 3, 1e-4f);
    e->node().SetLocalScale({4, 4, 4});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 6, 1e-4f);
}

TEST_F(PhysicsColliders, ReparentingMovesAColliderBetweenBodies) {
    Physics::SetGravity({});
    Entity* car = Box("Car", {0, 0, 0}, {2, 1, 4});
    car->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    Entity* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, 0);  // static
    Steps(10);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    crate->node().SetParent(&car->node());
    // The new owner shows directly after SetParent, with no step in between.
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
    float offset = crate->node().position().x - car->node().position().x;
    Steps(10);
    EXPECT_NEAR(crate->node().position().x - car->node().position().x, offset, 1e-4f) << "rides along";
    // The car is already at x = 1 when the crate joins at x = 0, and re-parenting keeps the
    // crate's world position. Ten more steps at 5 m/s add 1 m to both, so the offset stays -1.
    EXPECT_NEAR(crate->node().position().x, 1, 1e-3f) << "moved 1 m with the car in 10 steps";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({crate->node().position().x, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.entity().name, "Crate");
    // The hit names the crate as entity but the car's body as rigidbody, because the crate has
    // only a collider.
    EXPECT_EQ(hit.rigidbody, car->GetComponent<Rigidbody>());
    crate->node().SetParent(nullptr);
    Steps(10);
    float x = crate->node().position().x;
    Steps(10);
    EXPECT_FLOAT_EQ(crate->node().position().x, x) << "static again";
}

TEST_F(PhysicsColliders, ContinuousDetectionStopsAFastSmallBody) {
    Box("Wall", {0, 0, 20}, {10, 10, 0.1f}, 0);
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    } cases[] = {{CollisionDetectionMode::Discrete, false}, {CollisionDetectionMode::Continuous, true}};
    for (const Case& c : cases) {
        Entity* rocket = Ball("Rocket", {0, 0, 0}, 0.1f);
        auto* rb = rocket->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetCollisionDetectionMode(c.mode);
        // Steps end at z = 18 and then z = 24, and a ball of radius 0.1 overlaps the wall around z
        // = 20 at neither. Only a sweep between the two positions can find it.
        rb->SetVelocity({0, 0, 300});  // 6 m a step against a 0.1 m wall
        auto* log = rocket->AddComponent<Recorder>();
        Steps(10);
        EXPECT_EQ(rocket->node().position().z < 20, c.stopped) << int(c.mode);
        EXPECT_EQ(log->Count("enter Wall"), c.stopped ? 1 : 0) << int(c.mode);
        // The rocket goes at once, so that the next mode starts with just the wall in the scene.
        world.DestroyImmediate(rocket);
    }
}

}  // namespace
}  // namespace cr::test
