/*
 * Checks the pose arithmetic of the scene graph: a child's world position follows its parent,
 * reparenting keeps either the world or the local pose, and a parent that would close a cycle is
 * refused. Rotations are also checked on their own, from Euler angles and back.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"

using namespace cr;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Node, WorldPoseFollowsParentAndReparentingKeepsIt) {
    World world;
    Entity* car = world.CreateEntity("car");
    Entity* seat = world.CreateEntity("seat", &car->node());
    car->node().SetPosition({10, 0, 0});
    car->node().SetRotation(Quat::Euler(0, 90, 0));
    // Turned by the car's yaw, (0, 1, 2) becomes (2, 1, 0); the car's (10, 0, 0) added gives the
    // (12, 1, 0) expected below.
    seat->node().SetLocalPosition({0, 1, 2});
    // Yaw 90 turns local +z into world +x.
    ExpectNear(seat->node().position(), {12, 1, 0});
    ExpectNear(car->node().forward(), {1, 0, 0});

    uint32_t v = seat->node().poseVersion();
    car->node().SetPosition({0, 0, 0});
    EXPECT_GT(seat->node().poseVersion(), v);

    Vec3 before = seat->node().position();
    seat->node().SetParent(nullptr, true);
    ExpectNear(seat->node().position(), before);
    EXPECT_EQ(car->node().childCount(), 0u);
    // With false the local pose is kept, so the old world position now counts from the car.
    seat->node().SetParent(&car->node(), false);
    ExpectNear(seat->node().localPosition(), before);
    EXPECT_EQ(car->node().Find("seat"), &seat->node());
}

TEST(Node, InverseTransformRoundTripsAndCyclesAreRefused) {
    World world;
    Entity* a = world.CreateEntity("a");
    Entity* b = world.CreateEntity("b", &a->node());
    a->node().SetPositionAndRotation({3, 4, 5}, Quat::Euler(10, 20, 30));
    a->node().SetLocalScale({2, 2, 2});
    Vec3 p{1, -2, 7};
    ExpectNear(a->node().InverseTransformPoint(a->node().TransformPoint(p)), p);
    a->node().SetParent(&b->node());  // b is a's child: would make a cycle
    EXPECT_EQ(a->node().parent(), nullptr);
}

TEST(Math, EulerRoundTripAndLookRotation) {
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{45, 0, 0}, Vec3{350, 90, 5}}) {
        Quat q = Quat::Euler(e);
        Quat r = Quat::Euler(q.EulerAngles());
        // Compares rotations, not angles, because different Euler triples can describe the same
        // rotation: a yaw of 270 equals one of -90.
        EXPECT_LT(Angle(q, r), 0.1f) << e.x << " " << e.y << " " << e.z;
    }
    ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3::Forward(), {1, 0, 0});
    ExpectNear(Quat::LookRotation({0, 0, -1}) * Vec3::Up(), {0, 1, 0});
}
