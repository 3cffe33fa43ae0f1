// A gang member on its own: what its eyes see, the aim second, the shooting cadence and
// reloads, what a shot hurts, losing the player behind a wall and finding him again, its
// death, and its removal when a mission fails.
#include <cmath>

#include "GangWorld.h"
#include "missions/MDeadDialog.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"

namespace cr::test {
namespace {

class GangMember : public GangWorld {
protected:
    /// A member at the origin facing +z whose eyes look along its facing (level), so that the
    /// view band is the two side sectors of 60..120 degrees off its nose.
    MEnemyAI* LevelEyedMember() {
        MEnemyAI* ai = Member({0, 0, 0});
        MEnemyFOV* fov = Eyes(*ai);
        fov->node().SetLocalRotation(Quat{});
        // Level with the player's chest, so the angle measured is the bearing on the ground.
        fov->node().SetLocalPosition({0, 1, 0});
        return ai;
    }
};

TEST_F(GangMember, TemplateIsRegisteredOnceAndLooksRoundTheMember) {
    const Template* t = GangMemberTemplate(world);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, GangMemberTemplate(world));
    EXPECT_EQ(t, TemplateStore::Find(kGangMemberTemplate));
    MEnemyAI* ai = Member({0, 0, 0}, 37);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->entity().name, "GangMember(Clone)");
    EXPECT_EQ(ai->entity().tag, "Enemy");
    EXPECT_EQ(ai->target.get(), gc->player.get()) << "the player's node unless set";
    EXPECT_EQ(ai->bulletCount, ai->magazineSize);
    EXPECT_LT(ai->spreadFactor, 0.1f) << "the template's scatter is a scene value, not the wide default";
    EXPECT_EQ(MEnemyAI{}.spreadFactor, 100) << "the component's own default stays";
    MEnemyFOV* fov = Eyes(*ai);
    ASSERT_NE(fov, nullptr);
    EXPECT_EQ(fov->enemyAI.get(), ai);
    EXPECT_GT(Dot(fov->node().forward(), Vec3::Up()), 0.999f) << "eyes look up: the band is a ring";
}

// The band lies strictly between 60 and 120 degrees off the eyes' forward axis: straight ahead
// is not seen; the side is.
TEST_F(GangMember, LevelEyesSeeOnlyInsideTheBand) {
    struct Case {
        float bearing;  // degrees from the member's nose, toward +x
        bool attacked;
    };
    const Case cases[] = {{0, false},   {45, false}, {58, false}, {62, true},  {90, true},
                          {-90, true},  {118, true}, {122, false}, {180, false}};
    for (const Case& c : cases) {
        MEnemyAI* ai = LevelEyedMember();
        const float r = c.bearing * 3.14159265f / 180;
        PutPlayer(10 * std::sin(r), 10 * std::cos(r));
        world.Step(kDt);
        EXPECT_NEAR(Eyes(*ai)->AngleToPlayer(), std::fabs(c.bearing), 1.5f) << "bearing " << c.bearing;
        Run(0.6f);
        EXPECT_EQ(AttackFlag(*ai), c.attacked) << "bearing " << c.bearing;
        world.DestroyImmediate(&ai->entity());
        Run(0.1f);
    }
}

TEST_F(GangMember, TemplateEyesSeeTheStreetAllRoundButNotFarAboveOrBelow) {
    for (float bearing : {0.f, 90.f, 180.f, 270.f}) {
        MEnemyAI* ai = Member({0, 0, 0});
        const float r = bearing * 3.14159265f / 180;
        PutPlayer(20 * std::sin(r), 20 * std::cos(r));
        Run(0.6f);
        EXPECT_TRUE(AttackFlag(*ai)) << "bearing " << bearing;
        world.DestroyImmediate(&ai->entity());
        Run(0.1f);
    }
    // Up on a roof close by, he is well above the eye line (more than 30 degrees).
    Entity* roof = Wall(6, 0, 4, 4);
    roof->node().SetPosition({6, 5, 0});
    roof->GetComponent<BoxCollider>()->SetSize({4, 10, 4});
    MEnemyAI* ai = Member({0, 0, 0});
    loco->SetPosition({6, 10.05f, 0});
    Run(0.6f);
    EXPECT_FALSE(AttackFlag(*ai));
    EXPECT_GT(player->node().position().y, 9.5f);
}

