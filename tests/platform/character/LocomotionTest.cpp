// The capsule character: walking and running from the stick relative to the view, walls,
// steps, jumps, falls, ignored colliders and death.
#include "CharacterFixture.h"
#include "support/ErrorLines.h"

using namespace cr;
using namespace cr::test;

namespace {
// These tests steer the character with console stick axes or WalkTo, let simulated time pass and
// compare where he ends up with distances worked out from his speed. Boxes serve as walls, curbs,
// a car and a trigger area. A stick value holds until it is set again, so a test that needs him at
// rest must centre the stick and allow time to stop.
struct LocomotionTest : StreetFixture {
    void Stick(float h, float v) {
        Input::SetAxis(InputSource::Console, "Horizontal", h);
        Input::SetAxis(InputSource::Console, "Vertical", v);
    }
    // The position is the centre of the box, so one that stands on the ground needs a y of half
    // its height. The building at y 5, z 6 with size {20, 10, 2} covers y 0 to 10 and z 5 to 7.
    Entity* Box(const std::string& name, const Vec3& center, const Vec3& size) {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(center);
        e->AddComponent<BoxCollider>()->SetSize(size);
        return e;
    }
};
}  // namespace

TEST_F(LocomotionTest, StickWalksOrRunsAlongTheViewOnTheGround) {
    struct Case {
        float h, v, viewYaw;
        Vec3 direction;
        float speed;
    };
    const Case cases[] = {
        {0, 1, 0, {0, 0, 1}, 6.f},     // full stick: run
        {0, 0.3f, 0, {0, 0, 1}, 1.f},  // light stick: walk, scaled (2 * 0.3 / 0.6)
        {1, 0, 0, {1, 0, 0}, 6.f},
        {0, 1, 90, {1, 0, 0}, 6.f},  // the view turned right: "forward" is +x
        {0, -1, 90, {-1, 0, 0}, 6.f},
    };
    Entity* view = world.CreateEntity("View");
    loco->lookSource = view;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.v << " yaw " << c.viewYaw);
        loco->SetPosition({0, 0, 0});
        view->node().SetRotation(Quat::Euler(20, c.viewYaw, 0));  // pitch must not matter
        Stick(c.h, c.v);
        // The first second covers speeding up and turning. The distance moved in the next one then
        // equals the speed in units per second.
        Seconds(1);
        Vec3 p0 = player->node().position();
        Seconds(1);
        Vec3 moved = player->node().position() - p0;
        EXPECT_NEAR(moved.Length(), c.speed, 0.15f);
        // A dot product of 0.99 allows about 8 degrees off the expected direction.
        EXPECT_GT(Dot(moved.Normalized(), c.direction), 0.99f);
        EXPECT_NEAR(player->node().position().y, 0, 0.02f);
        EXPECT_TRUE(loco->isGrounded());
        EXPECT_GT(Dot(player->node().forward(), c.direction), 0.99f);  // turned to face it
        Stick(0, 0);
        Seconds(0.5f);
    }
}

TEST_F(LocomotionTest, WallsStopHimAndHeSlidesAlongThem) {
    Box("Building", {0, 5, 6}, {20, 10, 2});  // its face at z = 5
    Stick(0, 1);
    Seconds(3);
    // His position is the capsule's axis, so he stops one radius short of the face. The two bounds
    // allow 0.01 of overlap and a gap of up to 0.1.
    EXPECT_LT(player->node().position().z, 5 - loco->radius + 0.01f);
    EXPECT_GT(player->node().position().z, 5 - loco->radius - 0.1f);

    // Pushing into the wall at 45 degrees keeps him going sideways along it.
    Stick(1, 1);
    float x0 = player->node().position().x;
    Seconds(1);
    // At speed 6 and 45 degrees the sideways part is about 4.2, so 2 leaves room for friction-like
    // losses but fails if he sticks to the wall.
    EXPECT_GT(player->node().position().x - x0, 2.f);
    EXPECT_LT(player->node().position().z, 5 - loco->radius + 0.01f);
}

TEST_F(LocomotionTest, FastCharacterDoesNotTunnelThroughAThinWall) {
    Box("Fence", {0, 1, 3}, {10, 2, 0.05f});
    loco->runSpeed = 60;  // 1.2 m per physics step, far more than the wall is thick
    // Reaching 60 at this rate takes 0.06 s and about 1.8 units, so he is at full speed before the
    // fence at z = 3.
    loco->acceleration = 1000;
    Stick(0, 1);
    Seconds(1);
    EXPECT_LT(player->node().position().z, 3.f);
}

TEST_F(LocomotionTest, ClimbsStepsButNotWalls) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (const Case& c : {Case{0.25f, true}, Case{0.38f, true}, Case{0.8f, false}}) {
        SCOPED_TRACE(c.stepHeight);
        loco->SetPosition({0, 0, 0});
        // The curb's front face is at z = 2 and its top runs on to z = 42, so two seconds at speed
        // 6 cannot carry him off the far end. Past z = 3 he is on top; below 2 he was stopped in
        // front.
        Entity* curb = Box("Curb", {0, c.stepHeight / 2, 22}, {10, c.stepHeight, 40});
        Stick(0, 1);
        Seconds(2);
        Stick(0, 0);
        Seconds(0.5f);
        if (c.climbs) {
            EXPECT_GT(player->node().position().z, 3.f);
            EXPECT_NEAR(player->node().position().y, c.stepHeight, 0.03f);
        } else {
            EXPECT_LT(player->node().position().z, 2.f);
            EXPECT_NEAR(player->node().position().y, 0, 0.03f);
        }
        // Removed at once so that the next, differently sized curb does not overlap this one.
        world.DestroyImmediate(curb);
        Frames(1);
    }
}

