// Police officers on foot: walking up, the shooting cadence and reloads, what a shot hurts,
// the officer's death, and going back to the pool when the chase ends.
#include "PoliceCarFixture.h"

#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"

namespace cr::test {
namespace {

// Steps officers on foot through a simulated world and judges them by what each frame leaves
// behind: ammunition, reload flag, animator flags, position and health. OfficerOnFoot creates an
// officer and must call PoliceDriver on him, which is what puts him into play on foot. ShotTimes
// then advances the world and turns falls in his bulletCount into shot times. The world, the
// player, his health and the gameplay controller come from the base fixture, which GoogleTest
// builds anew for each test, so changes to them do not carry over.
class PoliceMan : public PoliceCarWorld {
protected:
    /// An officer put out of his car at `at` (as a stopping police car does), set down there.
    MPoliceMan* OfficerOnFoot(const Vec3& at) {
        Entity* e = world.Instantiate(templates.officer, at);
        auto* officer = e->GetComponent<MPoliceMan>();
        officer->PoliceDriver(at);
        return officer;
    }
    /// Runs `seconds` and returns the game times of the shots fired meanwhile.
    std::vector<double> ShotTimes(MPoliceMan& officer, float seconds) {
        std::vector<double> times;
        int left = officer.bulletCount;
        // Rounding to the nearest frame matters because the float division can land just under a
        // whole number, and a plain cast would then drop a frame.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            world.Step(kDt);
            if (officer.bulletCount < left) times.push_back(world.clock().time());
            // This must follow the count up as well as down. After a reload from 0 to 30, a stale
            // 0 would hide the next shot, since 29 is not below 0.
            left = officer.bulletCount;
        }
        return times;
    }
};

TEST_F(PoliceMan, ShootsAtMostOncePerSecondAndReloadsForASecondAfter30Shots) {
    MPoliceMan* officer = OfficerOnFoot({12, 0, 0});
    playerHealth->invincible = true;  // this is about the cadence
    std::vector<double> shots;
    double reloadStart = -1, reloadEnd = -1;
    int left = officer->bulletCount;
    // At about one shot a second the 30th falls near 30 s and the 31st about two seconds later, so
    // 35 s covers both.
    for (int i = 0; i < static_cast<int>(35 / kDt); ++i) {
        // Read before the step, so that comparing it with the flag afterwards shows the frame in
        // which a reload began or ended.
        bool wasReloading = officer->isReloading;
        world.Step(kDt);
        const double now = world.clock().time();
        if (officer->bulletCount < left) shots.push_back(now);
        if (!wasReloading && officer->isReloading) reloadStart = now;
        if (wasReloading && !officer->isReloading) {
            reloadEnd = now;
            EXPECT_EQ(officer->bulletCount, officer->magazineSize);
        }
        left = officer->bulletCount;
    }
    // Stops the test here if there are too few shots, because shots[29] and shots[30] are indexed
    // below.
    ASSERT_GE(shots.size(), 31u);
    for (size_t i = 1; i < shots.size(); ++i) {
        const double gap = shots[i] - shots[i - 1];
        EXPECT_GE(gap, 1.0) << "shot " << i;
        // Gap 30 lies between the 30th and 31st shots and holds the one-second reload plus the
        // usual delay, hence 2.1. The 0.1 allows for shots falling on whole frames.
        EXPECT_LT(gap, i == 30 ? 2.1 : 1.1) << "shot " << i;
    }
    // The 30th shot empties the magazine: a reload of one second starts with it.
    EXPECT_NEAR(reloadStart, shots[29], 1e-6);
    EXPECT_NEAR(reloadEnd - reloadStart, officer->reloadTime, 2 * kDt);
    EXPECT_GE(shots[30] - reloadEnd, officer->shootDelay) << "the delay counts only while not reloading";
}

TEST_F(PoliceMan, ShotsHurtThePlayerThroughHisHealthUntilHeDies) {
    playerHealth->maxHealth = 12;
    // Refills his health to the lowered maximum, so the sums below start from 12.
    playerHealth->Reset();
    LogCapture log;
    MPoliceMan* officer = OfficerOnFoot({6, 0, 0});
    // Shots come at about 1 s and 2 s, so 2.6 s ends well clear of both the second and the third.
    std::vector<double> shots = ShotTimes(*officer, 2.6f);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(playerHealth->value(), 12 - 2 * officer->damage);
    EXPECT_FALSE(deadDialog->activeSelf());

    // The damage per shot must stay below 6 for him to survive the first two, and the shots in
    // these further 2.1 s must use up the rest of the 12.
    ShotTimes(*officer, 2.1f);
    EXPECT_FALSE(playerHealth->IsAlive());
    EXPECT_TRUE(log.Contains("Dying")) << "the player's death reaches the gameplay controller";
    EXPECT_TRUE(deadDialog->activeSelf());
    EXPECT_EQ(playerHealth->lastAttacker(), &officer->entity());
}

TEST_F(PoliceMan, WalksUpWhileFartherThan30ThenStandsFacingThePlayerAndShoots) {
    MPoliceMan* officer = OfficerOnFoot({45, 0, 0});
    // Two seconds of walking must not bring him within 30, or he would begin counting toward a
    // shot and the checks below would fail.
    Run(2);
    EXPECT_TRUE(officer->anim->GetBool("Walk"));
    EXPECT_FALSE(officer->anim->GetBool("Shoot"));
    EXPECT_EQ(officer->bulletCount, officer->magazineSize) << "no shot from beyond 30";
    EXPECT_FLOAT_EQ(officer->tempDelay, 0) << "nor any time counted toward one";
    EXPECT_LT(officer->node().position().x, 44) << "he walks toward the player";

    float reached = RunUntil([&] {
        return Distance(officer->node().position(), player->node().position()) <= MPoliceMan::kShootDistance;
    }, 20);
    ASSERT_LT(reached, 20);
    // Long enough for one delay of a second but not for two, so exactly one shot is due.
    std::vector<double> shots = ShotTimes(*officer, 1.2f);
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_FALSE(officer->anim->GetBool("Walk"));
    EXPECT_TRUE(officer->anim->GetBool("Shoot"));
    EXPECT_TRUE(officer->agent->isStopped);
    const Vec3 toPlayer = (player->node().position() - officer->node().position()).Normalized();
    // A dot product above 0.95 means he faces within about 18 degrees of the player.
    EXPECT_GT(Dot(officer->node().forward(), toPlayer), 0.95f);
    const float d = Distance(officer->node().position(), player->node().position());
    Run(1);
    EXPECT_NEAR(Distance(officer->node().position(), player->node().position()), d, 0.3f)
        << "he stands to shoot";
}

TEST_F(PoliceMan, AShotThatHitsAnythingButThePlayerDoesNothing) {
    Entity* wall = world.CreateEntity("Wall");
    wall->node().SetPosition({3.5f, 1.5f, 0});
    wall->AddComponent<BoxCollider>()->SetSize({0.5f, 3, 6});
    auto* wallHealth = wall->AddComponent<Health>();
    // And a trigger right at his muzzle, which shots pass through.
    Entity* sensor = world.CreateEntity("Sensor");
    sensor->node().SetPosition({5.5f, 1.3f, 0});
    auto* trigger = sensor->AddComponent<SphereCollider>();
    trigger->SetTrigger(true);
    trigger->SetRadius(1);
    sensor->AddComponent<Health>();

    MPoliceMan* officer = OfficerOnFoot({7, 0, 0});
    std::vector<double> shots = ShotTimes(*officer, 3.2f);
    // Without shots fired, the unchanged health values below would prove nothing.
    ASSERT_GE(shots.size(), 2u);
    EXPECT_FLOAT_EQ(wallHealth->value(), wallHealth->maxHealth);
    EXPECT_FLOAT_EQ(playerHealth->value(), playerHealth->maxHealth);

    Destroy(wall);
    Run(kDt);
    ShotTimes(*officer, 1.1f);
    EXPECT_LT(playerHealth->value(), playerHealth->maxHealth) << "through the trigger to the player";
}

TEST_F(PoliceMan, KilledHeStopsAndIsTakenAwayCountingAsAPoliceUnitThatLeftPlay) {
    MPoliceMan* officer = OfficerOnFoot({20, 0, 0});
    Run(3);
    // A Ref turns false once the entity is destroyed, so it can still be tested at the end, when
    // the officer pointer must no longer be used.
    Ref<Entity> body = &officer->entity();
    // Starting from 2 tells a decrease by one from a reset to zero.
    gc->policeCarCount = 2;
    officer->entity().GetComponent<Health>()->Damage(1000, {}, {}, player);
    const int left = officer->bulletCount;
    Run(3);
    EXPECT_EQ(officer->bulletCount, left) << "a dead officer does not shoot";
    EXPECT_FALSE(officer->agent->enabled());
    EXPECT_EQ(MPoliceMan::OnFootCount(), 0);
    // He still exists 3 s after his death, as the checks above read his fields, and must be gone
    // by 5.1 s.
    Run(2.1f);
    EXPECT_FALSE(body);
    EXPECT_EQ(gc->policeCarCount, 1);
}

TEST_F(PoliceMan, OnFootWhenTheChaseEndsHeGoesBackToThePoolAndDrivesAgain) {
    MPoliceMan* officer = OfficerOnFoot({20, 0, 0});
    Run(2);
    EXPECT_EQ(MPoliceMan::OnFootCount(), 1);
    gc->DeActivatePolice();
    Run(kDt);
    Entity& e = officer->entity();
    EXPECT_FALSE(e.activeSelf());
    EXPECT_EQ(e.node().parent(), gc->policeDriverPool.get());
    EXPECT_FALSE(officer->enabled());
    EXPECT_EQ(MPoliceMan::OnFootCount(), 0);

    // The next police car seats him, quiet.
    Entity* car = SpawnPoliceCar({0, 0, 40});
    // The same object comes back from the pool, so the pointer taken at the start is still good.
    EXPECT_EQ(Officer(car), officer);
    EXPECT_TRUE(e.activeInHierarchy());
    EXPECT_FALSE(officer->enabled());
    EXPECT_FALSE(officer->agent->enabled());
    EXPECT_EQ(gc->policeDriverPool->childCount(), 0u);
}

}  // namespace
}  // namespace cr::test
