// Ray casts, sphere casts and overlaps: masks, reach, triggers, and a stable order.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/log/Debug.h"
#include "platform/physics/MeshCollider.h"

namespace cr::test {
namespace {

// Places static and kinematic colliders with the PhysicsTest helpers, then checks what the static
// Physics queries report about them: which collider, how far, where, and in what order. The
// expected distances follow from the sizes, since a unit box centred at z = 5 has its front face
// at z = 4.5. Helper boxes get mass 0 so that they have no body of their own and stay where they
// are put. Queries mostly run straight after the scene is built, without a step, so they also
// depend on new colliders being visible at once. The mesh tests add a scaled ramp and meshes that
// must be turned down.
class PhysicsQueries : public PhysicsTest {};

// The three shapes stand in one line along +z, so each row's mask, reach and trigger setting alone
// decide which is met first. Gate is nearest but is not on layer 8, so the layer 8 row passes it
// and Near and finds Far even with triggers seen.
TEST_F(PhysicsQueries, RaycastByMaskReachAndTriggers) {
    Box("Near", {0, 0, 5}, {2, 2, 1}, 0, 0);          // front face at z = 4.5
    Box("Far", {0, 0, 10}, {2, 2, 1}, 0, 8);          // front face at z = 9.5, layer 8
    Zone("Gate", {0, 0, 2}, {2, 2, 1});               // trigger, front face at z = 1.5
    using Q = QueryTriggerInteraction;
    struct Case {
        const char* what;
        uint32_t mask;
        float reach;
        Q triggers;
        const char* hit;  // null: no hit
        float distance;
    } cases[] = {
        {"all layers, no triggers", Physics::kAllLayers, 100, Q::Ignore, "Near", 4.5f},
        {"triggers seen", Physics::kAllLayers, 100, Q::Collide, "Gate", 1.5f},
        {"triggers by the global default", Physics::kAllLayers, 100, Q::UseGlobal, "Gate", 1.5f},
        {"layer 8 only", Physics::LayerBit(8), 100, Q::Collide, "Far", 9.5f},
        {"stops short", Physics::kAllLayers, 4.4f, Q::Ignore, nullptr, 0},
        {"just reaches", Physics::kAllLayers, 4.6f, Q::Ignore, "Near", 4.5f},
        {"no layers", 0, 100, Q::Collide, nullptr, 0},
        {"endless reach", Physics::LayerBit(8), Physics::kInfinity, Q::Ignore, "Far", 9.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The ray starts at z = 0 and runs along +z, so the distance and the z of the hit point
        // are the same number and one column checks both. Its height of 0.5 lies within the boxes,
        // which span y from -1 to 1.
        bool got = Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, c.reach, c.mask, c.triggers);
        ASSERT_EQ(got, c.hit != nullptr) << c.what;
        if (!got) continue;
        EXPECT_EQ(hit.entity().name, c.hit) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(hit.normal.z, -1, 1e-5f) << c.what;
        // These shapes have no Rigidbody on themselves or on a parent, so the hit carries a
        // collider but no body.
        EXPECT_EQ(hit.rigidbody, nullptr) << c.what;
    }
    // Has to come after the table, whose UseGlobal row expects Gate. With the global setting off,
    // the call that leaves out the trigger argument passes Gate and finds Near.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.entity().name, "Near");
    // A direction of any length works; no direction finds nothing.
    EXPECT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 40}, 100));
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 0}, 100));
}

// Creation order differs from distance order on purpose: B is made first but comes third. Front
// faces lie at 3.5 for A1 and A2, 7.5 for B, 10.5 for Front and 12.5 for Back, so only the A pair
// needs the creation rule.
TEST_F(PhysicsQueries, RaycastAllNearestFirstTiesByCreation) {
    Box("B", {0, 0, 8}, {1, 1, 1}, 0);
    Box("A1", {0, 0, 4}, {1, 1, 1}, 0);
    Box("A2", {0, 0, 4}, {1, 1, 1}, 0);  // exactly where A1 is
    Entity* car = world.CreateEntity("Car");
    car->node().SetPosition({0, 0, 12});
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    // Front and Back get no Rigidbody of their own and hang below the car, so their hits name the
    // car's body. The position is a world position: Back at z = 13 is met at 12.5, not at 12 more
    // than that.
    Box("Front", {0, 0, 11}, {1, 1, 1}, 0, 0, &car->node());
    Box("Back", {0, 0, 13}, {1, 1, 1}, 0, 0, &car->node());
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.entity().name);
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "B", "Front", "Back"}));
    // Stops the test before hits[3] and hits[4] are read from a list that is too short.
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[3].rigidbody, car->GetComponent<Rigidbody>());
    EXPECT_NEAR(hits[4].distance, 12.5f, 1e-4f);
    // The closest hit breaks the tie the same way.
    RaycastHit first;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, first, 100));
    EXPECT_EQ(first.entity().name, "A1");
}