TEST_F(GangMember, AimsForASecondThenShootsAtMostOncePerSecondAndReloadsAfter30Shots) {
    MEnemyAI* ai = Member({0, 0, 0});
    playerHealth->invincible = true;  // this is about the cadence
    PutPlayer(10, 0);
    const float seen = RunUntil([&] { return AttackFlag(*ai); }, 1);
    ASSERT_LE(seen, MEnemyFOV::kCheckPeriod + 2 * kDt);
    EXPECT_FALSE(ai->isAttacking) << "aiming first";
    EXPECT_EQ(ai->agent->isStopped, true);
    EXPECT_NEAR(RunUntil([&] { return ai->isAttacking; }, 2), MEnemyAI::kAimTime, 2 * kDt);
    EXPECT_GT(Dot(ai->node().forward(), Vec3{1, 0, 0}), 0.99f) << "turned to the player";

    std::vector<double> shots;
    double reloadStart = -1, reloadEnd = -1;
    int left = ai->bulletCount;
    for (int i = 0; i < static_cast<int>(34 / kDt); ++i) {
        const bool wasReloading = ai->isReloading;
        world.Step(kDt);
        const double now = world.clock().time();
        if (ai->bulletCount < left) shots.push_back(now);
        if (!wasReloading && ai->isReloading) reloadStart = now;
        if (wasReloading && !ai->isReloading) {
            reloadEnd = now;
            EXPECT_EQ(ai->bulletCount, ai->magazineSize);
        }
        left = ai->bulletCount;
    }
    ASSERT_GE(shots.size(), 31u);
    for (size_t i = 1; i < shots.size(); ++i) {
        const double gap = shots[i] - shots[i - 1];
        EXPECT_GT(gap, ai->shootDelay) << "shot " << i;
        EXPECT_LT(gap, i == 30 ? 2.1 : 1.1) << "shot " << i;
    }
    EXPECT_NEAR(reloadStart, shots[29], 1e-6) << "the 30th shot empties the magazine";
    EXPECT_NEAR(reloadEnd - reloadStart, ai->reloadTime, 2 * kDt);
    EXPECT_EQ(AnimState(*ai), 3);
}

// The scatter is added to a unit direction, so its size decides whether shots land at all.
TEST_F(GangMember, ShotsHurtThePlayerAsTheScatterAllows) {
    struct Case {
        float spread;
        int minHits, maxHits;  // of 20 shots at 10 units
    };
    const Case cases[] = {{0, 20, 20}, {kGangSpread, 14, 20}, {100, 0, 2}};
    for (const Case& c : cases) {
        playerHealth->maxHealth = 1000;
        playerHealth->Reset();
        MEnemyAI* ai = Member({0, 0, 0});
        ai->spreadFactor = c.spread;
        ai->shootDelay = 0.05f;
        PutPlayer(10, 0);
        RunUntil([&] { return ai->isAttacking; }, 2);
        const int before = ai->bulletCount;
        RunUntil([&] { return ai->bulletCount <= before - 20; }, 5);
        const int hits = static_cast<int>(std::lround((1000 - playerHealth->value()) / ai->damage));
        EXPECT_GE(hits, c.minHits) << "spread " << c.spread;
        EXPECT_LE(hits, c.maxHits) << "spread " << c.spread;
        if (c.spread == 0) {
            EXPECT_EQ(playerHealth->lastAttacker(), &ai->entity());
        }
        world.DestroyImmediate(&ai->entity());
        Run(0.1f);
    }
}

TEST_F(GangMember, AWallTakesTheShotsAndSendsHimAfterThePlayer) {
    MEnemyAI* ai = Member({0, 0, 0});
    ai->spreadFactor = 0;
    ai->SetMe(RouteGroup(*Route({{0, 0, 0}, {0, 0, -20}})));
    playerHealth->maxHealth = 1000;
    playerHealth->Reset();
    PutPlayer(10, 0);
    RunUntil([&] { return ai->isAttacking; }, 2);
    ASSERT_TRUE(ai->isAttacking);
    // The player steps behind a wall.
    Wall(8, 10, 1, 8);
    LogCapture log;
    PutPlayer(12, 10);
    const float lost = RunUntil([&] { return Chasing(*ai); }, 1);
    ASSERT_LE(lost, MEnemyFOV::kCheckPeriod + 2 * kDt);
    EXPECT_TRUE(log.Contains("Chase"));
    EXPECT_FALSE(ai->isAttacking);
    EXPECT_FALSE(AttackFlag(*ai));
    EXPECT_FALSE(ai->muzzleFlash->activeSelf());
    EXPECT_FALSE(ai->agent->isStopped);
    EXPECT_FLOAT_EQ(ai->agent->speed, ai->runSpeed);
    EXPECT_LT(Distance(ai->agent->destination(), Vec3{12, 0, 10}), 0.6f) << "where the player stood";

    // A shot into the wall hurts nobody.
    const float health = playerHealth->value();
    ai->node().LookAt({12, 0, 10});
    ai->tempDelay = ai->shootDelay + 1;
    ai->Shoot();
    EXPECT_FLOAT_EQ(playerHealth->value(), health);
}

