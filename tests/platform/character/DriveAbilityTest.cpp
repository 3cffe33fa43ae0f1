// The drive abilities: the order of the five calls, the door events, seating, stops at every
// point of a ride, the choice of the nearest vehicle and the bike flag.
#include "CharacterFixture.h"

#include "platform/animation/Animator.h"
#include "platform/character/CharacterAnimation.h"
#include "platform/character/PlayerCommands.h"

using namespace cr;
using namespace cr::test;

namespace {
using Calls = std::vector<std::string>;
const Calls kRideIn = {"Going", "Enter", "Door", "Door", "Entered"};
const Calls kRideOut = {"Exit", "Door", "Door", "Exited"};

Calls Concat(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

using DriveAbilityTest = StreetFixture;

TEST_F(DriveAbilityTest, ActionButtonRidesInAndOutInOrder) {
    auto* car = AddVehicle<IDriveSource>("Car", {3, 0, 0});
    Press("action");
    ASSERT_TRUE(Ride());
    EXPECT_EQ(calls, Calls{"Going"});
    ASSERT_TRUE(RunUntil([&] { return Ride() && Ride()->isSeated(); }, 10));
    EXPECT_EQ(calls, kRideIn);
    EXPECT_EQ(loco->mode(), CharacterMode::Seated);
    EXPECT_LT(Distance(player->node().position(), car->seat->node().position()), 1e-3f);

    // The seat carries the character with it.
    car->entity().node().SetPosition({10, 0, 5});
    Frames(2);
    EXPECT_LT(Distance(player->node().position(), car->seat->node().position()), 1e-3f);

    Press("action");
    ASSERT_TRUE(RunUntil([&] { return !Ride(); }, 5));
    EXPECT_EQ(calls, Concat(kRideIn, kRideOut));
    EXPECT_EQ(loco->mode(), CharacterMode::OnFoot);
    Frames(30);  // back on the ground, upright, beside the car
    EXPECT_TRUE(loco->isGrounded());
    EXPECT_NEAR(player->node().position().y, 0, 0.05f);
    EXPECT_NEAR(player->node().up().y, 1, 1e-3f);
}

TEST_F(DriveAbilityTest, EnterEventComesBeforeTheDoorAndEnteredAfterIt) {
    AddVehicle<ITankDriveSource>("Tank", {2, 0, 2});
    ASSERT_TRUE(PlayerCommands::EnterNearest(player));
    // Once the character stands at the door the enter animation runs for enterDuration.
    ASSERT_TRUE(RunUntil([&] { return calls.size() >= 2; }, 10));
    EXPECT_EQ(calls.back(), "Enter");
    Seconds(0.1f);
    EXPECT_EQ(calls.size(), 2u);  // door not open yet (20% of 1.2 s)
    ASSERT_TRUE(RunUntil([&] { return calls.size() >= 5; }, 2));
    EXPECT_EQ(calls, kRideIn);
}

TEST_F(DriveAbilityTest, StopsOweTheExitCallsAtOnce) {
    // Where the ride is when it stops, and what the source hears in that same frame.
    struct Case {
        const char* name;
        int stopAfterCalls;  // stop once this many calls were recorded
        bool askToLeaveFirst;
        Calls expected;
    };
    const Case cases[] = {
        {"walking to the door", 1, false, {"Going", "Exit", "Exited"}},
        {"getting in", 2, false, {"Going", "Enter", "Exit", "Exited"}},
        {"seated", 5, false, Concat(kRideIn, {"Exit", "Exited"})},
        {"getting out", 7, true, Concat(kRideIn, {"Exit", "Door", "Exited"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        loco->SetPosition({0, 0, 0});
        auto* car = AddVehicle<IDriveSource>("Car", {3, 0, 0});
        ASSERT_TRUE(PlayerCommands::EnterNearest(player, 5));
        bool asked = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                if (c.askToLeaveFirst && !asked && Ride() && Ride()->isSeated())
                    asked = PlayerCommands::Exit(player);
                return calls.size() >= static_cast<size_t>(c.stopAfterCalls);
            },
            10));
        Ride()->StopRide();
        EXPECT_EQ(calls, c.expected);
        EXPECT_FALSE(Ride());
        EXPECT_EQ(loco->mode(), CharacterMode::OnFoot);
        Frames(3);
        EXPECT_EQ(calls, c.expected);  // nothing more arrives later
        world.DestroyImmediate(&car->entity());
    }
}

TEST_F(DriveAbilityTest, DeathInTheSeatLeavesTheVehicle) {
    AddVehicle<IDriveSource>("Car", {3, 0, 0});
    PlayerCommands::EnterNearest(player);
    ASSERT_TRUE(RunUntil([&] { return Ride() && Ride()->isSeated(); }, 10));
    player->SendMessageUpwards("ImmediateDeath");
    EXPECT_EQ(calls, Concat(kRideIn, {"Exit", "Exited"}));
    EXPECT_EQ(loco->mode(), CharacterMode::Dead);
    Press("action");  // the dead take no vehicle
    EXPECT_FALSE(Ride());
}

TEST_F(DriveAbilityTest, VehicleDestroyedDuringTheRideIsNoCrash) {
    auto* car = AddVehicle<IDriveSource>("Car", {3, 0, 0});
    PlayerCommands::EnterNearest(player);
    ASSERT_TRUE(RunUntil([&] { return Ride() && Ride()->isSeated(); }, 10));
    world.Destroy(&car->entity());
    Frames(3);
    EXPECT_FALSE(Ride());
    EXPECT_EQ(loco->mode(), CharacterMode::OnFoot);
}

TEST_F(DriveAbilityTest, NearestVehicleOfAnyKindWithinReach) {
    AddVehicle<IDriveSource>("Car", {4, 0, 0}, "car:");
    AddVehicle<IBikeDriveSource>("Bike", {0, 0, -2.5f}, "bike:");
    AddVehicle<IJetDriveSource>("JetPack", {-20, 0, 0}, "jet:");
    Press("action");
    ASSERT_TRUE(Ride());
    EXPECT_EQ(Ride()->kind(), RideKind::Bike);
    EXPECT_EQ(calls, Calls{"bike:Going"});
    Ride()->StopRide();

    // Beyond every reach: nothing starts; the console's 30 units reach the jetpack.
    loco->SetPosition({-40, 0, 0});
    Frames(1);
    calls.clear();
    Press("action");
    EXPECT_FALSE(Ride());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(PlayerCommands::EnterNearest(player, 30));
    EXPECT_EQ(calls, Calls{"jet:Going"});
}

TEST_F(DriveAbilityTest, BikeFlagGuardsASecondTakeOverUntilAFailedStartCheck) {
    auto* bike = AddVehicle<IBikeDriveSource>("Bike", {3, 0, 0});
    bike->guardWithBikeFlag = true;
    PlayerCommands::EnterNearest(player, 5);
    EXPECT_EQ(calls, Calls{"Going"});
    EXPECT_FALSE(BikeDriveAbility::isvalid);

    // The approach ends without an exit (the player walked away): the flag stays down, and a
    // second approach gets no take-over from the source.
    Ride()->StopRide();
    BikeDriveAbility::isvalid = false;  // as a motorcycle's approach leaves it
    calls.clear();
    PlayerCommands::EnterNearest(player, 5);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Going(refused)");
    EXPECT_TRUE(Ride());  // the ride itself goes on; only the source's take-over is skipped
    Ride()->StopRide();
    BikeDriveAbility::isvalid = false;

    // A start check that finds no bike raises the flag again; the next approach takes over.
    loco->SetPosition({50, 0, 50});
    Frames(1);
    Press("action");
    EXPECT_TRUE(BikeDriveAbility::isvalid);
    loco->SetPosition({0, 0, 0});
    Frames(1);
    calls.clear();
    PlayerCommands::EnterNearest(player, 5);
    EXPECT_EQ(calls, Calls{"Going"});
}

TEST_F(DriveAbilityTest, AnimatorFollowsTheRideAndDescribeTellsTheMode) {
    auto* anim = player->AddComponent<Animator>(MakeCharacterAnimatorController());
    auto* car = AddVehicle<IDriveSource>("Car", {3, 0, 0});
    car->animatorId = 7;
    PlayerCommands::EnterNearest(player);
    EXPECT_EQ(PlayerCommands::Describe(player)->mode, "foot");  // still walking to the door
    ASSERT_TRUE(RunUntil([&] { return Ride() && Ride()->isSeated(); }, 10));
    EXPECT_EQ(anim->GetInteger("VehicleID"), 7);
    EXPECT_TRUE(anim->GetBool("Driving"));
    Seconds(0.3f);
    EXPECT_EQ(anim->GetCurrentStateName(), "Drive");
    auto d = PlayerCommands::Describe(player);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->mode, "car");
    EXPECT_EQ(d->vehicle, "Car");
    EXPECT_EQ(d->ride, "seated");
}

// --- Doors ---

namespace {
Entity* Block(World& world, const Vec3& at, const Vec3& size) {
    Entity* e = world.CreateEntity("Wall");
    e->node().SetPosition(at);
    e->AddComponent<BoxCollider>()->SetSize(size);
    return e;
}
}  // namespace

TEST_F(DriveAbilityTest, TheCharacterGetsInByTheNearerFreeDoorGoingRoundTheBody) {
    // The car faces +z with its seat on the left (-x): its doors stand 1.9 out on either side.
    struct Case {
        const char* name;
        Vec3 from;
        bool blockLeftDoor;
        float doorX;  // where he stands as he gets in
    };
    const Case cases[] = {
        {"beside the left door", {-3.5f, 0, 0}, false, -1.9f},
        {"on the right: the right door", {3.5f, 0, 0}, false, 1.9f},
        {"behind, the left door walled up: round to the right", {-1.f, 0, -4.5f}, true, 1.9f},
        {"on the left, the left door walled up: round the front", {-3.5f, 0, 3.f}, true, 1.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        auto* car = AddVehicle<IDriveSource>("Car", {0, 0, 0});
        Entity* wall = c.blockLeftDoor ? Block(world, {-2.4f, 1, 0.2f}, {0.8f, 2, 1.6f}) : nullptr;
        loco->SetPosition(c.from);
        Frames(2);
        Press("action");
        ASSERT_TRUE(RunUntil([&] { return calls.size() >= 2; }, 6)) << "stuck on the way";
        EXPECT_EQ(calls[1], "Enter");
        EXPECT_NEAR(player->node().position().x, c.doorX, 0.6f);
        ASSERT_TRUE(RunUntil([&] { return Ride() && Ride()->isSeated(); }, 3));
        Ride()->StopRide();
        world.Destroy(&car->entity());
        if (wall) world.Destroy(wall);
        Frames(2);
    }
}

TEST_F(DriveAbilityTest, NoDoorToReachEndsTheRideWhereTheCharacterStands) {
    struct Case {
        const char* name;
        float within;  // seconds until the ride is given up
    };
    // Both doors walled up: given up at once. Shut in a pen beside the car: each door is
    // tried until the walk comes no closer, well before the approach's own time limit.
    for (const Case& c : {Case{"both doors walled up", 0.1f}, Case{"shut in", 4.f}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        auto* car = AddVehicle<IDriveSource>("Car", {0, 0, 0});
        std::vector<Entity*> walls;
        const Vec3 from{-4.5f, 0, 0};
        if (c.within < 1) {
            walls = {Block(world, {-2.4f, 1, 0.2f}, {0.8f, 2, 1.6f}), Block(world, {2.4f, 1, 0.2f}, {0.8f, 2, 1.6f})};
        } else {
            for (Vec3 at : {Vec3{-4.5f, 1, 1.2f}, Vec3{-4.5f, 1, -1.2f}})
                walls.push_back(Block(world, at, {2.8f, 2, 0.3f}));
            for (Vec3 at : {Vec3{-3.2f, 1, 0}, Vec3{-5.8f, 1, 0}}) walls.push_back(Block(world, at, {0.3f, 2, 2.8f}));
        }
        loco->SetPosition(from);
        Frames(2);
        Press("action");
        ASSERT_TRUE(RunUntil([&] { return !Ride(); }, c.within + 0.2f));
        EXPECT_EQ(calls, (Calls{"Going", "Exit", "Exited"}));
        EXPECT_LT(Distance(player->node().position(), from), 1.3f) << "not put anywhere (in the pen at most)";
        EXPECT_EQ(loco->mode(), CharacterMode::OnFoot);
        world.Destroy(&car->entity());
        for (Entity* w : walls) world.Destroy(w);
        Frames(2);
    }
}
