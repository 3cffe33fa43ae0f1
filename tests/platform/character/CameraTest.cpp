// The third-person camera: following, walls between it and the character, field-of-view easing
// with zoom and the sniper setting, and the process-wide switch.
#include "CharacterFixture.h"

#include "platform/character/ThirdPersonCamera.h"
#include "platform/graphics/Camera.h"

using namespace cr;
using namespace cr::test;

namespace {
struct CameraTest : StreetFixture {
    Entity* camEntity = nullptr;
    ThirdPersonCamera* tpc = nullptr;
    Camera* cam = nullptr;

    void SetUp() override {
        StreetFixture::SetUp();
        ThirdPersonCamera::fieldOfViewSwitch = true;
        camEntity = world.CreateEntity("PlayerCamera");
        cam = camEntity->AddComponent<Camera>();
        tpc = camEntity->AddComponent<ThirdPersonCamera>();
        tpc->character = player;
        tpc->shoulderOffset = 0;
        tpc->SetYawPitch(0, 0);
        loco->lookSource = camEntity;
        Frames(1);
    }
    void TearDown() override { ThirdPersonCamera::fieldOfViewSwitch = true; }
};
}  // namespace

TEST_F(CameraTest, FollowsBehindAndComesInFrontOfWalls) {
    Vec3 pivot = player->node().position() + Vec3{0, tpc->pivotHeight, 0};
    EXPECT_NEAR(Distance(camEntity->node().position(), pivot), tpc->distance, 1e-3f);
    EXPECT_LT(camEntity->node().position().z, -3.9f);

    Entity* wall = world.CreateEntity("Wall");
    wall->node().SetPosition({0, 2, -2.5f});
    wall->AddComponent<BoxCollider>()->SetSize({10, 4, 1});  // its face at z = -2
    Physics::SyncTransforms();
    Frames(1);
    float z = camEntity->node().position().z;
    EXPECT_GT(z, -2.f + tpc->collisionRadius - 0.01f);
    EXPECT_LT(z, 0.f);

    // The look axis turns the camera around the character.
    world.DestroyImmediate(wall);
    Input::SetAxis(InputSource::Console, "Mouse X", 1);
    Seconds(0.5f);  // 90 degrees at 180 per second
    Input::SetAxis(InputSource::Console, "Mouse X", 0);
    Frames(1);
    EXPECT_NEAR(tpc->yaw(), 90, 4);
    EXPECT_LT(camEntity->node().position().x, -3.5f);
}

TEST_F(CameraTest, FieldOfViewEasesToTheZoomOfTheMoment) {
    struct Case {
        bool sniper;
        bool zoom;
        float expected;
    };
    const Case cases[] = {
        {false, false, 60}, {false, true, 40}, {true, true, 15}, {true, false, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sniper " << c.sniper << " zoom " << c.zoom);
        tpc->isSniperActive = c.sniper;
        Input::SetButton(InputSource::Console, "zoom", c.zoom);
        Seconds(0.5f);  // twice the damping time
        EXPECT_NEAR(cam->fieldOfView, c.expected, 1e-3f);
    }
}

TEST_F(CameraTest, SniperZoomIsASmoothStepOverTheDampingTime) {
    tpc->isSniperActive = true;
    tpc->fieldOfViewDamping = 0.5f;
    Input::SetButton(InputSource::Console, "zoom", true);
    Frames(1);
    std::vector<float> seen;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        seen.push_back(cam->fieldOfView);
    }
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
    // Halfway through a smooth step is halfway between the two values.
    EXPECT_NEAR(seen[13], (60.f + 15.f) / 2, 2.5f);
    EXPECT_LT(seen[0] - seen[1], seen[13] - seen[14]);  // slow start
    EXPECT_NEAR(seen.back(), 15, 1e-3f);
}

TEST_F(CameraTest, ThroughTheScopeTheCameraSitsAtTheEyeAndGoesBackBehindAfter) {
    tpc->shoulderOffset = 0.4f;
    Vec3 eye = player->node().position() + Vec3{0, tpc->pivotHeight, tpc->scopeForward};
    auto at = [&] { return camEntity->node().position(); };
    struct Case {
        bool sniper;
        bool zoom;
        bool atEye;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sniper " << c.sniper << " zoom " << c.zoom);
        tpc->isSniperActive = c.sniper;
        Input::SetButton(InputSource::Console, "zoom", c.zoom);
        Seconds(1);
        EXPECT_EQ(tpc->scoped(), c.atEye);
        if (c.atEye) {
            EXPECT_NEAR(Distance(at(), eye), 0, 1e-3f);
        } else {
            EXPECT_NEAR(at().z, player->node().position().z - tpc->distance, 1e-3f);
            EXPECT_NEAR(at().x, player->node().position().x + tpc->shoulderOffset, 1e-3f);
        }
    }
    Input::SetButton(InputSource::Console, "zoom", false);
}

TEST_F(CameraTest, SwitchedOffTheCameraLeavesTheFieldOfViewAlone) {
    ThirdPersonCamera::fieldOfViewSwitch = false;
    cam->fieldOfView = 80;
    Input::SetButton(InputSource::Console, "zoom", true);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 80);
}
