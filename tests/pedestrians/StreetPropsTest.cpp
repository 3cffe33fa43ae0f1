// Loose props go home 7 seconds after the last hit by the player or a traffic car; the trash
// bins answer only their four tags; debris and wrecks remove themselves.
#include <gtest/gtest.h>

#include "PedestrianFixture.h"
#include "platform/log/Debug.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/MDestroyedCars.h"
#include "traffic/MTRigid.h"
#include "traffic/MTrashBodies.h"
#include "traffic/RigidObject.h"

namespace cr::test {
namespace {

// Shoves loose props with a scripted box and checks which hits start the journey home and when it
// ends, then covers the trash bins, debris and wrecks. The box acts through ordinary physics
// contacts and is destroyed afterwards, so what remains to be read is the prop's own state: its
// running flag, position and sleep. Delays are tested from both sides, a tenth of a second before
// and after they are due.
class Props : public StreetWorld {
protected:
    // A heavy box shoving the prop along from the side for half a second, then removed.
    void Ram(const std::string& tag, const Vec3& target) {
        Entity* ram = world.CreateEntity("Ram " + tag);
        ram->tag = tag;
        // The box starts with its centre 1 to the left and is 1.5 wide, so its front face is 0.25
        // short of the target; 0.6 is half its height, which stands it on the target's level.
        Vec3 at = target + Vec3{-1.f, 0.6f, 0};
        ram->node().SetPosition(at);
        ram->AddComponent<BoxCollider>()->SetSize({1.5f, 1.2f, 2.f});
        auto* rb = ram->AddComponent<Rigidbody>();
        rb->SetMass(1500);
        rb->SetUseGravity(false);
        // With gravity off and height and rotation frozen, the box can neither sink, climb over
        // the prop nor tip.
        rb->SetConstraints(FreezeRotation | FreezePositionY);
        for (int i = 0; i < 30; ++i) {
            // Set again before every step, since contact would slow the box down. Thirty frames at
            // speed 2 carry it about 1 unit.
            rb->SetVelocity({2.f, 0, 0});
            world.Step(kDt);
        }
        // Removed at once, so it cannot touch the prop again during the waits that follow.
        world.DestroyImmediate(ram);
    }
    bool AtHome(Entity* prop, const Vec3& home) const {
        return Distance(prop->node().position(), home) < 0.01f;
    }
};

TEST_F(Props, KnockedByTrafficThenByThePlayerGoesHomeSevenSecondsAfterTheSecondHit) {
    const Vec3 home{0, 0, 0};
    Entity* cone = Make(kStreetConeTemplate, home);
    auto* prop = cone->GetComponent<RigidObject>();
    Run(0.5);
    ASSERT_TRUE(AtHome(cone, home)) << "at home, asleep";
    EXPECT_FALSE(prop->isRunning);

    Ram("TrafficCar", home);
    EXPECT_TRUE(prop->isRunning);
    EXPECT_FALSE(AtHome(cone, home)) << "knocked over";

    Run(4.5);  // five seconds after the first hit, it is hit again where it lies
    // Aimed at where the cone lies now; a push at its home could miss it.
    Ram("Player", cone->node().position());
    // Counted from the end of the second push. A countdown still running from the first would have
    // ended long ago, as 4.5 + 0.5 + 6.9 is 11.9 s after that push.
    Run(6.9);  // 12 s and more after the first hit
    EXPECT_TRUE(prop->isRunning) << "the countdown started again at the second hit";
    Run(0.2);
    EXPECT_FALSE(prop->isRunning);
    EXPECT_TRUE(AtHome(cone, home));
    EXPECT_TRUE(cone->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(Props, OnlyThePlayerAndTrafficCarsStartTheReturn) {
    for (const char* tag : {"Untagged", "Pedestrain", "Enemy"}) {
        SCOPED_TRACE(tag);
        // The tag's first letter spaces the bins out along x: U gives 200, P gives 150 and E gives
        // 40, so a bin left by an earlier pass is out of reach.
        const Vec3 home{float(10 * (tag[0] - 'A')), 0, 0};
        Entity* bin = Make(kStreetBinTemplate, home);
        Run(0.2);
        Ram(tag, home);
        EXPECT_FALSE(bin->GetComponent<RigidObject>()->isRunning);
    }
}

TEST_F(Props, ActivateTrashMovesOnlyTheBinOfItsTag) {
    Entity* bins = BuildTrashBodies(world);
    Run(kDt);
    ASSERT_EQ(MTrashBodies::Instance, bins->GetComponent<MTrashBodies>());
    MTrashBodies& trash = *MTrashBodies::Instance;
    Entity* where = world.CreateEntity("Here");
    where->node().SetPositionAndRotation({4, 0, 9}, Quat::Euler(0, 90, 0));

    struct Case {
        const char* tag;
        Entity* bin;  // null: nothing moves
    };
    // Tags are matched whole and by case: another colour, an empty tag, lower case or just the
    // beginning of a tag moves nothing.
    const Case cases[] = {
        {"TrashPurple", nullptr}, {"", nullptr}, {"trashblue", nullptr}, {"Trash", nullptr},
        {"TrashBlue", trash.blueTrashBody.get()}, {"TrashGreen", trash.greenTrashBody.get()},
        {"TrashRed", trash.redTrashBody.get()}, {"TrashYellow", trash.yellowTrashBody.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Bins switched on by earlier cases stay on, so the others are compared with their state
        // just before the call, not with inactive. Both loops list the bins in the same order,
        // because i pairs them up.
        std::vector<bool> wasActive;
        for (Entity* b : {trash.blueTrashBody.get(), trash.greenTrashBody.get(), trash.redTrashBody.get(),
                          trash.yellowTrashBody.get()})
            wasActive.push_back(b->activeSelf());
        trash.ActivateTrash(where->node(), c.tag);
        int i = 0;
        for (Entity* b : {trash.blueTrashBody.get(), trash.greenTrashBody.get(), trash.redTrashBody.get(),
                          trash.yellowTrashBody.get()}) {
            if (b == c.bin) {
                EXPECT_TRUE(b->activeSelf());
                EXPECT_LT(Distance(b->node().position(), Vec3{4, 0, 9}), 1e-4f);
                // A yaw of 90 degrees turns forward onto +x, so this shows that the rotation is
                // taken over along with the position.
                EXPECT_GT(Dot(b->node().forward(), Vec3{1, 0, 0}), 0.999f);
            } else {
                EXPECT_EQ(b->activeSelf(), bool(wasActive[size_t(i)])) << b->name;
            }
            ++i;
        }
    }
}

TEST_F(Props, DebrisSwitchesItselfOffTwoSecondsAfterEachActivation) {
    Entity* debris = Make(kDebrisTemplate, {0, 1, 0});
    Run(1.9);
    EXPECT_TRUE(debris->activeSelf());
    Run(0.2);
    EXPECT_FALSE(debris->activeSelf());
    // Debris is only switched off, not destroyed, so the pointer stays usable and activation can
    // start the delay afresh.
    debris->SetActive(true);
    Run(1.9);
    EXPECT_TRUE(debris->activeSelf()) << "a fresh two seconds after it is switched on again";
    Run(0.2);
    EXPECT_FALSE(debris->activeSelf());
}

TEST_F(Props, AWreckMadeDuringPlayIsGoneTenSecondsLater) {
    // Lets the world's clock move on first. Ten seconds counted from the start of the world would
    // be over by the check at 12.9 s.
    Run(3);
    // Held by Ref because the wreck is destroyed, and the reference then tests false where a raw
    // pointer would dangle.
    Ref<Entity> wreck = Make(kCarWreckTemplate, {0, 0.6f, 0});
    Run(9.9);
    ASSERT_TRUE(wreck);
    Run(0.2);
    EXPECT_FALSE(wreck) << "ZDestroyedCars: no audio manager needed";

    LogCapture log;
    Entity* e = world.CreateEntity("Wreck");
    e->AddComponent<Rigidbody>();
    e->AddComponent<BoxCollider>();
    e->AddComponent<MDestroyedCars>();
    Ref<Entity> other = e;
    // The message is expected as soon as the component is added, before another frame runs.
    EXPECT_GE(log.Count("traffic: a car wreck needs the audio manager for its explosion; it burns silently"), 1u);
    Run(10.1);
    EXPECT_FALSE(other) << "still removed without its sound";
}

}  // namespace
}  // namespace cr::test
