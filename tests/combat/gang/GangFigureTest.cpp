// A gang member's figure as it is drawn: the legs swing while he moves, the hands hold his
// rifle's model, and killed he falls onto his back while his collider stays upright.
#include <cmath>

#include "GangWorld.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "scenes/figures/FigurePose.h"

namespace cr::test {
namespace {

using GangFigure = GangWorld;

// Steps a single gang member through walking, holding his rifle and dying, and compares the drawn
// parts with his root. FigurePose gives the feet, the hands and how far he lies; other parts are
// looked up by their path under the root. The pose may move the drawn parts only: the root and the
// gun's muzzle have to stay where they were.
Node* Part(Entity& member, const char* path) { return member.node().Find(path); }

TEST_F(GangFigure, LegsSwingWhileHeMovesAndStandStillWhenHeStops) {
    MEnemyAI* ai = Member({0, 0, 0});
    // With the AI and the agent both off, nothing else moves the root, so the walk seen below
    // follows from its change of position alone.
    ai->SetEnabled(false);
    Entity& member = ai->entity();
    member.GetComponent<NavMeshAgent>()->SetEnabled(false);  // the test carries him
    auto* pose = member.GetComponent<FigurePose>();
    ASSERT_NE(pose, nullptr);
    Run(0.2f);
    // Taken relative to the root, so a height of 0 means the sole is level with the member's own
    // origin.
    const Vec3 standL = pose->Foot(true) - member.node().position();
    const Vec3 standR = pose->Foot(false) - member.node().position();
    EXPECT_NEAR(standL.z, standR.z, 0.02f) << "standing, the feet are side by side";
    EXPECT_NEAR(standL.y, 0, 0.05f) << "the soles are on the ground";

    // Carried along +z at a walk, sampled a few frames apart.
    float minGap = 1e9f, maxGap = -1e9f;
    for (int frame = 0; frame < 60; ++frame) {
        // Moved before the step, so that the pose sees the new position in the same frame. 1.4 *
        // kDt a frame makes 1.4 units a second.
        member.node().SetPosition(member.node().position() + Vec3{0, 0, 1.4f * kDt});
        world.Step(kDt);
        // The first ten frames are left out while the stride builds up from standing; the other
        // fifty have to show each foot ahead once.
        if (frame < 10) continue;
        // Left minus right: the root's own advance cancels out, and a negative gap means the right
        // foot leads.
        const float gap = pose->Foot(true).z - pose->Foot(false).z;
        minGap = std::min(minGap, gap);
        maxGap = std::max(maxGap, gap);
    }
    EXPECT_EQ(pose->pose(), FigurePose::Pose::Walk);
    EXPECT_LT(minGap, -0.2f) << "the right foot goes ahead";
    EXPECT_GT(maxGap, 0.2f) << "and then the left one";

    Run(1);
    EXPECT_NEAR(pose->Foot(true).z, pose->Foot(false).z, 0.05f) << "stopped, he stands again";
}

TEST_F(GangFigure, BothHandsHoldTheRifleModelAndTheMuzzleStaysPut) {
    MEnemyAI* ai = Member({0, 0, 0});
    Entity& member = ai->entity();
    auto* pose = member.GetComponent<FigurePose>();
    Node* model = Part(member, "Figure/Rifle/Model");
    ASSERT_NE(model, nullptr);
    const Vec3 muzzleBefore = ai->shootPoint->position();
    Run(0.3f);
    for (bool left : {true, false})
        EXPECT_LT(Distance(pose->Hand(left), model->position()), 0.3f) << (left ? "left" : "right");
    // Exactly 0, with no tolerance: shots start from this point, so even a small shift by the pose
    // would count. It also needs the member himself to stand still during the run.
    EXPECT_EQ(Distance(ai->shootPoint->position(), muzzleBefore), 0) << "the pose never moves the gun itself";
}

TEST_F(GangFigure, KilledHeFallsOntoHisBackAndTheColliderStaysUpright) {
    MEnemyAI* ai = Member({0, 0, 0});
    Entity& member = ai->entity();
    auto* pose = member.GetComponent<FigurePose>();
    Node* head = Part(member, "Figure/Head");
    ASSERT_NE(head, nullptr);
    Run(0.2f);
    EXPECT_GT(head->position().y, 1.8f);
    member.GetComponent<Health>()->Kill({}, {}, player);
    // Caught in mid-fall: at 0.1 s the head is still above 0.5, and by 0.9 s it has to be down
    // between 0.05 and 0.4.
    Run(0.1f);
    EXPECT_LT(pose->lying(), 1) << "he falls, he is not laid flat at once";
    EXPECT_GT(head->position().y, 0.5f);
    Run(0.8f);
    EXPECT_EQ(pose->pose(), FigurePose::Pose::Dead);
    EXPECT_FLOAT_EQ(pose->lying(), 1);
    EXPECT_LT(head->position().y, 0.4f) << "his head is on the ground";
    EXPECT_GT(head->position().y, 0.05f) << "not under it";
    EXPECT_LT(Dot(member.node().up(), Vec3::Up()), 1.0001f);
    // 0.999 allows a tilt of about 2.5 degrees; the upper bound of 1.0001 only leaves room for
    // rounding.
    EXPECT_GT(Dot(member.node().up(), Vec3::Up()), 0.999f) << "the root (and its collider) is not turned";
    EXPECT_FALSE(member.GetComponent<CapsuleCollider>()->enabled());
}

}  // namespace
}  // namespace cr::test
