// What the console does to the player: walk to a point around a building on the navigation
// mesh, teleport, face, enter and exit, and its description.
#include "CharacterFixture.h"

#include "platform/character/PlayerCommands.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"

using namespace cr;
using namespace cr::test;

namespace {
struct PlayerCommandsTest : StreetFixture {
    void SetUp() override {
        StreetFixture::SetUp();
        loco->useInput = false;
    }
    /// A building across the way from (0, 0, 0) to (0, 0, 12), solid and cut out of the mesh.
    void BuildBlock() {
        Entity* b = world.CreateEntity("Building");
        b->node().SetPosition({0, 2, 6});
        b->AddComponent<BoxCollider>()->SetSize({12, 4, 2});
        NavMeshBuildInput input;
        input.AddRect(-20, -20, 20, 20, 0, NavArea::Walkable);
        input.boxes.push_back({{0, 2, 6}, {6, 2, 1}, 0});
        NavMeshSettings settings;
        settings.maxThreads = 1;
        ASSERT_TRUE(world.System<NavigationSystem>().LoadOrBuild(input, settings, ""));
    }
};
}  // namespace

TEST_F(PlayerCommandsTest, WalkToGoesAroundTheBuildingOnTheMesh) {
    BuildBlock();
    ASSERT_TRUE(PlayerCommands::WalkTo(player, 0, 12));
    float widest = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            widest = std::max(widest, std::fabs(player->node().position().x));
            return loco->arrived();
        },
        20));
    EXPECT_LT(Distance(player->node().position(), {0, 0, 12}), 0.5f);
    EXPECT_GT(widest, 6.f);  // it went round the end of the block, not through it

    LogCapture log;
    EXPECT_FALSE(PlayerCommands::WalkTo(player, 500, 500));
    EXPECT_TRUE(log.Contains("character: no walkable point within 5 units"));
}

// Someone stands still dead on the line of the walk (an officer, a walker the player leans on):
// the walk steps round him and arrives. Someone standing on the goal itself, too wide to reach
// round, makes the walk give up and say so.
TEST_F(PlayerCommandsTest, WalkToStepsRoundSomeoneInTheWayOrSaysWhyItStopped) {
    NavMeshBuildInput input;
    input.AddRect(-20, -20, 20, 20, 0, NavArea::Walkable);
    NavMeshSettings settings;
    settings.maxThreads = 1;
    ASSERT_TRUE(world.System<NavigationSystem>().LoadOrBuild(input, settings, ""));
    struct Case {
        Vec3 standing, size;
        bool arrives;
    };
    for (const Case& c : {Case{{0, 0, 6}, {0.6f, 1.8f, 0.6f}, true}, Case{{0, 0, 12}, {5, 1.8f, 5}, false}}) {
        SCOPED_TRACE(c.arrives ? "in the way" : "on the goal");
        ASSERT_TRUE(PlayerCommands::Teleport(player, {0, 0, 0}));
        Entity* someone = world.CreateEntity("Officer");
        someone->node().SetPosition(c.standing + Vec3{0, c.size.y / 2, 0});
        someone->AddComponent<BoxCollider>()->SetSize(c.size);
        LogCapture log;
        ASSERT_TRUE(PlayerCommands::WalkTo(player, 0, 12));
        EXPECT_EQ(loco->walkResult(), CharacterLocomotion::WalkResult::Walking);
        ASSERT_TRUE(RunUntil([&] { return !loco->isWalking(); }, 30));
        if (c.arrives) {
            EXPECT_EQ(loco->walkResult(), CharacterLocomotion::WalkResult::Arrived);
            EXPECT_LT(Distance(player->node().position(), {0, 0, 12}), 0.5f);
        } else {
            EXPECT_EQ(loco->walkResult(), CharacterLocomotion::WalkResult::Blocked);
            EXPECT_TRUE(log.Contains("stopped walking to (0.0, 12.0): the way is blocked at")) << (log.Lines().empty() ? std::string() : log.Lines().back());
        }
        world.DestroyImmediate(someone);
    }
}

TEST_F(PlayerCommandsTest, TeleportAndFaceMoveTheCameraAlong) {
    Entity* camEntity = world.CreateEntity("PlayerCamera");
    auto* tpc = camEntity->AddComponent<ThirdPersonCamera>();
    tpc->character = player;
    tpc->shoulderOffset = 0;
    tpc->SetYawPitch(0, 0);
    ASSERT_TRUE(PlayerCommands::Teleport(player, {30, 0, -4}));
    ASSERT_TRUE(PlayerCommands::Face(player, 90));
    EXPECT_NEAR(loco->yaw(), 90, 1e-3f);
    Vec3 behind = player->node().position() + Vec3{-tpc->distance, tpc->pivotHeight, 0};
    EXPECT_LT(Distance(camEntity->node().position(), behind), 0.01f);
    Frames(10);
    EXPECT_LT(Distance(player->node().position(), {30, 0, -4}), 0.01f);
}

TEST_F(PlayerCommandsTest, BadArgumentsAndNoPlayerAreOneLineErrors) {
    LogCapture log;
    EXPECT_FALSE(PlayerCommands::Teleport(player, {NAN, 0, 0}));
    EXPECT_FALSE(PlayerCommands::Face(player, INFINITY));
    EXPECT_FALSE(PlayerCommands::Exit(player));
    EXPECT_FALSE(PlayerCommands::EnterNearest(player));
    EXPECT_FALSE(PlayerCommands::Teleport(nullptr, {}));
    EXPECT_FALSE(PlayerCommands::Describe(nullptr));
    EXPECT_TRUE(log.Contains("character: exit: the player is not in a vehicle"));
    EXPECT_TRUE(log.Contains("character: enter: no vehicle within 30 units"));
    EXPECT_TRUE(log.Contains("character: teleport: there is no player character"));
    EXPECT_EQ(log.Lines().size(), 5u);
}

TEST_F(PlayerCommandsTest, FindsThePlayerAndDescribesHim) {
    EXPECT_EQ(PlayerCommands::FindPlayer(), player);
    health->Damage(25);
    auto d = PlayerCommands::Describe(player);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->name, "Tommy(Clone)");
    EXPECT_FLOAT_EQ(d->health, 75);
    EXPECT_EQ(d->mode, "foot");
    EXPECT_EQ(d->ride, "none");
    EXPECT_TRUE(d->vehicle.empty());

    // A driven vehicle is tagged "Player" too; only the character is the player.
    AddVehicle<IBikeDriveSource>("Bike", {2, 0, 0});
    player->tag = "CarPlayer";
    world.Find("Bike")->tag = "Player";
    EXPECT_EQ(PlayerCommands::FindPlayer(), player);
    ASSERT_TRUE(PlayerCommands::EnterNearest(player, 30));
    ASSERT_TRUE(RunUntil([&] { return Ride() && Ride()->isSeated(); }, 10));
    EXPECT_EQ(PlayerCommands::Describe(player)->mode, "bike");
    ASSERT_TRUE(PlayerCommands::Exit(player));
    ASSERT_TRUE(RunUntil([&] { return !Ride(); }, 5));
    EXPECT_EQ(PlayerCommands::Describe(player)->mode, "foot");
}
