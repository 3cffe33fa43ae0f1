// Unit meshes, shape placement and what the camera collects: no GL needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "render/Primitives.h"
#include "render/ColliderShapes.h"
#include "render/SceneCollector.h"

#if CR_TEST_WITH_PHYSICS
#include "platform/physics/Colliders.h"
#include "platform/physics/MeshCollider.h"
#endif

namespace cr::render {
namespace {

// Checks what is prepared for drawing before any GL call: unit meshes, the matrix that places a
// shape, the list of live shapes and the per-kind lists SceneCollector fills for a view. Stretched
// moves a vertex along y by its cap value times the stretch, which is how one unit capsule serves
// every length. The collector tests change a world, step it, build a ViewInfo from the camera,
// collect and then read the lists. Two longer ones keep a collector through many changes and
// compare it with a new one, so anything it remembers wrongly shows as a difference.
Vec3 Stretched(const MeshVertex& v, float stretch) { return v.position + Vec3{0, v.cap * stretch, 0}; }

// Every triangle of a closed kind must face out (seen from outside: counter-clockwise, which in
// our left-handed frame means the edge cross product points inward), or culling eats it.
TEST(Primitives, ClosedShapesFaceOutwardAndStayInTheUnitBox) {
    for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                          MeshKind::Wheel}) {
        MeshData m = BuildPrimitive(kind);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // 36 indices are the 12 triangles of a plain box, the least that a closed shape here may
        // have.
        ASSERT_GE(m.indices.size(), 36u) << MeshKindName(kind);
        float stretch = kind == MeshKind::Capsule ? 1.f : 0.f;
        // A capsule has radius 1 and its tip at 1 + stretch = 2, while the other kinds fit within
        // half a unit of the centre.
        float limit = kind == MeshKind::Capsule ? 2.f : 0.5f;
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = Stretched(m.vertices[m.indices[i]], stretch);
            Vec3 b = Stretched(m.vertices[m.indices[i + 1]], stretch);
            Vec3 c = Stretched(m.vertices[m.indices[i + 2]], stretch);
            Vec3 n = Cross(b - a, c - a);
            // A triangle with no area, such as one with two corners in the same place, has no
            // direction to judge.
            if (n.SqrLength() < 1e-12f) continue;
            // These shapes surround the origin, so the triangle's centre serves as the outward
            // direction. With the winding described above n should point against it; on the top of
            // a box, for instance, n must point down. A positive product is therefore a triangle
            // that would be culled from outside.
            if (Dot(n, (a + b + c) / 3.f) > 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << MeshKindName(kind);
        for (const MeshVertex& v : m.vertices) {
            Vec3 p = Stretched(v, stretch);
            EXPECT_LE(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), limit + 1e-5f)
                << MeshKindName(kind);
        }
    }
}

