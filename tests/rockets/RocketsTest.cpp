// Vehicle rockets: the cross-hair shot, the lock-on cone of the launcher and of the tank turret,
// what a rocket does to what it hits, and the pools of rockets and effects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/FireRocket.h"
#include "combat/ProjectileMoveScript.h"
#include "core/MGameController.h"
#include "platform/character/Health.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "police/CivilianKillReporter.h"
#include "scenes/rockets/RocketsScene.h"

namespace cr::test {
namespace {

constexpr float kDt = 1.f / 60;
// Degrees to radians for std::sin and std::cos; the engine's own Euler angles are given in
// degrees.
constexpr float kDeg = 3.14159265f / 180.f;

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return Distance(a, b) < eps; }

// The gameplay controller with a car and a flying camera at (0, 1, 0) looking along +z, the
// rockets built by the scene code, and an armed vehicle of the player at the origin whose
// muzzle sits 2 units to the right of the camera.
class Rockets : public ::testing::Test {
protected:
    World world;
    MGameController* gc = nullptr;
    Camera* cam = nullptr;
    Entity* vehicle = nullptr;
    Node* muzzle = nullptr;
    // The direction the lock-on looks along, and the one the turret returns to when it has no
    // target.
    Node* aim = nullptr;

    void SetUp() override {
        Entity* g = world.CreateEntity("GameplayController");
        gc = g->AddComponent<MGameController>();
        Entity* c = world.CreateEntity("VehicleCamera");
        c->node().SetPosition({0, 1, 0});
        cam = c->AddComponent<Camera>();
        // Both camera slots share one camera, so the cross-hair ray is the same whichever of them
        // a launcher uses.
        gc->Camera_Car = cam;
        gc->drone_Camera = cam;
        // Builds the pools and the marker that the tests read through gc, so it must run before a
        // launcher is added.
        BuildRockets(world, *gc);

        vehicle = world.CreateEntity("ArmedVehicle");
        vehicle->tag = "Player";
        vehicle->SetLayer(CivilianKillReporter::kPlayerVehicleLayer);
        muzzle = &world.CreateEntity("FirePoint", &vehicle->node())->node();
        muzzle->SetPosition({2, 1, 0});
        aim = &world.CreateEntity("AimOrigin", &vehicle->node())->node();
        aim->SetPosition({0, 1, 0});
        gc->firePoint = muzzle;
        gc->orgionalFireRotation = aim;
        // Comes back as the launcher's hitTreshold: the height above a target's node at which the
        // muzzle aims.
        gc->threshold = 1.5f;
        world.Step(kDt);
    }

    // Adds a launcher to the vehicle on each call. A test that loops over cases has to destroy the
    // old one first, or two would steer the same muzzle.
    FireRocket* Launcher() {
        FireRocket* f = AddRocketLauncher(*vehicle, *aim, false);
        f->SetEnabled(true);
        return f;
    }

    /// A solid box of `size` whose node stands at `node` but whose shape lies at `shape`: the
    /// lock-on sweep meets the shape and aims at the node.
    Entity* Target(const std::string& tag, const Vec3& node, const Vec3& shape, int layer = 0) {
        Entity* e = world.CreateEntity("Target");
        e->tag = tag;
        e->SetLayer(layer);
        e->node().SetPosition(node);
        auto* box = e->AddComponent<BoxCollider>();
        box->SetSize({1, 2, 1});
        // The centre is relative to the node, which is neither turned nor scaled here. With the
        // node at (10, 1, 17) and the shape at (0, 1, 17) it is (-10, 0, 0).
        box->SetCenter(shape - node);
        // Makes the new collider's place known to physics queries at once instead of at a later
        // step.
        Physics::SyncTransforms();
        return e;
    }