// A vehicle the player drives is tagged "Player" as he is; the member sees it and shoots at
// it, but the shots hurt neither the vehicle nor the player.
TEST_F(GangMember, ShotsIntoThePlayersVehicleHurtNobody) {
    Entity* car = world.CreateEntity("PlayerCar");
    car->tag = "Player";
    car->node().SetPosition({10, 1, 0});
    car->AddComponent<BoxCollider>()->SetSize({2, 2, 4});
    Health* carHealth = car->AddComponent<Health>();
    PutPlayer(16, 0);  // behind his car
    MEnemyAI* ai = Member({0, 0, 0});
    ai->spreadFactor = 0;
    RunUntil([&] { return ai->isAttacking; }, 2);
    ASSERT_TRUE(ai->isAttacking) << "the car in the band is seen as the player";
    const int before = ai->bulletCount;
    Run(3.1f);
    EXPECT_LE(ai->bulletCount, before - 2);
    EXPECT_FLOAT_EQ(carHealth->value(), carHealth->maxHealth);
    EXPECT_FLOAT_EQ(playerHealth->value(), playerHealth->maxHealth);
}

TEST_F(GangMember, ReappearingWithinTenSecondsStartsTheAttackAgain) {
    MEnemyAI* ai = Member({0, 0, 0});
    ai->SetMe(RouteGroup(*Route({{0, 0, 0}, {0, 0, -20}})));
    playerHealth->invincible = true;
    PutPlayer(10, 0);
    RunUntil([&] { return ai->isAttacking; }, 2);
    Wall(8, 10, 1, 8);
    PutPlayer(12, 10);
    ASSERT_LE(RunUntil([&] { return Chasing(*ai); }, 1), 1);
    Run(0.5f);
    PutPlayer(ai->node().position().x - 15, ai->node().position().z);  // out in the open again
    const float seen = RunUntil([&] { return AttackFlag(*ai); }, 1);
    ASSERT_LE(seen, MEnemyFOV::kCheckPeriod + 2 * kDt);
    EXPECT_FALSE(Chasing(*ai)) << "the return to patrol is called off";
    EXPECT_NEAR(RunUntil([&] { return ai->isAttacking; }, 2), MEnemyAI::kAimTime, MEnemyFOV::kCheckPeriod + 2 * kDt);
    const int before = ai->bulletCount;
    Run(1.2f);
    EXPECT_LT(ai->bulletCount, before) << "shooting again";
}

TEST_F(GangMember, OutOfSightForTenSecondsHeWalksBackToTheFirstWaypoint) {
    MEnemyAI* ai = Member({0, 0, 0});
    Entity* route = Route({{-10, 0, -30}, {10, 0, -30}, {10, 0, -40}});
    ai->SetMe(RouteGroup(*route));
    ai->stopAndWatchOnWaypoint = false;
    playerHealth->invincible = true;
    PutPlayer(10, 0);
    RunUntil([&] { return ai->isAttacking; }, 4);
    ASSERT_TRUE(ai->isAttacking);
    Wall(8, 10, 1, 8);
    PutPlayer(12, 10);
    ASSERT_LE(RunUntil([&] { return Chasing(*ai); }, 1), 1);
    PutPlayer(140, 140);  // gone: out of sight range
    Run(MEnemyAI::kGiveUpTime - 0.5f);
    EXPECT_TRUE(Chasing(*ai));
    EXPECT_FALSE(ai->isAttacking);
    Run(1);
    EXPECT_FALSE(Chasing(*ai));
    EXPECT_EQ(ai->curWayPoint.get(), route->node().GetChild(0)) << "patrol starts over";
    EXPECT_TRUE(ai->IsTaskRunning("Patrol"));
    EXPECT_FLOAT_EQ(ai->agent->speed, ai->speedAmt);
    EXPECT_EQ(AnimState(*ai), 1);
    EXPECT_LT(RunUntil([&] { return Distance(ai->node().position(), Vec3{-10, 0, -30}) < MEnemyAI::kReachDistance; }, 40), 40);
}

