// The officer mission as the player meets it: the dealer's cut-scene, the briefing, the squad on
// the map and on screen, kills of either kind counting toward the goal, and every way it ends.
#include "OfficersWorld.h"

#include "platform/ads/AdNetwork.h"

#include "combat/TargetFOV.h"
#include "missions/MMissionPassed.h"
#include "platform/navigation/NavMeshAgent.h"

using namespace cr;
using namespace cr::testing;

namespace {

int Marked(const std::vector<Entity*>& targets) {
    int n = 0;
    for (Entity* e : targets)
        if (auto* m = e->GetComponentInChildren<MinimapMarker>(true); m && m->isActive() && m->isShown()) ++n;
    return n;
}
int Indicators(MGameController* gc) {
    int n = 0;
    for (auto& i : gc->indicatorHolder)
        if (i) ++n;
    return n;
}

TEST_F(OfficersWorld, TheDealersMissionBriefsPlacesTheSquadAndPassesOnTheThirdKill) {
    Start();
    TakeMission();
    OKMission* m = mission();
    ASSERT_NE(m, nullptr);

    // Briefing: the controls are away, the first line shows, the squad is out and marked, and
    // the clock runs from 03:30.
    EXPECT_TRUE(m->briefing());
    EXPECT_FALSE(Open("PlayerControls"));
    EXPECT_EQ(gc()->dialogText->text, "Line one.");
    ASSERT_EQ(m->Targets().size(), 4u);
    EXPECT_EQ(Marked(m->Targets()), 4);
    EXPECT_EQ(Indicators(gc()), 4);
    EXPECT_EQ(MGameManager::Instance().MissionType, "MOfficersDealer");
    EXPECT_EQ(MGameManager::Instance().TotalGangsterToKill, 3);
    EXPECT_TRUE(Open("Timer"));
    EXPECT_TRUE(gc()->timer->isTimeStart);
    EXPECT_EQ(gc()->timer->minutes, 3);

    // Officers with a route walk it; the standing one and the guard without one stay put.
    std::vector<Entity*> t = m->Targets();
    const Vec3 standing = t[2]->node().position(), guard = t[3]->node().position();
    Run(3);
    EXPECT_EQ(gc()->dialogText->text, "Line two.");
    EXPECT_TRUE(t[0]->GetComponent<MTargetEnemeyAI>()->isPatroling);
    EXPECT_TRUE(t[1]->GetComponent<MTargetEnemeyAI>()->isPatroling);
    EXPECT_FALSE(t[2]->GetComponent<MTargetEnemeyAI>()->isPatroling);
    EXPECT_LT(Distance(t[2]->node().position(), standing), 0.5f);
    EXPECT_LT(Distance(t[3]->node().position(), guard), 0.5f);
    Run(6.5f);
    EXPECT_FALSE(m->briefing());
    EXPECT_TRUE(Open("PlayerControls"));
    EXPECT_FALSE(Open("DialogPanel"));
    EXPECT_EQ(MissionStateJson(*world).find("MOfficersDealer\"]"), std::string::npos)
        << "no dealer is offered while the mission runs";

    // An officer, the guard, another officer: the shared count passes it on the third.
    KillOne(Kind::Officer);
    KillOne(Kind::Guard);
    EXPECT_EQ(MGameManager::Instance().GangsterKilledCount, 2);
    EXPECT_EQ(Marked(Living()), 2) << "the dead are off the map";
    EXPECT_EQ(Passed(), 0);
    KillOne(Kind::Officer);
    EXPECT_EQ(Passed(), 1);
    EXPECT_EQ(StoredSettings::GetInt("MOfficersDealerMission"), 1);
    EXPECT_TRUE(Open("MissionPassed"));
    EXPECT_EQ(MGameManager::Instance().MissionType, "");
    Run(0.2f);
    EXPECT_FALSE(Open("OfficersMission"));
    EXPECT_TRUE(m->Targets().empty()) << "the squad goes with the mission";
    EXPECT_EQ(Indicators(gc()), 0);
    EXPECT_FALSE(Open("Timer"));
    // The dealer had one mission: he stays away once the banner closes.
    Run(3.5f);
    EXPECT_FALSE(Open("MissionPassed"));
    EXPECT_FALSE(MOfficersDealer::Instance->boxCollider->enabled());
}

TEST_F(OfficersWorld, SkippingTheBriefingGivesTheControlsBackAtOnce) {
    Start();
    TakeMission();
    EXPECT_FALSE(Open("SkipButton")) << "the skip button shows two seconds into the briefing";
    Run(2.1f);
    Press("SkipButton");
    EXPECT_FALSE(mission()->briefing());
    EXPECT_TRUE(Open("PlayerControls"));
    EXPECT_FALSE(Open("DialogPanel"));
    EXPECT_TRUE(gc()->timer->isTimeStart);
}

// However it fails, the mission goes off with its squad, the shared counts are cleared, the
// dealer offers it again, and the next run counts its own kills from zero.
TEST_F(OfficersWorld, EveryFailureRemovesTheSquadAndTheRetryCountsAfresh) {
    struct Case {
        const char* how;
        bool duringBriefing;
    };
    const Case cases[] = {{"out of time", false}, {"dead", false}, {"pause menu", false}, {"pause menu", true},
                          {"dead", true}};
    // No ad fills: the interstitials of the dead and pause dialogs would hold the game until
    // closed, which is not what this is about.
    struct NoAds {
        NoAds() { AdNetwork::SetFill(false); }
        ~NoAds() { AdNetwork::SetFill(true); }
    } noAds;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.how << (c.duringBriefing ? " during the briefing" : ""));
        SceneSetup().seconds = c.how == std::string("out of time") ? 12 : 30;
        SceneSetup().minutes = c.how == std::string("out of time") ? 0 : 3;
        Start();
        TakeMission();
        if (!c.duringBriefing) Run(9.5f);
        EXPECT_EQ(mission()->briefing(), c.duringBriefing);
        KillOne();  // one kill before it fails
        EXPECT_EQ(MGameManager::Instance().GangsterKilledCount, 1);
        std::vector<Entity*> squad = mission()->Targets();
        ASSERT_EQ(squad.size(), 4u);