TEST(Primitives, MeshSoupShowsFromBothSidesAndSkipsBadIndices) {
    std::vector<Vec3> v{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Of the eight indices, 0 1 2 is valid, 0 1 7 points past the three vertices, and 2 1 is an
    // unfinished triangle. The second winding swaps the last two corners.
    MeshData m = BuildTwoSided(v, {0, 1, 2, 0, 1, 7, 2, 1});
    ASSERT_EQ(m.indices.size(), 6u) << "one good triangle, both windings; the rest is dropped";
    EXPECT_EQ((std::vector<uint32_t>(m.indices.begin(), m.indices.end())),
              (std::vector<uint32_t>{0, 1, 2, 0, 2, 1}));
}

TEST(MeshRendererPlacement, CapsuleCapsStayRoundUnderNodeScale) {
    World world;
    Entity* e = world.CreateEntity("Tall");
    e->node().SetPosition({1, 2, 3});
    e->node().SetLocalScale({2, 3, 1});
    auto* mr = e->AddComponent<MeshRenderer>(MeshKind::Capsule, Vec3{0.5f, 2, 0.5f}, Color::White());
    // World radius 0.5 (0.25 * the larger cross scale 2), half height 3: the top vertex of the
    // unit capsule (y = 1 + stretch) lands 3 above the centre.
    Mat4 m = mr->ShapeToWorld();
    float stretch = mr->CapsuleStretch();
    // The stretch is measured in radii: (3 - 0.5) / 0.5 = 5. The tip of the unit capsule is then
    // at y = 6, which times the radius 0.5 is 3, and 3 above the centre at 2 gives 5.
    EXPECT_NEAR(stretch, (3.f - 0.5f) / 0.5f, 1e-5f);
    Vec3 top = m.TransformPoint({0, 1 + stretch, 0});
    Vec3 side = m.TransformPoint({1, 0, 0});
    EXPECT_NEAR(top.y, 5.f, 1e-4f);
    // A point on the side lies one world radius from the centre, so the cross section has not
    // taken on the height's scale.
    EXPECT_NEAR(Distance(side, {1, 2, 3}), 0.5f, 1e-4f);
    // The radius has to reach the tip, 3 from the centre, and not just the round side.
    EXPECT_GE(mr->WorldRadius(), 3.f);
}

// The renderer walks MeshRenderer::AllLive() every frame: a shape that is switched off, whose
// entity goes inactive or is destroyed (with its scene) must leave the list at once.
TEST(MeshRendererRegistry, ListsOnlyLiveShapes) {
    // The list covers the whole process rather than one world, so the exact counts below also need
    // every earlier world to have removed its shapes.
    auto live = [] { return MeshRenderer::AllLive().size(); };
    {
        World world;
        Entity* a = world.CreateEntity("a");
        auto* ma = a->AddComponent<MeshRenderer>();
        Entity* b = world.CreateEntity("b", &a->node());
        b->AddComponent<MeshRenderer>();
        Entity* c = world.CreateEntity("c");
        c->AddComponent<MeshRenderer>();
        world.Step(1.f / 60);
        EXPECT_EQ(live(), 3u);
        // No step comes between switching something off and counting, so the list itself has to
        // change at once.
        ma->SetEnabled(false);
        EXPECT_EQ(live(), 2u);
        // The shape on a is already off, so the one that leaves now is its child's, and only c
        // remains.
        a->SetActive(false);  // takes the child with it
        EXPECT_EQ(live(), 1u);
        // Activating a brings back only the child, because its own shape is still disabled; the
        // next line restores that one.
        a->SetActive(true);
        ma->SetEnabled(true);
        EXPECT_EQ(live(), 3u);
        world.Destroy(c);
        world.Step(1.f / 60);
        EXPECT_EQ(live(), 2u);
    }
    EXPECT_EQ(live(), 0u) << "a world going away takes its shapes along";
}

// The camera stands at the origin looking along +z with a far clip of 100, so a positive z means
// ahead of it. The world is declared first and therefore outlives the collector that reads from
// it.
class CollectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Entity* cam = world.CreateEntity("Camera");
        camera = cam->AddComponent<Camera>();
        camera->farClipPlane = 100;
        world.Step(1.f / 60);
    }
    MeshRenderer* Add(const char* name, Vec3 pos, Color color = Color::White(), int layer = 0) {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(pos);
        e->SetLayer(layer);
        return e->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{1, 1, 1}, color);
    }
    const CollectStats& Collect() {
        // Stepping before collecting lets the world take in what the test just added or changed.
        // Every call uses the same collector, so later calls in a test start from what it kept.
        world.Step(1.f / 60);
        ViewInfo v{camera->ProjectionMatrix(16.f / 9) * camera->ViewMatrix(),
                   camera->node().position(), camera->farClipPlane, camera->cullingMask};
        collector.Collect(v);
        return collector.stats();
    }
    World world;
    Camera* camera = nullptr;
    SceneCollector collector;
};

TEST_F(CollectorTest, OnlyWhatTheCameraCanSeeIsDrawn) {
    Add("ahead", {0, 0, 10});
    Add("behind", {0, 0, -10});
    Add("past the far clip", {0, 0, 150});
    Add("just inside the far clip", {0, 0, 99});
    Add("far to the side", {500, 0, 10});
    Add("hidden", {0, 0, 5})->visible = false;
    Add("masked", {0, 0, 5}, Color::White(), 12);
    Add("clear", {0, 0, 5}, Color::Clear());
    Add("glass", {1, 0, 5}, Color{1, 1, 1, 0.5f});
    Entity* off = world.CreateEntity("inactive");
    off->AddComponent<MeshRenderer>();
    off->SetActive(false);
    camera->cullingMask = ~(1u << 12);

    const CollectStats& s = Collect();
    // Nine of the ten shapes are looked at, as the inactive one is not live. Of those, the ones at
    // z = 10 and z = 99 and the glass are drawn. The others are behind, too far, to the side,
    // hidden, masked out or fully clear.
    EXPECT_EQ(s.considered, 9);
    EXPECT_EQ(s.drawn, 3);
    EXPECT_EQ(collector.Opaque(MeshKind::Box).size(), 2u);
    EXPECT_EQ(collector.Transparent(MeshKind::Box).size(), 1u);
    // Element 14 of the matrix is the z of the position, so this also shows that the shape added
    // first comes first in its list.
    EXPECT_FLOAT_EQ(collector.Opaque(MeshKind::Box)[0].model[14], 10.f);
}