// Sensor stands in front of Body, so the mask for layer 11 must pass over a nearer collider of the
// same body. The car itself is given no layer, which shows that the layer tested is that of the
// collider's own entity.
TEST_F(PhysicsQueries, EachColliderOfABodyAnswersToItsOwnLayer) {
    Entity* car = world.CreateEntity("Car");
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    Box("Body", {0, 0, 5}, {1, 1, 1}, 0, 11, &car->node());
    Box("Sensor", {0, 0, 3}, {1, 1, 1}, 0, 4, &car->node());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::LayerBit(11)));
    EXPECT_EQ(hit.entity().name, "Body");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::LayerBit(4)));
    EXPECT_EQ(hit.entity().name, "Sensor");
}

TEST_F(PhysicsQueries, SphereCastTouchesWhatARayMisses) {
    Box("Post", {1, 0, 10}, {1, 1, 1}, 0);  // edge at x = 0.5
    Box("Behind", {0, 0, -10}, {1, 1, 1}, 0);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    // The ball's centre travels along x = 0 and the post's edge is 0.5 to the side, so with radius
    // 1 it touches when it is sqrt(1 - 0.25) = 0.866 short of z = 9.5, after about 8.634.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1.f, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.entity().name, "Post");
    // The ball first meets the post's front edge (x = 0.5, z = 9.5), half a radius off its path.
    EXPECT_NEAR(hit.distance, 9.5f - std::sqrt(0.75f), 1e-4f);
    EXPECT_NEAR((hit.point - Vec3{0.5f, 0, 9.5f}).Length(), 0, 1e-4f);
    // The normal points from the touched edge to the ball's centre: (0 - 0.5) / 1 = -0.5 in x. It
    // is not the normal of the post's front face, which would have x = 0.
    EXPECT_NEAR(hit.normal.x, -0.5f, 1e-4f);
    // 8.6 is just under the 8.634 needed, so the reach limits the travel of the centre and not the
    // ball's leading surface.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 1.f, {0, 0, 1}, hit, 8.6f)) << "out of reach";
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.4f, {0, 0, 1}, hit, 100)) << "thin enough to pass";
    // Starting inside the post: the post is ignored, the sweep goes on past it.
    Box("Wall", {0, 0, 30}, {10, 10, 1}, 0);
    ASSERT_TRUE(Physics::SphereCast({1, 0, 10}, 0.5f, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.entity().name, "Wall");
}

TEST_F(PhysicsQueries, OverlapSphereNearestFirstAndTheSameEveryRun) {
    // Builds the whole scene anew in its own world on each call, so equal results mean the order
    // does not hang on one particular set of objects. It returns names, not Collider pointers,
    // because w is destroyed on return.
    auto run = [](uint32_t mask) {
        World w;
        // Spawn points made in a scrambled order, some on another layer, some triggers.
        const float xs[] = {7, -3, 12, 3, -3, 0.5f, 9, -12};
        for (int i = 0; i < 8; ++i) {
            std::string name = "P";
            name += std::to_string(i);  // (g++ 12 warns wrongly about "P" + to_string at -O2)
            Entity* e = w.CreateEntity(name);
            // Puts P0, P3 and P6 on layer 9. Triggers are the odd ones, so P1, P3 and P5 in the
            // expected list show that this query counts triggers too.
            e->SetLayer(i % 3 == 0 ? 9 : 0);
            e->node().SetPosition({xs[i], 0, 0});
            auto* s = e->AddComponent<SphereCollider>();
            s->SetRadius(0.5f);
            s->SetTrigger(i % 2 == 1);
        }
        std::vector<std::string> names;
        for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 10, mask)) names.push_back(c->entity().name);
        return names;
    };
    auto all = run(Physics::kAllLayers);
    // P5 surface at 0; P1, P3, P4 all 2.5 away (the oldest first); P2's surface at 11.5 is out.
    EXPECT_EQ(all, (std::vector<std::string>{"P5", "P1", "P3", "P4", "P0", "P6"}));
    EXPECT_EQ(run(Physics::kAllLayers), all) << "same order run after run";
    // The mask removes entries without disturbing the order: P3 at 2.5, P0 at 6.5, P6 at 8.5.
    EXPECT_EQ(run(Physics::LayerBit(9)), (std::vector<std::string>{"P3", "P0", "P6"}));
    auto solidOnly = Physics::OverlapSphere({0, 0, 0}, 1);
    EXPECT_TRUE(solidOnly.empty());
}

