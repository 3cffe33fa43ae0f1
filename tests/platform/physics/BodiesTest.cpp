// Rigid bodies: gravity, constraints, forces, sleep, moves by game code, centre of mass.
#include <cmath>

#include "platform/log/Debug.h"

#include "PhysicsFixture.h"

namespace cr::test {
namespace {

// Steps(n) advances the world by n fixed steps of 0.02 s, so expected values below are worked out
// per step rather than from continuous formulas.
class PhysicsBodies : public PhysicsTest {};

// The fall comes to 5.003 m. The closed formula g * t^2 / 2 would give 4.905, well outside the
// 0.01 tolerance, so the test also pins down the integration scheme.
TEST_F(PhysicsBodies, FallsUnderGravityUnlessTurnedOff) {
    Entity* falling = Ball("Falling", {0, 100, 0});
    Entity* floating = Ball("Floating", {5, 100, 0});
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(50);  // one second
    // Semi-implicit Euler over 50 steps of 0.02 s: 9.81 * 0.02^2 * 50*51/2.
    EXPECT_NEAR(falling->node().position().y, 100 - 9.81f * 0.0004f * 1275, 1e-2f);
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
    EXPECT_FLOAT_EQ(floating->node().position().y, 100);

    // The new gravity acts on a body already in motion: one second at 5 m/s² adds 5 m/s along z.
    // The floating ball must ignore it as it ignored the old one.
    Physics::SetGravity({0, 0, 5});
    Steps(50);
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().z, 5, 1e-3f);
    EXPECT_FLOAT_EQ(floating->node().position().z, 0);
}

TEST_F(PhysicsBodies, FreezeConstraintsHoldUnderAPush) {
    struct Case {
        const char* what;
        uint32_t freeze;
    } cases[] = {
        {"position x", FreezePositionX},
        {"position y and z", FreezePositionY | FreezePositionZ},
        {"rotation", FreezeRotation},
        {"rotation y only", FreezeRotationY},
        {"everything", FreezeAll},
    };
    Physics::SetGravity({});
    for (const Case& c : cases) {
        Entity* e = Box(c.what, {0, 10, 0});
        auto* rb = e->GetComponent<Rigidbody>();
        rb->SetConstraints(c.freeze);
        Vec3 p0 = e->node().position();
        Quat q0 = e->node().rotation();
        for (int i = 0; i < 30; ++i) {
            // Off-centre pushes make both motion and spin about every axis.
            rb->AddForceAtPosition({3, 4, 5}, p0 + Vec3{0.4f, -0.3f, 0.2f});
            rb->AddTorque({1, 3, 2});
            Steps(1);
        }
        Vec3 p = e->node().position();
        Vec3 w = rb->angularVelocity();
        // Rotation freezes apply to the body's own axes, so the world-space spin is turned into
        // the body's frame before it is checked axis by axis.
        Vec3 local = e->node().rotation().Inverse() * w;
        // Works both ways: a frozen axis must not move, and a free one must, so a constraint that
        // freezes too much fails as well.
        auto check = [&](uint32_t bit, float moved, const char* axis) {
            if (c.freeze & bit) {
                EXPECT_NEAR(moved, 0, 1e-5f) << c.what << ": " << axis << " moved";
            } else {
                EXPECT_GT(std::fabs(moved), 1e-3f) << c.what << ": " << axis << " stuck";
            }
        };
        check(FreezePositionX, p.x - p0.x, "x");
        check(FreezePositionY, p.y - p0.y, "y");
        check(FreezePositionZ, p.z - p0.z, "z");
        check(FreezeRotationX, local.x, "spin x");
        check(FreezeRotationY, local.y, "spin y");
        check(FreezeRotationZ, local.z, "spin z");
        // Compares with the full mask because "rotation y only" shares one bit with it; a plain
        // non-zero test would wrongly demand that its orientation stay fixed.
        if ((c.freeze & FreezeRotation) == FreezeRotation) {
            EXPECT_NEAR(Angle(e->node().rotation(), q0), 0, 1e-3f) << c.what;
        }
        // Removed at once, so the next case's box does not start overlapping this one at the same
        // spot.
        world.DestroyImmediate(e);
    }
}

TEST_F(PhysicsBodies, RotationFreezeFollowsTheBodysOwnAxes) {
    // A bike heading along +x (turned 90° about y) frozen about its own z (its roll axis) does
    // not roll when pushed about world x, but still pitches when pushed about world z.
    Physics::SetGravity({});
    Entity* bike = Box("Bike", {0, 5, 0}, {0.3f, 1, 2});
    bike->node().SetRotation(Quat::Euler(0, 90, 0));
    auto* rb = bike->GetComponent<Rigidbody>();
    rb->SetConstraints(FreezeRotationZ);
    // After the 90° turn the bike's own z axis lies along world x, so this impulse falls wholly on
    // the frozen axis and must leave no spin at all.
    rb->AddTorque({5, 0, 0}, ForceMode::Impulse);
    Steps(5);
    EXPECT_NEAR(rb->angularVelocity().Length(), 0, 1e-5f);
    rb->AddTorque({0, 0, 5}, ForceMode::Impulse);
    Steps(5);
    EXPECT_GT(rb->angularVelocity().Length(), 0.1f);
    EXPECT_NEAR((bike->node().rotation().Inverse() * rb->angularVelocity()).z, 0, 1e-5f);
}

// Force and Impulse are divided by the mass, the other two are not; Force and Acceleration are
// also scaled by the step time. With mass 2 and value 10 the speeds are 0.1, 0.2, 5 and 10.
TEST_F(PhysicsBodies, ForceModes) {
    struct Case {
        ForceMode mode;
        float expected;  // speed along x after one step, mass 2, value 10
    } cases[] = {
        {ForceMode::Force, 10.f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.f * 0.02f},
        {ForceMode::Impulse, 10.f / 2},
        {ForceMode::VelocityChange, 10.f},
    };
    Physics::SetGravity({});
    for (const Case& c : cases) {
        Entity* e = Ball("Ball", {0, 0, 0});
        auto* rb = e->GetComponent<Rigidbody>();
        rb->SetMass(2);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode);
        Steps(1);  // a continuous force lasts one step only
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode);
        world.DestroyImmediate(e);
    }
}