        if (c.how == std::string("out of time")) {
            Run(5);
            ASSERT_TRUE(Open("OutOfTimeDialog"));
            Run(1.2f);
            Press("OutOfTimeDialog/CloseDialog");
        } else if (c.how == std::string("dead")) {
            gc()->player->entity().GetComponent<Health>()->Kill({}, {}, nullptr);
            Run(0.2f);
            ASSERT_TRUE(Open("DeadDialog"));
            Press("DeadDialog/CloseDialog");
        } else {
            Find("PauseDialog")->SetActive(true);
            Run(1.2f);
            Press("PauseDialog/CloseDialog");
        }
        Run(1.5f);
        EXPECT_FALSE(Open("OfficersMission"));
        EXPECT_FALSE(gc()->timer->isTimeStart && gc()->timer->entity().activeInHierarchy())
            << "the clock of a mission that ended runs on";
        for (Entity* e : world->Entities())
            if (e && !e->destroyed()) {
                EXPECT_EQ(e->GetComponent<MTargetEnemeyAI>(), nullptr) << e->name << " is still about";
                EXPECT_EQ(e->GetComponent<MEnemyAI>(), nullptr) << e->name << " is still about";
            }
        EXPECT_EQ(MGameManager::Instance().GangsterKilledCount, 0);
        EXPECT_EQ(MGameManager::Instance().MissionType, "");
        EXPECT_TRUE(Open("PlayerControls")) << "the controls come back";
        EXPECT_TRUE(MOfficersDealer::Instance->boxCollider->enabled()) << "the dealer offers it again";
        EXPECT_EQ(Passed(), 0);

        // The retry places a fresh squad and needs its three kills.
        gc()->player->entity().GetComponent<Health>()->Reset();
        TakeMission();
        EXPECT_EQ(mission()->Targets().size(), 4u);
        KillOne();
        KillOne();
        EXPECT_EQ(Passed(), 0);
        KillOne();
        EXPECT_EQ(Passed(), 1);
        world.reset();
        StoredSettings::DeleteKey("TotalMissionDone");
        StoredSettings::DeleteKey("MOfficersDealerMission");
        MGameManager::Instance().ResetMe();
    }
}

TEST_F(OfficersWorld, WithoutASquadNothingIsMarkedAndKillsPassNothing) {
    SceneSetup().squad = false;
    Start();
    TakeMission();
    Run(9.5f);
    EXPECT_EQ(mission()->Targets().size(), 4u);
    EXPECT_EQ(Marked(mission()->Targets()), 0);
    EXPECT_EQ(Indicators(gc()), 0);
    EXPECT_EQ(MGameManager::Instance().MissionType, "");
    for (int i = 0; i < 4; ++i) KillOne();
    EXPECT_EQ(MGameManager::Instance().GangsterKilledCount, 0);
    EXPECT_EQ(Passed(), 0);
    EXPECT_TRUE(Open("OfficersMission"));
}

TEST_F(OfficersWorld, TargetsWithoutARouteEntryStayWhereTheyArePlaced) {
    struct Case {
        int routes;
        bool firstWalks, secondWalks;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.routes << " routes");
        SceneSetup().routes = c.routes;
        Start();
        TakeMission();
        std::vector<Entity*> t = mission()->Targets();
        ASSERT_EQ(t.size(), 4u);
        const Vec3 a = t[0]->node().position(), b = t[1]->node().position();
        Run(6);
        EXPECT_EQ(Distance(t[0]->node().position(), a) > 2, c.firstWalks);
        EXPECT_EQ(Distance(t[1]->node().position(), b) > 2, c.secondWalks);
        world.reset();
    }
}

}  // namespace