    void Run(double seconds) {
        // Rounded, not cut off: 0.05 s is 3 frames, and a quotient just below 3 would otherwise
        // lose one.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }

    // The argument true includes inactive objects, so rockets resting in the pool are counted too.
    std::vector<ProjectileMoveScript*> AllRockets() { return world.FindObjectsOfType<ProjectileMoveScript>(true); }
    bool MarkerShown() const { return gc->enemyIdicator.entity()->activeSelf(); }
};

// The muzzle sits beside the camera, so a shot straight ahead would miss the cross-hair. Fire has
// to turn the muzzle towards the point under it, which is 500 units out or on the first thing the
// ray meets.
TEST_F(Rockets, FreeShotAimsAtTheCrossHairPointOrWhatItHits) {
    struct Case {
        const char* what;
        bool wall;
        Vec3 aimPoint;
    };
    // The cross-hair is the screen centre: the ray runs from the camera along +z.
    const std::vector<Case> cases = {
        {"nothing under the cross-hair", false, {0, 1, 500}},
        {"a wall at 60 units", true, {0, 1, 59.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity* wall = nullptr;
        if (c.wall) {
            wall = world.CreateEntity("Wall");
            // 1 unit thick around z = 60, so the ray meets the front face at 59.5.
            wall->node().SetPosition({0, 1, 60});
            wall->AddComponent<BoxCollider>()->SetSize({20, 20, 1});
            Physics::SyncTransforms();
        }
        FireRocket* f = Launcher();
        f->aimAssistSize = 0.1f;
        f->range = 1;  // nothing to lock on to
        world.Step(kDt);
        ASSERT_FALSE(f->isAimAssistFire);
        f->Fire();
        // From the muzzle at (2, 1, 0) this is (-2, 0, 500) in the open, a turn of about 0.2
        // degrees, and (-2, 0, 59.5) with the wall, about 1.9 degrees. The launcher's direction is
        // compared at full length, not normalised.
        const Vec3 expected = c.aimPoint - muzzle->position();
        EXPECT_TRUE(Near(f->direction, expected, 1e-2f));
        EXPECT_LT(Angle(muzzle->forward(), expected), 0.05f);
        ASSERT_TRUE(f->tempRocket);
        EXPECT_TRUE(Near(f->tempRocket->node().position(), muzzle->position()));
        EXPECT_LT(Angle(f->tempRocket->node().forward(), expected), 0.05f);
        EXPECT_TRUE(f->tempRocket->activeInHierarchy());
        // Three frames at 100 units a second carry the rocket about 5 units, well short of the
        // wall.
        Run(0.05);
        auto* body = f->tempRocket->GetComponent<Rigidbody>();
        EXPECT_NEAR(body->velocity().Length(), 100.f, 0.5f);
        Destroy(f);
        if (wall) world.Destroy(wall);
        // Long enough for the rocket, which lasts 1.5 s, to leave the scene before the next case.
        Run(2);
    }
}

TEST_F(Rockets, LockOnWithinThirtyDegreesKeepsThePreviousStateBeyond) {
    struct Case {
        float degrees;
        bool lockedBefore;
        bool lockedAfter;
    };
    // 29 and 31 degrees stand on either side of the limit. The last case shows that beyond it the
    // launcher does not release a lock it already has, as long as something is still ahead.
    const std::vector<Case> cases = {{0, false, true}, {29, false, true}, {31, false, false}, {31, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + (c.lockedBefore ? " locked before" : " free before"));
        const float d = 20;
        // The node swings out to the side at a distance of 20 while the shape stays on the axis at
        // the same z. At 31 degrees the node is at (10.3, 1, 17.1) and the shape at (0, 1, 17.1),
        // so the sweep meets it in every case and only the angle to the node differs.
        const Vec3 node = aim->position() + Vec3{std::sin(c.degrees * kDeg), 0, std::cos(c.degrees * kDeg)} * d;
        const Vec3 shape = aim->position() + Vec3{0, 0, node.z - aim->position().z};
        Entity* t = Target("Enemy", node, shape, 16);
        FireRocket* f = Launcher();
        const Quat before = Quat::Euler({0, 10, 0});
        // An odd starting direction, so a muzzle that was moved when it should not be is noticed.
        muzzle->SetRotation(before);
        // The flag and the marker are set together, as they would be after a real lock in an
        // earlier frame.
        f->isAimAssistFire = c.lockedBefore;
        gc->enemyIdicator.entity()->SetActive(c.lockedBefore);
        world.Step(kDt);
        EXPECT_EQ(f->isAimAssistFire, c.lockedAfter);
        EXPECT_EQ(MarkerShown(), c.lockedAfter);
        if (!c.lockedBefore && c.lockedAfter) {
            // The muzzle aims 1.5 above the node, while the marker below is placed at the node
            // itself.
            const Vec3 aimAt = node + Vec3{0, f->hitTreshold, 0};
            EXPECT_FLOAT_EQ(f->hitTreshold, 1.5f);
            EXPECT_LT(Angle(muzzle->forward(), aimAt - muzzle->position()), 0.05f);
            const Vec3 screen = cam->WorldToScreenPoint(node);
            EXPECT_TRUE(Near(gc->enemyIdicator->position(), screen, 1e-2f));
        } else if (!c.lockedAfter || c.lockedBefore) {
            EXPECT_LT(Angle(muzzle->rotation(), before), 0.01f);  // the muzzle stays where it was
        }
        Destroy(f);
        world.Destroy(t);
        world.Step(kDt);
        // Cleared by hand, because a case may end with the marker still showing.
        gc->enemyIdicator.entity()->SetActive(false);
    }
}

TEST_F(Rockets, LauncherDropsTheLockAndHidesTheMarkerWhenNothingIsAhead) {
    Entity* t = Target("Enemy", {0, 1, 30}, {0, 1, 30}, 16);
    FireRocket* f = Launcher();
    world.Step(kDt);
    ASSERT_TRUE(f->isAimAssistFire);
    ASSERT_TRUE(MarkerShown());
    world.Destroy(t);
    // Unlike a target beyond the angle, an empty path does release the lock.
    Run(0.05);
    EXPECT_FALSE(f->isAimAssistFire);
    EXPECT_FALSE(MarkerShown());
    // Locked again, then the vehicle is left: the launcher goes off and takes the marker along.
    Target("Enemy", {0, 1, 30}, {0, 1, 30}, 16);
    world.Step(kDt);
    ASSERT_TRUE(MarkerShown());
    // No step follows: switching the launcher off must hide the marker by itself, since a disabled
    // launcher gets no further frame to do it in.
    f->SetEnabled(false);
    EXPECT_FALSE(MarkerShown());
}

TEST_F(Rockets, LockOnTakesTargetsOnlyPassingOverTheStreetButNotThroughAWall) {
    // The sweep (radius 2, one unit up) looks along +z. The street shares the people's layer.
    struct Case {
        const char* what;
        bool kerb;        // a low kerb across the way at 10 units
        bool wall;        // a wall across the way at 15 units
        const char* tag;  // of the thing at 30 units
        bool locks;
    };
    // What the sweep meets is sorted by tag: the street and kerb are passed over, people and cars
    // are locked on to, and a wall ends the search. Tags are matched as spelled, so "Pedestrain"
    // has to stay that way.
    const std::vector<Case> cases = {
        {"a gang member beyond a kerb", true, false, "Enemy", true},
        {"a pedestrian", false, false, "Pedestrain", true},
        {"a traffic car", false, false, "TrafficCar", true},
        {"a house corner, a tree: no tag", false, false, "Untagged", false},
        {"a gang member behind a wall", false, true, "Enemy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Entity*> made;
        auto block = [&](const char* name, const Vec3& at, const Vec3& size) {
            Entity* e = world.CreateEntity(name);
            e->node().SetPosition(at);
            e->AddComponent<BoxCollider>()->SetSize(size);
            made.push_back(e);
        };
        // The street's surface is at y = 0 and the sweep reaches down to 1 - 2 = -1, so it touches
        // the street all the way along. Taking the first contact as the answer would find no
        // target.
        block("Ground", {0, -0.5f, 50}, {100, 1, 200});
        // Reaches only to y = 0.25, low enough to be passed over.
        if (c.kerb) block("Kerb", {0, 0.1f, 10}, {20, 0.3f, 1});
        // Spans y from -3 to 5, the full height of the sweep, and stands between the vehicle and
        // the target.
        if (c.wall) block("Wall", {0, 1, 15}, {20, 8, 1});
        // Added last, because made.back() is read below as the expected target. The node is at
        // ground level and the shape one unit up, like a figure whose node is at its feet.
        made.push_back(Target(c.tag, {0, 0, 30}, {0, 1, 30}));
        Physics::SyncTransforms();
        FireRocket* f = Launcher();
        world.Step(kDt);
        EXPECT_EQ(f->isAimAssistFire, c.locks);
        EXPECT_EQ(f->lockedTarget.get(), c.locks ? made.back() : nullptr);
        EXPECT_EQ(MarkerShown(), c.locks);
        Destroy(f);
        for (Entity* e : made) world.Destroy(e);
        world.Step(kDt);
        gc->enemyIdicator.entity()->SetActive(false);
    }
}

TEST_F(Rockets, TurretLocksOnlyOnItsFourTagsAndOtherwiseRestsItsAim) {
    Node* turret = &world.CreateEntity("TurretAim", &vehicle->node())->node();
    turret->SetPosition({0, 1, 0});
    // Set before AddTankLauncher, which takes its turret node from the controller; the ASSERT
    // below confirms it.
    gc->fireRotation = turret;
    // The rest aim is 5 degrees off the axis, so going back to it differs from simply being reset
    // to zero.
    aim->SetRotation(Quat::Euler({0, 5, 0}));
    FireTankRocket* f = AddTankLauncher(*vehicle);
    f->SetEnabled(true);
    ASSERT_EQ(f->fireRotation.get(), turret);

    struct Case {
        const char* tag;
        bool locks;
    };
    const std::vector<Case> cases = {{"TrafficCar", true}, {"Pedestrain", true}, {"FemalePedestrain", true},
                                     {"Enemy", true},      {"Untagged", false},  {"Player", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Placed on the line of the rest aim, so the tag alone decides between a lock and no lock.
        const Vec3 at = aim->position() + aim->forward() * 25;
        Entity* t = Target(c.tag, at, at, 10);
        // Turned well away from both possible results, so the turret has to move to pass either
        // way.
        turret->SetRotation(Quat::Euler({0, -40, 0}));
        // Starts as the opposite of what is expected, so a marker that is left untouched fails the
        // case.
        gc->enemyIdicator.entity()->SetActive(!c.locks);
        world.Step(kDt);
        if (c.locks) {
            // The turret aims 4 units above the target's node, where the vehicle launcher uses its
            // hitTreshold.
            EXPECT_LT(Angle(turret->forward(), at + Vec3{0, 4, 0} - turret->position()), 0.05f);
            EXPECT_TRUE(MarkerShown());
        } else {
            EXPECT_LT(Angle(turret->rotation(), aim->rotation()), 0.01f);
            EXPECT_FALSE(MarkerShown());
        }
        world.Destroy(t);
        world.Step(kDt);
    }
    // Nothing ahead: back to the rest aim.
    turret->SetRotation(Quat::Euler({0, -40, 0}));
    world.Step(kDt);
    EXPECT_LT(Angle(turret->rotation(), aim->rotation()), 0.01f);

    // The turret's rocket leaves along the turret's aim.
    turret->SetRotation(Quat::Euler({0, 20, 0}));
    // Switched off and fired with no step in between, so the launcher cannot re-aim the turret;
    // Fire must use the 20 degrees just set.
    f->SetEnabled(false);
    f->Fire();
    std::vector<ProjectileMoveScript*> rockets = AllRockets();
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_LT(Angle(rockets[0]->node().rotation(), turret->rotation()), 0.01f);
    EXPECT_TRUE(Near(rockets[0]->node().position(), muzzle->position()));
}

TEST_F(Rockets, WhatARocketHitSuffers) {
    struct Case {
        const char* tag;
        bool health;
        bool killed;
        bool effect;
    };
    // Health decides nothing by itself: an untagged object with health survives, though the rocket
    // still ends there with an effect. An enemy without health must cause no trouble either.
    const std::vector<Case> cases = {
        {"Enemy", true, true, true},       {"Player", true, true, true},   {"TrafficCar", true, true, true},
        {"Untagged", true, false, true},   {"Enemy", false, false, true},  {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.health ? " with health" : " without health"));
        Entity* t = nullptr;
        Health* h = nullptr;
        if (*c.tag) {
            t = world.CreateEntity("Struck");
            t->tag = c.tag;
            t->node().SetPosition({0, 1, 30});
            t->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
            if (c.health) h = t->AddComponent<Health>();
            Physics::SyncTransforms();
        }
        // Remembered because the pool carries over from case to case, and only the difference says
        // whether an effect was made or reused.
        const size_t hitsBefore = gc->hitObjectPool->childCount();
        // On the axis at z = 2, facing +z. The target's front face at 29.5 is 27.5 away, about
        // 0.28 s at 100 units a second, so the 0.4 s run below covers the hit.
        muzzle->SetPositionAndRotation({0, 1, 2}, Quat{});
        FireTankRocket* f = AddTankLauncher(*vehicle);
        f->firePoint = muzzle;
        f->fireRotation = muzzle;
        f->Fire();
        std::vector<ProjectileMoveScript*> rockets = AllRockets();
        ASSERT_EQ(rockets.size(), 1u);
        Ref<Entity> rocket(&rockets[0]->entity());
        Run(0.4);
        if (c.effect) {
            // Ended at the contact, back in the pool, a hit effect on the front face.
            EXPECT_FALSE(rocket->activeSelf());
            EXPECT_EQ(rocket->node().parent(), gc->redRocketObjectPool.get());
            // Called without true, so it finds active effects only; those resting in the pool do
            // not count.
            std::vector<HitVFXDeActivate*> fx = world.FindObjectsOfType<HitVFXDeActivate>();
            ASSERT_EQ(fx.size(), 1u);
            // The target is 1 deep around z = 30, so its near face is at 29.5. The effect's up
            // axis must point out of that face, back along -z.
            EXPECT_NEAR(fx[0]->node().position().z, 29.5f, 0.3f);
            EXPECT_LT(Angle(fx[0]->node().up(), Vec3{0, 0, -1}), 1.f);
        } else {
            EXPECT_TRUE(rocket->activeSelf());
            // With the 0.4 s already run this makes 1.6 s, just past the rocket's life of 1.5 s.
            Run(1.2);  // 1.5 s after the launch
            EXPECT_FALSE(rocket->activeSelf());
            EXPECT_EQ(rocket->node().parent(), gc->redRocketObjectPool.get());
            EXPECT_TRUE(world.FindObjectsOfType<HitVFXDeActivate>().empty());
            EXPECT_EQ(gc->hitObjectPool->childCount(), hitsBefore);
        }
        if (h) {
            EXPECT_EQ(!h->IsAlive(), c.killed);
            if (c.killed) {
                // The kill is credited to the vehicle that fired, not to the rocket.
                EXPECT_EQ(h->lastAttacker(), vehicle);
            }
        }
        Run(1.1);  // the hit effect goes back to its pool after a second
        EXPECT_TRUE(world.FindObjectsOfType<HitVFXDeActivate>().empty());
        // An effect is made only when the pool is empty: the first hit raises the count from 0 to
        // 1, and later hits borrow that one and return it.
        EXPECT_EQ(gc->hitObjectPool->childCount(), hitsBefore + (c.effect && hitsBefore == 0 ? 1 : 0));
        Destroy(f);
        if (t) world.Destroy(t);
        // The rocket goes so the next case has the pool to itself.
        world.Destroy(rocket.get());
        world.Step(kDt);
    }
}

TEST_F(Rockets, ACivilianKilledByTheRocketsIsCountedForThePolice) {
    Entity* walker = world.CreateEntity("Walker");
    walker->tag = "Pedestrain";
    walker->node().SetPosition({0, 0, 25});
    // Raised by 1 so that the capsule's middle is level with the muzzle and the camera, while the
    // node stays on the ground.
    walker->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    walker->AddComponent<CivilianKillReporter>();
    Health* h = walker->AddComponent<Health>();
    Physics::SyncTransforms();
    FireRocket* f = Launcher();
    f->range = 0;  // no lock-on: the shot goes under the cross-hair
    // On the camera's own line, so the cross-hair shot flies straight at the walker and arrives
    // after about a quarter of a second.
    muzzle->SetPosition({0, 1, 1});
    world.Step(kDt);
    f->Fire();
    Run(0.5);
    EXPECT_FALSE(h->IsAlive());
    // Checks the whole chain: the hit kills through Health, and the reporter on the walker adds
    // one to the controller's count.
    EXPECT_EQ(gc->normalPeopleKilled, 1);
}

TEST_F(Rockets, FiringFasterThanRocketsReturnMakesNewOnesThatAllComeBack) {
    FireRocket* f = Launcher();
    f->range = 0;
    world.Step(kDt);
    std::vector<Ref<Entity>> fired;
    // Shots 0.1 s apart with rockets that last 1.5 s: none is back in time, so the pool cannot
    // serve the later shots and each needs a rocket of its own.
    for (int i = 0; i < 4; ++i) {
        f->Fire();
        // Kept here because tempRocket refers only to the latest shot.
        fired.push_back(f->tempRocket);
        Run(0.1);
    }
    EXPECT_EQ(AllRockets().size(), 4u);
    for (size_t i = 1; i < fired.size(); ++i) EXPECT_NE(fired[i].get(), fired[i - 1].get());
    // Each launch showed a flash; they go back to their pool 0.2 s after showing.
    Run(0.3);
    EXPECT_GE(gc->muzzleObjectPool->childCount(), 1u);
    // The last flash is 0.4 s old by now, twice its showing time, so no active one may remain.
    EXPECT_TRUE(world.FindObjectsOfType<MuzzleFlashDeActivate>().empty());

    // Brings the last rocket to 1.9 s, past its life of 1.5 s, so all four must be in the pool.
    Run(1.5);
    ASSERT_EQ(gc->redRocketObjectPool->childCount(), 4u);
    for (const Ref<Entity>& r : fired) EXPECT_FALSE(r->activeSelf());
    // The next shot takes a pooled rocket instead of making one.
    f->Fire();
    // The total stays at 4 while the pool drops to 3, which proves that the rocket was taken out
    // and not newly made.
    EXPECT_EQ(AllRockets().size(), 4u);
    EXPECT_EQ(gc->redRocketObjectPool->childCount(), 3u);
    EXPECT_TRUE(f->tempRocket->activeSelf());
    EXPECT_TRUE(Near(f->tempRocket->node().position(), muzzle->position()));
    // and it flies again, along the muzzle.
    const Vec3 from = f->tempRocket->node().position();
    Run(0.1);
    // 0.1 s at 100 units a second is 10 units: a reused rocket must get its full speed again after
    // lying in the pool.
    EXPECT_NEAR(Distance(f->tempRocket->node().position(), from), 10.f, 1.f);
}

}  // namespace
}  // namespace cr::test