TEST_F(PhysicsBodies, VelocitySetDirectlyAndDrag) {
    Physics::SetGravity({});
    Entity* e = Ball("Ball", {0, 0, 0});
    auto* rb = e->GetComponent<Rigidbody>();
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 3, 0});
    EXPECT_EQ(rb->velocity(), (Vec3{10, 0, 0}));
    Steps(50);
    EXPECT_NEAR(e->node().position().x, 10, 1e-3f);
    // 10 * 0.98^50 is 3.64, while continuous decay would leave 3.68, outside the tolerance. The
    // check therefore fixes the loss as a factor per step.
    rb->SetDrag(1);
    Steps(50);
    // Drag 1 takes 2 % of the speed off every 0.02 s step.
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(0.98f, 50), 1e-2f);
    EXPECT_GT(rb->angularVelocity().y, 0);
    EXPECT_LT(rb->angularVelocity().y, 3);  // the default angular drag slows the spin
}

TEST_F(PhysicsBodies, KinematicBodyMovedByItsNodePushesADynamicOne) {
    Ground();
    Entity* crate = Box("Crate", {0, 0.5f, 0});
    Entity* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 3});
    pusher->GetComponent<Rigidbody>()->SetKinematic(true);
    // Lets the crate settle on the ground before the pusher sets off.
    Steps(10);
    for (int i = 0; i < 150; ++i) {  // 3 s at 2 m/s
        // The pusher is moved through its node, with no velocity set, so physics has to work out
        // the motion that shoves the crate. 150 moves of 0.04 m take it from -3 to 3, which puts
        // its front face at 3.5.
        pusher->node().Translate({2 * 0.02f, 0, 0}, false);
        Steps(1);
    }
    EXPECT_NEAR(pusher->node().position().x, 3, 1e-3f);
    EXPECT_GT(crate->node().position().x, 3.5f) << "the crate was pushed ahead";
    EXPECT_NEAR(crate->node().position().z, 0, 0.3f);
}

TEST_F(PhysicsBodies, GameCodeMovesADynamicBody) {
    Entity* e = Ball("Ball", {0, 10, 0});
    Steps(10);
    float vy = e->GetComponent<Rigidbody>()->velocity().y;
    // A jump by game code is a placement, not travel: the velocity is kept and nothing is derived
    // from the 50 m covered. Ten steps give vy = -1.962, so the next step ends at 20 - 2.158 *
    // 0.02 = 19.957.
    e->node().SetPosition({50, 20, 0});
    Steps(1);
    EXPECT_NEAR(e->node().position().x, 50, 1e-4f);
    EXPECT_NEAR(e->node().position().y, 20 + (vy - 9.81f * 0.02f) * 0.02f, 1e-3f) << "kept falling from there";
}