TEST_F(CollectorTest, AWorldCameraLeavesTheMapOnlyLayerOut) {
    // The police escape area: a disc hundreds of units wide around the player, for the minimap.
    MeshRenderer* area = Add("PoliceEscapeArea", {0, 0, 10}, Color{0, 0, 1, 1}, kMapOnlyLayer);
    area->node().SetLocalScale(Vec3{400, 400, 400});
    Add("car", {0, 0, 10});
    EXPECT_EQ(Collect().drawn, 1) << "a camera as made, its mask untouched";
    // Bit n of the mask stands for layer n, and setting all of them overrides the default that
    // leaves the map's layer out.
    camera->cullingMask = ~0u;  // a camera set to see everything sees it
    EXPECT_EQ(Collect().drawn, 2);
}

TEST_F(CollectorTest, ShorterFarClipDropsTheFarCity) {
    for (int i = 1; i <= 10; ++i) Add("block", {0, 0, i * 30.f});
    camera->farClipPlane = 1000;
    EXPECT_EQ(Collect().drawn, 10);
    camera->farClipPlane = 150;
    // The blocks stand 30 apart, so those at 30, 60, 90, 120 and 150 remain. The last has its
    // centre exactly on the clip distance and still counts, since its near half lies in front.
    EXPECT_EQ(Collect().drawn, 5);
}

