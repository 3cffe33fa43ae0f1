// The exact shape tests behind every query: where a ray or a swept ball first meets a shape.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/internal/Geometry.h"

namespace cr::physics_detail {
namespace {

struct RayCase {
    const char* what;
    Vec3 o, d;
    float maxT;
    bool hits;
    float t;
    Vec3 normal;
};

TEST(PhysicsGeometry, RayAgainstUnitBox) {
    const Vec3 half{1, 0.5f, 2};
    const RayCase cases[] = {
        {"straight down onto the top", {0.3f, 5, 0.2f}, {0, -1, 0}, 10, true, 4.5f, {0, 1, 0}},
        {"from the side", {-4, 0, 0}, {1, 0, 0}, 10, true, 3, {-1, 0, 0}},
        {"along -z onto the far face", {0, 0, 7}, {0, 0, -1}, 10, true, 5, {0, 0, 1}},
        {"stops short of it", {0, 5, 0}, {0, -1, 0}, 4.4f, false, 0, {}},
        {"passes beside it", {1.01f, 5, 0}, {0, -1, 0}, 10, false, 0, {}},
        {"points away", {0, 5, 0}, {0, 1, 0}, 10, false, 0, {}},
        {"starts inside", {0, 0, 0}, {0, 1, 0}, 10, false, 0, {}},
    };
    for (const RayCase& c : cases) {
        ShapeHit h;
        bool hit = RayBox(c.o, c.d, c.maxT, half, h);
        ASSERT_EQ(hit, c.hits) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(h.t, c.t, 1e-5f) << c.what;
        EXPECT_NEAR(Dot(h.normal, c.normal), 1.f, 1e-5f) << c.what;
    }
    // Large boxes must not jitter: a city-sized slab hit from half a metre up, far from its centre.
    ShapeHit h;
    ASSERT_TRUE(RayBox({1234.5f, 1.f, -987.25f}, {0, -1, 0}, 10, {5000, 0.5f, 5000}, h));
    EXPECT_FLOAT_EQ(h.t, 0.5f);
}

TEST(PhysicsGeometry, RayAgainstRoundShapes) {
    ShapeHit h;
    ASSERT_TRUE(RaySphere({0, 0, -5}, {0, 0, 1}, 10, {0, 0, 0}, 1, h));
    EXPECT_NEAR(h.t, 4, 1e-5f);
    EXPECT_NEAR(h.normal.z, -1, 1e-5f);
    EXPECT_FALSE(RaySphere({0, 0.2f, 0}, {0, 0, 1}, 10, {0, 0, 0}, 1, h)) << "starts inside";
    EXPECT_FALSE(RaySphere({0, 1.01f, -5}, {0, 0, 1}, 10, {0, 0, 0}, 1, h)) << "grazes past";

    // Capsule along y from -1 to 1, radius 0.5: the side, a cap, and a miss above the cap.
    const Vec3 a{0, -1, 0}, b{0, 1, 0};
    ASSERT_TRUE(RayCapsule({-3, 0.5f, 0}, {1, 0, 0}, 10, a, b, 0.5f, h));
    EXPECT_NEAR(h.t, 2.5f, 1e-5f);
    EXPECT_NEAR(h.normal.x, -1, 1e-5f);
    ASSERT_TRUE(RayCapsule({0, 5, 0}, {0, -1, 0}, 10, a, b, 0.5f, h));
    EXPECT_NEAR(h.t, 3.5f, 1e-5f);
    EXPECT_NEAR(h.normal.y, 1, 1e-5f);
    EXPECT_FALSE(RayCapsule({-3, 1.6f, 0}, {1, 0, 0}, 10, a, b, 0.5f, h));
    EXPECT_FALSE(RayCapsule({0, 0, 0}, {1, 0, 0}, 10, a, b, 0.5f, h)) << "starts inside";
}

TEST(PhysicsGeometry, RayAgainstPlaneAndTriangle) {
    ShapeHit h;
    ASSERT_TRUE(RayPlane({3, 2, 3}, Vec3{1, -1, 0}.Normalized(), 10, h));
    EXPECT_NEAR(h.t, 2 * std::sqrt(2.f), 1e-5f);
    EXPECT_FALSE(RayPlane({0, -0.1f, 0}, {0, -1, 0}, 10, h)) << "below the ground is inside it";
    EXPECT_FALSE(RayPlane({0, 1, 0}, {1, 0, 0}, 10, h)) << "parallel";

    const Vec3 t0{0, 0, 0}, t1{2, 0, 0}, t2{0, 0, 2};
    ASSERT_TRUE(RayTriangle({0.5f, 3, 0.5f}, {0, -1, 0}, 10, t0, t1, t2, h));
    EXPECT_NEAR(h.t, 3, 1e-5f);
    EXPECT_NEAR(h.normal.y, 1, 1e-5f);
    ASSERT_TRUE(RayTriangle({0.5f, -3, 0.5f}, {0, 1, 0}, 10, t0, t1, t2, h)) << "both faces";
    EXPECT_NEAR(h.normal.y, -1, 1e-5f) << "normal faces the ray";
    EXPECT_FALSE(RayTriangle({1.5f, 3, 1.5f}, {0, -1, 0}, 10, t0, t1, t2, h)) << "outside the edge";
}

TEST(PhysicsGeometry, SphereSweepMeetsFacesEdgesAndCorners) {
    const Vec3 half{1, 1, 1};
    ShapeHit h;
    // Face: centre stops one radius before the face.
    ASSERT_TRUE(SweepSphereBox({-5, 0, 0}, {1, 0, 0}, 10, 0.5f, half, h));
    EXPECT_NEAR(h.t, 3.5f, 1e-5f);
    EXPECT_NEAR(h.normal.x, -1, 1e-5f);
    // Edge: a ball passing diagonally past the (x=-1, y=1) edge touches it at distance r.
    Vec3 d = Vec3{1, 0, 0};
    ASSERT_TRUE(SweepSphereBox({-5, 1.3f, 0}, d, 10, 0.5f, half, h));
    Vec3 centre = Vec3{-5, 1.3f, 0} + d * h.t;
    EXPECT_NEAR((centre - Vec3{-1, 1, 0}).Length(), 0.5f, 1e-4f);
    // Corner, and a ball that clears the corner.
    Vec3 dc = Vec3{1, 1, 1}.Normalized();
    ASSERT_TRUE(SweepSphereBox(Vec3{-3, -3, -3}, dc, 10, 0.5f, half, h));
    EXPECT_NEAR((Vec3{-3, -3, -3} + dc * h.t - Vec3{-1, -1, -1}).Length(), 0.5f, 1e-4f);
    EXPECT_FALSE(SweepSphereBox({-5, 1.51f, 0}, {1, 0, 0}, 10, 0.5f, half, h));
    EXPECT_FALSE(SweepSphereBox({-1.2f, 0, 0}, {1, 0, 0}, 10, 0.5f, half, h)) << "overlapping at the start";

    const Vec3 t0{-2, 0, -2}, t1{2, 0, -2}, t2{0, 0, 2};
    ASSERT_TRUE(SweepSphereTriangle({0, 3, 0}, {0, -1, 0}, 10, 0.5f, t0, t1, t2, h));
    EXPECT_NEAR(h.t, 2.5f, 1e-5f);
    ASSERT_TRUE(SweepSphereTriangle({0, 0.3f, -3}, {0, 0, 1}, 10, 0.5f, t0, t1, t2, h)) << "edge on";
    EXPECT_NEAR((Vec3{0, 0.3f, -3 + h.t} - Vec3{0, 0, -2}).Length(), 0.5f, 1e-4f);
}

TEST(PhysicsGeometry, ClosestPoints) {
    const Vec3 a{0, 0, 0}, b{4, 0, 0}, c{0, 4, 0};
    struct Case {
        Vec3 p, want;
    } cases[] = {
        {{1, 1, 3}, {1, 1, 0}},     // above the face
        {{-1, -1, 0}, {0, 0, 0}},   // beyond vertex a
        {{2, -3, 0}, {2, 0, 0}},    // beyond edge ab
        {{5, 5, 0}, {2, 2, 0}},     // beyond edge bc
    };
    for (const Case& k : cases) EXPECT_NEAR((ClosestPointOnTriangle(k.p, a, b, c) - k.want).Length(), 0, 1e-5f);
    EXPECT_NEAR(DistanceToBox({3, 0, 0}, {1, 1, 1}), 2, 1e-6f);
    EXPECT_EQ(DistanceToBox({0.5f, 0, 0}, {1, 1, 1}), 0);
    EXPECT_NEAR(DistanceToBox({2, 2, 0}, {1, 1, 1}), std::sqrt(2.f), 1e-6f);
}

}  // namespace
}  // namespace cr::physics_detail