TEST_F(PhysicsBodies, SwitchingKinematicAndBack) {
    Entity* e = Ball("Ball", {0, 10, 0});
    auto* rb = e->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    Steps(20);
    EXPECT_FLOAT_EQ(e->node().position().y, 10);
    rb->SetKinematic(false);
    // 20 steps of free fall drop it 9.81 * 0.0004 * 210 = 0.82 m, to about 9.18, clear of the 9.5
    // limit.
    Steps(20);
    EXPECT_LT(e->node().position().y, 9.5f);
    // The body is falling at this moment; turning kinematic must stop it dead, not let the old
    // speed carry it on.
    rb->SetKinematic(true);
    float y = e->node().position().y;
    Steps(20);
    EXPECT_FLOAT_EQ(e->node().position().y, y);
}

TEST_F(PhysicsBodies, SleepsAtRestAndWakes) {
    Ground();
    Entity* crate = Box("Crate", {0, 0.6f, 0});
    auto* rb = crate->GetComponent<Rigidbody>();
    Steps(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 500, 0});
    // Checked before any step runs, so it is AddForce itself that wakes the body.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(5);
    EXPECT_GT(crate->node().position().y, 0.6f);

    Entity* rocket = Ball("Rocket", {0, 50, 0});
    auto* rr = rocket->GetComponent<Rigidbody>();
    rr->SetVelocity({0, 0, 100});
    Steps(2);
    // Put to sleep in mid-air at 100 m/s: sleeping must clear the velocity and hold the body
    // against gravity until WakeUp, after which it falls again.
    rr->Sleep();
    Vec3 at = rocket->node().position();
    Steps(10);
    EXPECT_TRUE(rr->IsSleeping());
    EXPECT_EQ(rocket->node().position(), at);
    EXPECT_EQ(rr->velocity(), Vec3{});
    rr->WakeUp();
    Steps(10);
    EXPECT_LT(rocket->node().position().y, at.y);
}

// A sleeping body is not simulated, so each way of taking its support away has to wake it;
// otherwise it would hang in the air.
TEST_F(PhysicsBodies, ASleepingBodyFallsWhenItsSupportGoes) {
    enum How { DisableCollider, DeactivateShelf, ShelfToIgnoredLayer, IgnorePair, DestroyShelfBody };
    struct Case {
        const char* what;
        How how;
    } cases[] = {
        {"collider disabled", DisableCollider},
        {"shelf deactivated", DeactivateShelf},
        {"shelf moved to a layer the ball ignores", ShelfToIgnoredLayer},
        {"pair ignored", IgnorePair},
        {"a kinematic shelf's body removed, its box deactivated", DestroyShelfBody},
    };
    // Set before the loop, so that in the layer case the shelf's change of layer is the one thing
    // that ends the contact.
    Physics::IgnoreLayerCollision(0, 9);
    for (const Case& c : cases) {
        Entity* shelf = Box("Shelf", {0, 0, 0}, {4, 0.2f, 4}, c.how == DestroyShelfBody ? 1.f : 0.f);
        if (c.how == DestroyShelfBody) shelf->GetComponent<Rigidbody>()->SetKinematic(true);
        // The shelf's top is at 0.1 and the ball's radius is 0.5, so it starts 0.02 above its
        // resting height of 0.6.
        Entity* ball = Ball("Ball", {0, 0.62f, 0});
        Steps(300);  // a kinematic shelf keeps it awake until the shelf itself sleeps
        // A precondition: a ball still awake would fall anyway and prove nothing about waking.
        ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping()) << c.what;
        switch (c.how) {
            case DisableCollider: shelf->GetComponent<BoxCollider>()->SetEnabled(false); break;
            case DeactivateShelf: shelf->SetActive(false); break;
            case ShelfToIgnoredLayer: shelf->SetLayer(9); break;
            case IgnorePair:
                Physics::IgnoreCollision(*shelf->GetComponent<Collider>(), *ball->GetComponent<Collider>());
                break;
            case DestroyShelfBody:
                // Two changes in turn: the step in between lets the body's removal take effect,
                // leaving the box as a static collider, and then that collider goes too.
                world.Destroy(shelf->GetComponent<Rigidbody>());
                Steps(1);
                shelf->GetComponent<BoxCollider>()->SetEnabled(false);
                break;
        }
        // From rest, 30 steps fall 9.81 * 0.0004 * 465 = 1.82 m, so the ball ends well below 0, a
        // height it cannot reach while the shelf holds it.
        Steps(30);
        EXPECT_LT(ball->node().position().y, 0) << c.what;
        world.DestroyImmediate(shelf);
        world.DestroyImmediate(ball);
    }
}