// The moving shapes are kept as they come and go (cars parked and put back on the road, people
// spawned and killed), not gathered again, and the view and the shadow map share them. After
// every frame of a long shuffle each draws what a collection that starts from nothing draws.
TEST_F(CollectorTest, KeptMovingShapesSharedByTwoViewsDrawWhatFreshOnesDraw) {
    // Turns each drawn instance into 21 numbers (16 of matrix, 4 of colour and the kind) and sorts
    // them, because a kept list and a new one may hold the same shapes in a different order.
    auto drawn = [&](SceneCollector& c, const ViewInfo& v) {
        c.Collect(v, &world);
        std::vector<std::vector<float>> out;
        for (int k = 0; k < kMeshKindCount; ++k)
            for (const auto* list : {&c.Opaque(MeshKind(k)), &c.Transparent(MeshKind(k))})
                for (const Instance& in : *list) {
                    std::vector<float> f(in.model, in.model + 16);
                    f.insert(f.end(), in.color, in.color + 4);
                    f.push_back(float(k));
                    out.push_back(f);
                }
        std::sort(out.begin(), out.end());
        return out;
    };
    SceneCollector shadow;
    // The shadow collector uses what the first one keeps, and within every frame the first is
    // collected before it. It is a local, so it goes away before the fixture's collector.
    shadow.ShareKept(collector);
    Entity* lamp = world.CreateEntity("Lamp");
    lamp->node().SetPosition({0, 0, 30});
    MeshRenderer* lampLook = lamp->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{1, 4, 1}, Color::White());
    // The lamp is the only static shape, so the gathers counted at the end can be traced to it
    // alone.
    lampLook->SetStatic(true);
    std::vector<Entity*> cars;
    // A fixed seed makes each run shuffle the same way, so a failing frame number can be
    // reproduced.
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are shifted out. n must not be
        // 0.
        return (seed >> 8) % n;
    };
    auto spawn = [&] {
        Entity* car = world.CreateEntity("Car");
        // Gives x from -20 to 19 and z from -60 to 59, on both sides of the camera. Values in
        // braces are evaluated from left to right, so x always takes the earlier number.
        car->node().SetPosition({float(next(40)) - 20, 0, float(next(120)) - 60});
        car->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{2, 1, 4}, Color{1, 0.5f, 0, 1});
        // As a child, the wheel moves with its car, is parked with it and is destroyed with it, so
        // one change to a car reaches two shapes.
        Entity* wheel = world.CreateEntity("Wheel", &car->node());
        wheel->node().SetLocalPosition({1, -0.5f, 1.5f});
        wheel->AddComponent<MeshRenderer>(MeshKind::Wheel, Vec3{0.3f, 0.6f, 0.6f}, Color{0.1f, 0.1f, 0.1f, 1});
        cars.push_back(car);
    };
    for (int i = 0; i < 60; ++i) spawn();
    int staticChanges = 0;
    uint64_t gathersBefore = 0;
    for (int frame = 0; frame < 150; ++frame) {
        // The check for an empty list protects next, which would otherwise divide by zero when
        // asked for an index.
        for (int op = 0; op < 4 && !cars.empty(); ++op) {
            const size_t i = next(uint32_t(cars.size()));
            Entity* car = cars[i];
            // Each of the cases 0 to 4 comes up once in eight on average; the other three values
            // move the car by up to 2 units along x and z.
            switch (next(8)) {
                case 0: car->SetActive(!car->activeSelf()); break;  // parked, put back
                case 1:
                    world.Destroy(car);
                    // The pointer is dead after Destroy, so it leaves the list before spawn adds
                    // the new car. The number of cars stays at 60.
                    cars.erase(cars.begin() + long(i));
                    spawn();  // often in the place (and memory) the last one left
                    break;
                case 2: car->SetLayer(car->layer() == 0 ? 9 : 0); break;
                // Fields of a moving shape are written directly, with no MarkChanged, so the
                // collector has to read them afresh for each frame.
                case 3: car->GetComponent<MeshRenderer>()->visible ^= true; break;
                case 4: car->GetComponent<MeshRenderer>()->color.a = next(2) ? 1.f : 0.5f; break;
                default: car->node().SetPosition(car->node().position() + Vec3{float(next(5)) - 2, 0, float(next(5)) - 2});
            }
        }
        // True at frames 25, 75 and 125, which makes three static changes in the whole run.
        if (frame % 50 == 25) {
            lampLook->color.r = lampLook->color.r > 0.5f ? 0.2f : 1.f;
            // A static shape's colour is a plain field, so writing it tells nobody; MarkChanged is
            // what makes the kept copy be gathered again.
            lampLook->MarkChanged();
            ++staticChanges;
        }
        // Layer 9, where some cars are put, is hidden in every third frame, starting with the
        // first. The mask thus changes without the shapes changing.
        camera->cullingMask = frame % 3 ? ~0u : ~(1u << 9);
        world.Step(1.f / 60);
        const Mat4 vp = camera->ProjectionMatrix(16.f / 9) * camera->ViewMatrix();
        const ViewInfo view{vp, camera->node().position(), camera->farClipPlane, camera->cullingMask};
        // The second view looks the other way: it draws what the first leaves out.
        camera->node().SetRotation(Quat::Euler(0, 180, 0));
        const Mat4 back = camera->ProjectionMatrix(16.f / 9) * camera->ViewMatrix();
        // Turned back at once, because the next frame takes its main view from this same camera.
        camera->node().SetRotation({});
        const ViewInfo light{back, camera->node().position(), camera->farClipPlane, camera->cullingMask, 40, 20};
        SceneCollector freshView, freshShadow;
        const auto seen = drawn(collector, view);
        EXPECT_EQ(seen, drawn(freshView, view)) << "frame " << frame;
        EXPECT_EQ(drawn(shadow, light), drawn(freshShadow, light)) << "frame " << frame;
        // More than 40 instances show that the comparison is not between two nearly empty lists.
        // The baseline is taken after the first collection, so the initial gather is not counted.
        if (frame == 0) {
            EXPECT_GT(seen.size(), 40u);
            gathersBefore = collector.movingGathers();
        }
    }
    // About 600 changes to the cars must cause no new gather; only the three changes to the lamp
    // do.
    EXPECT_EQ(collector.movingGathers() - gathersBefore, uint64_t(staticChanges))
        << "gathered again only when a static shape changed";
}