TEST_F(PhysicsQueries, OverlapSphereMeasuresToTheSurface) {
    Box("Wall", {0, 0, 6}, {20, 4, 2}, 0);  // near face at z = 5, centre 6 away
    Ball("Rock", {0, 0, -4}, 0.5f, 0);      // surface 3.5 away
    Entity* cap = world.CreateEntity("Pillar");
    cap->node().SetPosition({4, 0, 0});
    cap->AddComponent<CapsuleCollider>();   // radius 0.5: surface 3.5 away, ties with the rock
    std::vector<std::string> names;
    for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 5.f)) names.push_back(c->entity().name);
    // The wall's near face is exactly 5 away and the radius is 5, so a surface right at the limit
    // counts. Rock comes before Pillar at the same 3.5 because it was created first.
    EXPECT_EQ(names, (std::vector<std::string>{"Rock", "Pillar", "Wall"}));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 4.9f).size(), 2u);
    // This small ball lies wholly inside the wall, which spans z from 5 to 7, and touches none of
    // its faces; being inside still counts as contact.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 5.5f}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 2}, 1.f));
}

// Covers the ways a change reaches the queries: creation needs nothing, a move is followed by
// SyncTransforms or by a step, and deactivation takes effect with no step between.
TEST_F(PhysicsQueries, QueriesSeeNewAndMovedColliders) {
    Entity* post = Box("Post", {0, 0, 5}, {1, 1, 1}, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "a new collider is seen at once";
    post->node().SetPosition({0, 0, 20});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
    post->node().SetPosition({0, 0, 30});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-4f) << "and by the next frame without asking";
    post->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// The slope follows y = z / 2, so at z = 5 its surface is at 2.5. World x = 8 is local x = 4 after
// the double width, inside the mesh's edge at 5.
TEST_F(PhysicsQueries, MeshColliders) {
    // A 10 x 10 ramp rising 5 over its length, scaled twice as wide.
    Entity* ramp = world.CreateEntity("Ramp");
    ramp->node().SetLocalScale({2, 1, 1});
    auto* mesh = ramp->AddComponent<MeshCollider>();
    mesh->SetMesh({{-5, 0, 0}, {5, 0, 0}, {5, 5, 10}, {-5, 5, 10}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({8, 10, 5}, {0, -1, 0}, hit)) << "x = 8 is on the ramp only once scaled";
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
    // The triangles' winding gives a normal that points down, (0, -100, 50) for the first one. The
    // expected normal points up because the hit normal is turned to face the ray.
    Vec3 n = Vec3{0, 10, -5}.Normalized();
    EXPECT_NEAR(Dot(hit.normal, n), 1, 1e-4f);
    EXPECT_EQ(hit.collider, mesh);
    // Along the vertical, the centre stays 0.5 / n.y = 0.559 above the slope at z = 5, so it stops
    // at y = 3.059 after travelling 6.941.
    ASSERT_TRUE(Physics::SphereCast({0, 10, 5}, 0.5f, {0, -1, 0}, hit));
    // The ball stops half a metre from the slope; it touches it uphill of its centre.
    EXPECT_NEAR(hit.distance, 10 - (2.5f + 0.5f / n.y), 1e-4f);
    EXPECT_NEAR(hit.point.y, hit.point.z * 0.5f, 1e-4f) << "on the ramp's surface";
    // The point lies on the diagonal shared by both triangles, yet the collider is listed once.
    EXPECT_EQ(Physics::OverlapSphere({0, 2.5f, 5}, 0.2f).size(), 1u);
    EXPECT_NEAR(ramp->GetComponent<MeshCollider>()->bounds().extents.x, 10, 1e-4f);

    // A ball rolls down it.
    Entity* ball = Ball("Ball", {0, 5.6f, 9});
    // 100 steps are 2 s, in which a free fall would cover nearly 20 m. The height check therefore
    // shows that the ramp held the ball, while z < 5 shows that it rolled.
    Steps(100);
    EXPECT_LT(ball->node().position().z, 5);
    EXPECT_GT(ball->node().position().y, -1);
}

TEST_F(PhysicsQueries, BadMeshesAreRefusedWithAClearLine) {
    struct Case {
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        const char* says;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "not a multiple of 3"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}, "past the 3 vertices"},
        {{{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}}, {0, 1, 2}, "not a finite number"},
        {{}, {}, "no triangles"},
    };
    // The capture is made anew for each mesh, so the line count belongs to that mesh alone. The
    // ray falls at x = z = 0.2, inside the triangle that the three vertices would form, so a mesh
    // let in by mistake would be hit.
    for (const Case& c : cases) {
        LogCapture log;
        Entity* e = world.CreateEntity("Broken");
        auto* mesh = e->AddComponent<MeshCollider>();
        mesh->SetMesh(c.vertices, c.indices);
        EXPECT_TRUE(log.Contains("physics: mesh collider on \"Broken\" refused")) << c.says;
        EXPECT_TRUE(log.Contains(c.says)) << c.says;
        EXPECT_EQ(log.Lines().size(), 1u) << c.says;
        Steps(1);
        EXPECT_FALSE(mesh->inSimulation()) << c.says;
        EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.2f}, {0, -1, 0})) << c.says;
        // Removes the entity at once, so that the next mesh is tested in an empty world.
        world.DestroyImmediate(e);
    }
}

}  // namespace
}  // namespace cr::test