TEST_F(PhysicsBodies, NumbersThatAreNotNumbersAreRefused) {
    Entity* e = Ball("Ball", {0, 10, 0});
    auto* rb = e->GetComponent<Rigidbody>();
    Steps(5);
    LogCapture log;
    rb->SetVelocity({NAN, 0, 0});
    rb->AddForce({0, INFINITY, 0});
    EXPECT_TRUE(log.Contains("physics: SetVelocity on \"Ball\" is not a number; ignored"));
    EXPECT_TRUE(log.Contains("physics: AddForce on \"Ball\" is not a number; ignored"));
    Vec3 before = e->node().position();
    // Unlike the setters above, the node accepts the value here; physics notices it in the next
    // step and has to restore the last good position.
    e->node().SetPosition({NAN, 0, 0});
    Steps(1);
    EXPECT_TRUE(log.Contains("physics: \"Ball\" was moved to a place that is not a number"));
    Vec3 p = e->node().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // After six steps the ball falls at about 1.2 m/s, or 0.024 m a step, so 0.1 allows normal
    // falling but no jump.
    EXPECT_NEAR(p.y, before.y, 0.1f) << "it went on falling from where it was";
    EXPECT_TRUE(std::isfinite(rb->velocity().x));
    // The ray runs straight down through the ball's column, so it hits only if the ball's place in
    // the query structures is still finite.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit)) << "queries still work";
}

TEST_F(PhysicsBodies, LoweredCentreOfMassRightsATippedBox) {
    // Tipped 60°, a cube with its mass at the centre falls onto its side; with the mass well
    // below its base it swings back upright.
    Ground();
    struct Case {
        bool lowered;
        float uprightness;  // up · world up at the end
    } cases[] = {{false, 0.f}, {true, 1.f}};
    for (const Case& c : cases) {
        Entity* e = Box("Cube", {0, 1.2f, 0});
        e->node().SetRotation(Quat::Euler(0, 0, 60));
        auto* rb = e->GetComponent<Rigidbody>();
        if (c.lowered) rb->SetCenterOfMass({0, -0.9f, 0});
        EXPECT_NEAR(rb->centerOfMass().y, c.lowered ? -0.9f : 0.f, 1e-6f);
        Steps(250);
        // The dot product is the cosine of the tilt: 0 on its side, 1 upright. The starting 60°
        // gives 0.5, so a cube that never moved fails both cases.
        EXPECT_NEAR(Dot(e->node().up(), Vec3::Up()), c.uprightness, 0.05f) << c.lowered;
        world.DestroyImmediate(e);
    }
}

TEST_F(PhysicsBodies, CentreOfMassComesFromTheColliders) {
    Physics::SetGravity({});
    Entity* e = world.CreateEntity("Dumbbell");
    // The body exists before its colliders do, so the centre of mass must take in shapes added
    // later, on child entities.
    e->AddComponent<Rigidbody>();
    Box("Heavy", {2, 0, 0}, {1, 1, 1}, 0, 0, &e->node());   // volume 1
    Box("Light", {-2, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, 0, &e->node());  // volume 1/8
    auto* rb = e->GetComponent<Rigidbody>();
    // Each box counts by its volume: (2 - 0.25) / 1.125 = 1.556, pulled towards the larger one.
    EXPECT_NEAR(rb->centerOfMass().x, (2 * 1.f - 2 * 0.125f) / 1.125f, 1e-5f);
    // A push through the centre of mass moves without turning.
    rb->AddForceAtPosition({0, 10, 0}, rb->worldCenterOfMass(), ForceMode::Impulse);
    Steps(10);
    EXPECT_NEAR(rb->angularVelocity().Length(), 0, 1e-5f);
    EXPECT_GT(e->node().position().y, 0.1f);
}

TEST_F(PhysicsBodies, RemovingTheBodyLeavesItsCollidersStatic) {
    Entity* shelf = Box("Shelf", {0, 5, 0}, {4, 0.2f, 4});
    Entity* ball = Ball("Ball", {0, 7, 0});
    Steps(5);
    world.Destroy(shelf->GetComponent<Rigidbody>());
    // Long enough for the ball to close the 1.4 m gap to the shelf and come to rest.
    Steps(100);
    EXPECT_LT(shelf->node().position().y, 5) << "it fell for a few steps first";
    float y = shelf->node().position().y;
    Steps(50);
    // Exact equality: a static shelf must not sink at all, even with the ball lying on it.
    EXPECT_FLOAT_EQ(shelf->node().position().y, y);
    // Half the shelf's thickness, 0.1, plus the ball's radius, 0.5.
    EXPECT_NEAR(ball->node().position().y, y + 0.1f + 0.5f, 0.05f) << "the ball rests on the shelf";
}

}  // namespace
}  // namespace cr::test