TEST_F(LocomotionTest, JumpsAndLandsAndFallsOntoTheGround) {
    Seconds(0.2f);
    Press("jump");
    float top = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        top = std::max(top, player->node().position().y);
    }
    // A take-off speed of 6 against gravity of 20 gives 36 / 40 = 0.9.
    EXPECT_NEAR(top, 6.f * 6.f / (2 * 20.f), 0.15f);  // v² / 2g
    EXPECT_NEAR(player->node().position().y, 0, 0.02f);
    EXPECT_TRUE(loco->isGrounded());

    // Dropped from high up he lands on the ground, never inside it.
    loco->SetPosition({5, 30, 5});
    // A fall of 30 under gravity 20 ends at about 35 units per second, or 0.7 in a 0.02 s physics
    // step. The lowest point is tracked because a brief dip below the ground would not show in the
    // final position.
    float lowest = 30;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        lowest = std::min(lowest, player->node().position().y);
    }
    EXPECT_GE(lowest, -0.01f);
    EXPECT_NEAR(player->node().position().y, 0, 0.02f);
}

TEST_F(LocomotionTest, IgnoredCollidersLetHimThrough) {
    Entity* car = Box("Car", {0, 0.7f, 3}, {4, 1.4f, 1.8f});
    std::vector<Ref<Collider>> carColliders{car->GetComponent<BoxCollider>()};
    // The blocked run has to come first, since ignored colliders stay ignored until they are
    // removed. The car covers z 2.1 to 3.9, so passing 5 means he went right through it.
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored);
        loco->SetPosition({0, 0, 0});
        if (ignored) loco->AddIgnoredColliders(carColliders);
        Stick(0, 1);
        Seconds(1.5f);
        Stick(0, 0);
        if (ignored)
            EXPECT_GT(player->node().position().z, 5.f);
        else
            EXPECT_LT(player->node().position().z, 2.1f - loco->radius + 0.01f);
    }
    loco->RemoveIgnoredColliders(carColliders);
    EXPECT_EQ(loco->ignoredColliderCount(), 0u);
}

TEST_F(LocomotionTest, OwnCollidersAreKnownAndKinematic) {
    ASSERT_EQ(loco->colliders().size(), 1u);
    EXPECT_TRUE(dynamic_cast<CapsuleCollider*>(loco->colliders()[0].get()));
    ASSERT_TRUE(player->GetComponent<Rigidbody>());
    EXPECT_TRUE(player->GetComponent<Rigidbody>()->isKinematic());
    // Other queries see the character where he stands.
    RaycastHit hit;
    // The ray runs along +z at height 1 from behind him and meets the capsule at the origin.
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(&hit.entity(), player);
}

TEST_F(LocomotionTest, TheDeadDoNotWalkAndTheRevivedDo) {
    // The stick stays forward for the whole test, so only his being dead or alive decides whether
    // he moves.
    Stick(0, 1);
    health->Kill({}, {}, nullptr);
    Vec3 p0 = player->node().position();
    Seconds(1);
    EXPECT_LT(Distance(p0, player->node().position()), 0.05f);
    health->Reset();
    Seconds(1);
    EXPECT_GT(Distance(p0, player->node().position()), 3.f);
}

TEST_F(LocomotionTest, WalkToWithoutANavigationMeshGoesStraight) {
    // Announces the error that the NAN target in the last line logs.
    test::ExpectErrorLine("cannot walk to a point that is not finite");
    loco->useInput = false;
    // The target is 10 units away (6, 8, 10), which takes about 5 s even at the walking speed of
    // 2, well within the 10 s limit.
    ASSERT_TRUE(loco->WalkTo({6, 0, 8}, false));
    ASSERT_TRUE(RunUntil([&] { return loco->arrived(); }, 10));
    EXPECT_LT(Distance(player->node().position(), {6, 0, 8}), 0.45f);
    EXPECT_FALSE(loco->isWalking());
    EXPECT_FALSE(loco->WalkTo({NAN, 0, 0}));
}

namespace {
// Enters and exits share one list, so comparing it whole also catches a wrong order or a repeated
// event.
struct TriggerProbe : Component {
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& other) override { seen.push_back("enter " + other.entity().name); }
    void OnTriggerExit(Collider& other) override { seen.push_back("exit " + other.entity().name); }
};
}  // namespace

TEST_F(LocomotionTest, TriggersNoticeHimWalkingInAndOut) {
    // A dealer's area: a static trigger he walks through; triggers never stop him.
    Entity* area = Box("DealerArea", {0, 1, 5}, {4, 2, 2});
    // Without this the box would be solid and stop him at its face.
    area->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* probe = area->AddComponent<TriggerProbe>();
    Stick(0, 1);
    // The area covers z 4 to 6. At speed 6 he gets no further than 4.8 in this time, so he is
    // inside and no exit may have been reported yet.
    Seconds(0.8f);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"enter Tommy(Clone)"}));
    Seconds(1);
    EXPECT_GT(player->node().position().z, 8.f);
    EXPECT_EQ(probe->seen,
              (std::vector<std::string>{"enter Tommy(Clone)", "exit Tommy(Clone)"}));
}