#if CR_TEST_WITH_PHYSICS
TEST_F(CollectorTest, EveryColliderKindBecomesItsShape) {
    auto place = [&](const char* name, Vec3 pos) {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(pos);
        return e;
    };
    place("Building", {0, 0, 20})->AddComponent<BoxCollider>()->SetSize({4, 10, 4});
    place("Ball", {3, 0, 20})->AddComponent<SphereCollider>()->SetRadius(1);
    auto* lying = place("Log", {-3, 0, 20})->AddComponent<CapsuleCollider>();
    lying->SetRadius(0.5f);
    // Height 4 along direction 0, the x axis, puts the tips 2 units to either side of the centre.
    lying->SetHeight(4);
    lying->SetDirection(0);
    place("Ground", {0, -1, 0})->AddComponent<PlaneCollider>();
    place("Ramp", {0, 0, 30})->AddComponent<MeshCollider>()->SetMesh(
        {{0, 0, 0}, {4, 0, 0}, {0, 2, 4}}, {0, 1, 2});
    // This box stands in plain view and is left out only for being a trigger, while the next one
    // is left out only for being behind the camera.
    place("Zone", {0, 0, 25})->AddComponent<BoxCollider>()->SetTrigger(true);
    place("Behind", {0, 0, -30})->AddComponent<BoxCollider>();
    world.Step(1.f / 60);
    ViewInfo v{camera->ProjectionMatrix(16.f / 9) * camera->ViewMatrix(), camera->node().position(),
               camera->farClipPlane, camera->cullingMask};
    collector.Collect(v, &world);
    EXPECT_EQ(collector.Opaque(MeshKind::Box).size(), 1u) << "the trigger and the box behind: none";
    EXPECT_EQ(collector.Opaque(MeshKind::Sphere).size(), 1u);
    EXPECT_EQ(collector.Opaque(MeshKind::Plane).size(), 1u);
    EXPECT_EQ(collector.meshes().size(), 1u);
    ASSERT_EQ(collector.Opaque(MeshKind::Capsule).size(), 1u);

    // The log lies along x: the tip of the unit capsule lands 2 units to the side.
    const Instance& cap = collector.Opaque(MeshKind::Capsule)[0];
    Mat4 m;
    std::memcpy(m.m, cap.model, sizeof m.m);
    Vec3 tip = m.TransformPoint({0, 1 + cap.stretch, 0});
    // Measured from the log's centre at x = -3, the tip may be at -5 or -1; the absolute value
    // accepts either end.
    EXPECT_NEAR(std::fabs(tip.x - -3.f), 2.f, 1e-4f);
    EXPECT_NEAR(tip.y, 0.f, 1e-4f);
    // A building box the size of its collider, in a city tone.
    const Instance& box = collector.Opaque(MeshKind::Box)[0];
    // Element 5 is the y scale of a box that is not turned, so it equals the collider's height of
    // 10.
    EXPECT_FLOAT_EQ(box.model[5], 10.f);
    Color tone = ColourForEntity("Untagged", "Building");
    EXPECT_FLOAT_EQ(box.color[0], tone.r);
}
// The collector keeps what it gathered from the scene between frames. After every change a
// player can cause (things coming, going, moving, switching off and on, a look taken away, a
// car parented under another), what it draws must equal a collector that starts from nothing.
TEST_F(CollectorTest, KeptCollectionDrawsWhatAFreshOneDraws) {
    // Works like the comparison above but also records the capsule stretch and which list an
    // instance came from: transparent kinds are tagged from 100 up, so a shape in the wrong list
    // shows. Meshes are recorded by their matrix and number of indices.
    auto snapshot = [&](SceneCollector& c) {
        ViewInfo v{camera->ProjectionMatrix(16.f / 9) * camera->ViewMatrix(), camera->node().position(),
                   camera->farClipPlane, camera->cullingMask};
        c.Collect(v, &world);
        std::vector<std::vector<float>> drawn;
        auto take = [&](const std::vector<Instance>& list, int tag) {
            for (const Instance& in : list) {
                std::vector<float> f(in.model, in.model + 16);
                f.insert(f.end(), in.color, in.color + 4);
                f.push_back(in.stretch);
                f.push_back(float(tag));
                drawn.push_back(f);
            }
        };
        for (int k = 0; k < kMeshKindCount; ++k) {
            take(c.Opaque(MeshKind(k)), k);
            take(c.Transparent(MeshKind(k)), 100 + k);
        }
        for (const MeshItem& m : c.meshes()) {
            std::vector<float> f(m.instance.model, m.instance.model + 16);
            f.push_back(float(m.mesh->indices.size()));
            drawn.push_back(f);
        }
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    };
    auto place = [&](const char* name, Vec3 pos) {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(pos);
        return e;
    };
    // Steps once, then collects the same state with the kept collector and with a new one. The
    // returned count lets a caller also check how many shapes there should be, since two equal
    // results could both be wrong.
    auto same = [&](const char* step) {
        world.Step(1.f / 60);
        SceneCollector fresh;
        auto kept = snapshot(collector);
        EXPECT_EQ(kept, snapshot(fresh)) << step;
        return kept.size();
    };
    Entity* building = place("Building", {0, 0, 20});
    building->AddComponent<BoxCollider>()->SetSize({4, 10, 4});
    Entity* car = place("Car", {3, 0, 15});
    BoxCollider* carBox = car->AddComponent<BoxCollider>();
    MeshRenderer* carLook = car->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{2, 1, 4}, Color::White());
    Entity* ramp = place("Ramp", {0, 0, 30});
    ramp->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {4, 0, 0}, {0, 2, 4}}, {0, 1, 2});
    size_t first = same("the first frame");
    EXPECT_EQ(first, 3u) << "the building, the car's look (not its box), the ramp";

    place("Ball", {-3, 0, 20})->AddComponent<SphereCollider>()->SetRadius(1);
    EXPECT_EQ(same("a ball came"), first + 1);
    car->node().SetPosition({-2, 0, 12});
    building->node().SetPosition({1, 0, 22});
    same("moved");
    // The scale, size and colour all change within one step, and the alpha of 0.5 also moves the
    // car from the opaque to the transparent list.
    car->node().SetLocalScale({1.5f, 1, 1});
    carLook->size = {2, 2, 5};
    carLook->color = Color{1, 0, 0, 0.5f};
    same("the car grew and turned see-through red");
    carLook->visible = false;
    same("the car's look hidden");
    carLook->visible = true;
    camera->cullingMask = ~(1u << 9);
    // The mask keeps hiding layer 9 for the rest of the test, so moving the car back to layer 0 is
    // what brings it into view again.
    car->SetLayer(9);
    EXPECT_EQ(same("the car on a layer the camera does not see"), first) << "the ball came, the car left the view";
    car->SetLayer(0);
    world.Destroy(ramp);
    // The building, the car and the ball are left, again three.
    EXPECT_EQ(same("the ramp went"), first);
    carLook->SetEnabled(false);
    // A collider is drawn only while its entity has no look switched on, so the count stays the
    // same: the box takes the place of the look.
    EXPECT_EQ(same("the car's look switched off: its box shows"), first);
    carLook->SetEnabled(true);
    same("and on again");
    // This destroys the component and not the car, so carLook must not be used from here on, while
    // carBox stays valid.
    world.Destroy(carLook);
    same("the car's look went away");
    carBox->SetEnabled(false);
    same("its box switched off");
    // The car's box comes back in the same step in which the building goes, so the collector has
    // to take both changes at once.
    carBox->SetEnabled(true);
    building->SetActive(false);
    same("the building switched off");
    building->SetActive(true);
    same("and on again");
    Entity* prop = place("Prop", {0, 2, 14});
    prop->AddComponent<SphereCollider>()->SetRadius(0.5f);
    same("a prop came");
    prop->node().SetParent(&place("Dealer", {0, 0, 14})->node(), true);
    // The look is put on the parent while the collider is on the child, so giving one entity a
    // look can affect how another is drawn.
    prop->node().parent()->entity().AddComponent<MeshRenderer>(MeshKind::Sphere, Vec3{1, 1, 1}, Color::White());
    same("the prop under a figure with a look of its own");
    carBox->SetTrigger(true);
    same("the car's box turned into a trigger zone");
    // The car is removed together with its box, so carBox is not touched after this.
    world.Destroy(car);
    same("the car went away");
}
#endif

}  // namespace
}  // namespace cr::render
