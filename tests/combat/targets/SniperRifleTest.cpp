// The sniper rifle's scope: on while the rifle is the equipped gun of the player's gun cycle;
// zooming then narrows the view to the sniper field of view, and the rifle model is hidden
// while the view is narrower than 25 degrees.
#include "TargetsFixture.h"

#include "platform/log/Debug.h"

using namespace cr;
using namespace cr::test;

namespace {

struct SniperRifleTest : TargetsWorld {
    Entity* sniper() const {
        for (Node* c : player->node().children())
            if (c->entity().name == "Sniper") return &c->entity();
        return nullptr;
    }
    MeshRenderer* rifleMesh() const { return sniper()->GetComponent<MeshRenderer>(); }
    MSniperRifle* scope() const { return sniper()->GetComponent<MSniperRifle>(); }
    void Zoom(bool held, float seconds = 0.6f) {
        Input::SetButton(InputSource::Console, "zoom", held);
        Run(seconds);
    }
};

TEST_F(SniperRifleTest, TheGunCycleTurnsTheScopeOnExactlyWhileTheRifleIsHeld) {
    // The player starts with the game's starting gun, set 4: the sniper rifle.
    Run(1);
    ASSERT_TRUE(sniper()->activeInHierarchy());
    EXPECT_TRUE(camera->isSniperActive);

    // From there the cycle equips sets 2, 2, 3, 4, 2.
    const bool sniperAfterPress[] = {false, false, false, true, false};
    for (int press = 0; press < 5; ++press) {
        SCOPED_TRACE(testing::Message() << "press " << press + 1);
        gc->changegunfun();
        Run(0.5f);
        EXPECT_EQ(sniper()->activeInHierarchy(), sniperAfterPress[press]);
        EXPECT_EQ(camera->isSniperActive, sniperAfterPress[press]);
    }
}

TEST_F(SniperRifleTest, ZoomingWithTheRifleLooksThroughTheScopeAndHidesIt) {
    LogCapture log;
    Run(1);
    ASSERT_TRUE(camera->isSniperActive);
    EXPECT_TRUE(log.Contains("Sniper Active"));
    EXPECT_NEAR(cam->fieldOfView, camera->fieldOfView, 0.01f);
    EXPECT_TRUE(rifleMesh()->visible);

    Zoom(true);
    EXPECT_NEAR(cam->fieldOfView, camera->sniperZoom, 0.01f);
    EXPECT_FALSE(rifleMesh()->visible);
    EXPECT_TRUE(scope()->isRenderOff);

    Zoom(false);
    EXPECT_NEAR(cam->fieldOfView, camera->fieldOfView, 0.01f);
    EXPECT_TRUE(rifleMesh()->visible);

    // With the pistol the zoom is the ordinary one, and the scope stays off.
    gc->changegunfun();
    Run(0.5f);
    Zoom(true);
    EXPECT_NEAR(cam->fieldOfView, camera->zoomFieldOfView, 0.01f);
    Zoom(false);
}

TEST_F(SniperRifleTest, TheModelHidesBelowTwentyFiveDegreesAndShowsAboveIt) {
    Run(1);
    ASSERT_TRUE(sniper()->activeInHierarchy());
    // The camera leaves the field of view alone; the values are set by hand.
    ThirdPersonCamera::fieldOfViewSwitch = false;
    struct Step {
        float fov;
        bool shown;
    };
    const Step steps[] = {{30, true}, {24, false}, {25, false}, {26, true}, {25, true}, {24.9f, false}, {60, true}};
    for (const Step& s : steps) {
        cam->fieldOfView = s.fov;
        Run(0.1f);
        EXPECT_EQ(rifleMesh()->visible, s.shown) << "at " << s.fov << " degrees";
    }
}

}  // namespace