// Seeing the player while a reload is pending must not leave the member with an empty gun for
// good: the reload starts over and he shoots again.
TEST_F(GangMember, AnAttackDuringAReloadStillReloadsAndShoots) {
    MEnemyAI* ai = Member({0, 0, 0});
    ai->SetMe(RouteGroup(*Route({{0, 0, 0}, {0, 0, -20}})));
    ai->magazineSize = 3;
    ai->bulletCount = 3;
    ai->reloadTime = 2;
    playerHealth->invincible = true;
    PutPlayer(10, 0);
    ASSERT_LT(RunUntil([&] { return ai->isReloading; }, 8), 8);
    EXPECT_LE(ai->bulletCount, 0);
    // Hidden and found again while the reload runs.
    Wall(8, 10, 1, 8);
    PutPlayer(12, 10);
    ASSERT_LE(RunUntil([&] { return Chasing(*ai); }, 1), 1);
    PutPlayer(ai->node().position().x - 15, ai->node().position().z);
    ASSERT_LE(RunUntil([&] { return AttackFlag(*ai); }, 1), 1);
    ASSERT_TRUE(ai->isReloading) << "the reload was pending when the attack began";
    const float done = RunUntil([&] { return !ai->isReloading; }, 4);
    EXPECT_LE(done, ai->reloadTime + MEnemyFOV::kCheckPeriod * 4 + 0.1f);
    EXPECT_EQ(ai->bulletCount, ai->magazineSize);
    const int before = ai->bulletCount;
    Run(2.5f);
    EXPECT_LT(ai->bulletCount, before);
}

TEST_F(GangMember, DeathCountsOnlyInAnOfficerMissionAndCompletesItAtTheTotal) {
    MGameManager& gm = MGameManager::Instance();
    // Outside an officer-elimination mission nothing is counted.
    gm.MissionType = "MCarStollenDealer";
    gm.TotalGangsterToKill = 1;
    MEnemyAI* a = Member({0, 0, 5});
    a->GetComponent<Health>()->Kill({}, {}, nullptr);
    Run(0.1f);
    EXPECT_EQ(gm.GangsterKilledCount, 0);
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 0);
    EXPECT_EQ(GangState(world).killed, 1);

    gm.MissionType = "MOfficersDealer";
    gm.TotalGangsterToKill = 2;
    MEnemyAI* b = Member({0, 0, 10});
    MEnemyAI* c = Member({0, 0, 15});
    EXPECT_EQ(GangState(world).members, 2);
    Health* hb = b->GetComponent<Health>();
    hb->Kill({}, {}, player);
    hb->Kill({}, {}, player);  // a dead member dies once
    hb->Damage(50);
    Run(0.1f);
    EXPECT_EQ(gm.GangsterKilledCount, 1);
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 0);
    c->GetComponent<Health>()->Damage(kGangHealth + 1, {}, {}, player);
    Run(0.1f);
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 1) << "the second kill completes it";
    EXPECT_EQ(GangState(world).killed, 3);
    EXPECT_EQ(GangState(world).members, 0);
}

TEST_F(GangMember, ADeadMemberStopsShootingAndIsTakenAway) {
    MEnemyAI* ai = Member({0, 0, 0});
    PutPlayer(10, 0);
    RunUntil([&] { return ai->isAttacking; }, 2);
    Run(1.5f);
    ASSERT_LT(ai->bulletCount, ai->magazineSize);
    Entity* body = &ai->entity();
    Ref<Entity> ref = body;
    body->GetComponent<Health>()->Kill({}, {}, player);
    const float health = playerHealth->value();
    Run(3);
    EXPECT_FLOAT_EQ(playerHealth->value(), health);
    EXPECT_FALSE(ai->muzzleFlash->activeSelf());
    EXPECT_TRUE(ref);
    Run(kGangBodyStays);
    EXPECT_FALSE(ref) << "the body is removed";
}

TEST_F(GangMember, AFailedOrRestartedMissionRemovesEveryMember) {
    struct Case {
        const char* name;
        Event* event;
    };
    const Case cases[] = {{"out of time", &MOutOfTimeDialog::OnMissionFailed},
                          {"dead", &MDeadDialog::OnMissionFailed},
                          {"restart", &MPauseDialog::OnMissionRestart}};
    for (const Case& c : cases) {
        Ref<Entity> a = &Member({0, 0, 10})->entity();
        Ref<Entity> b = &Member({0, 0, 20})->entity();
        Run(0.1f);
        c.event->Raise();
        Run(0.1f);
        EXPECT_FALSE(a) << c.name;
        EXPECT_FALSE(b) << c.name;
        EXPECT_EQ(GangState(world).members, 0) << c.name;
    }
}

}  // namespace
}  // namespace cr::test
