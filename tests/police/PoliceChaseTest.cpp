// The wanted level from the kill count, police cars appearing around the player, and the
// escape that ends the chase.
#include <gtest/gtest.h>

#include "platform/log/Debug.h"
#include "platform/ui/Image.h"
#include "PoliceFixture.h"

namespace cr::test {
namespace {

constexpr Color kBlue{0, 0, 1, 1};

class PoliceChase : public PoliceWorld {};

TEST_F(PoliceChase, TwoKillsAreForgivenAndForgotten) {
    LogCapture log;
    ASSERT_TRUE(CheatKills(2));
    EXPECT_TRUE(gc->isPoliceTimerRunning);
    Run(10.05);
    EXPECT_FALSE(gc->isPoliceTimerRunning);
    EXPECT_EQ(PoliceState().killed, 0);
    EXPECT_TRUE(log.Contains("----polce calling time out"));
    Run(10);
    PoliceStateInfo s = PoliceState();
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.stars, 0);
    EXPECT_EQ(s.cars, 0);
    EXPECT_FALSE(police.escapeArea->activeSelf());
}

// The count at the end of one check decides the stars: the lit stars, the marker's size.
TEST_F(PoliceChase, KillsGiveTheStarsOfTheTable) {
    struct Case {
        int kills, stars;
    };
    const Case cases[] = {{3, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 3}, {9, 3},
                          {10, 4}, {12, 4}, {13, 5}, {40, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kills << " kills");
        KillAndWaitForCheck(c.kills);
        PoliceStateInfo s = PoliceState();
        ASSERT_TRUE(s.active);
        EXPECT_EQ(s.stars, c.stars);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(controller().stars[i]->color, i < c.stars ? kBlue : Color::White()) << i;
        float diameter = 2 * options.escapeDistance[c.stars - 1];
        EXPECT_EQ(police.escapeArea->node().localScale(), (Vec3{diameter, diameter, diameter}));
        EXPECT_TRUE(police.escapeArea->activeInHierarchy());

        // The level's own distance decides: just within it the chase goes on, just beyond it
        // the chase is over at the next test, and the next case starts from nothing.
        const float distance = options.escapeDistance[c.stars - 1];
        player->node().SetPosition({0, 0, distance - 1});
        Run(5.05);
        ASSERT_TRUE(PoliceState().active);
        player->node().SetPosition({0, 0, distance + 1});
        Run(5.05);
        ASSERT_FALSE(PoliceState().active);
        for (auto& star : controller().stars) EXPECT_EQ(star->color, Color::White());
        player->node().SetPosition({});
    }
}

TEST_F(PoliceChase, KillsDuringACheckCountTowardItAndALaterKillStartsANewOne) {
    ASSERT_TRUE(CheatKills(1));
    Run(9);
    ASSERT_TRUE(CheatKills(2));
    Run(1.05);
    EXPECT_EQ(PoliceState().stars, 1);
    EXPECT_TRUE(PoliceState().active);

    // During the chase the count goes on: 3 more kills make 6 at the next check.
    ASSERT_TRUE(CheatKills(3));
    EXPECT_TRUE(gc->isPoliceTimerRunning);
    Run(9.9);
    EXPECT_EQ(PoliceState().stars, 1);
    Run(0.2);
    EXPECT_EQ(PoliceState().stars, 2);
    EXPECT_FLOAT_EQ(police.escapeArea->node().localScale().x, 2 * options.escapeDistance[1]);
}

TEST_F(PoliceChase, APoliceCarAppearsFiveSecondsLaterAtTheNearestSpawnPointBeyondFifty) {
    LogCapture log;
    KillAndWaitForCheck(3);
    ASSERT_TRUE(PoliceState().active);
    EXPECT_EQ(log.Count("-----poilce call 1"), 3u);
    EXPECT_EQ(log.Count("---- yes police checking"), 1u);
    EXPECT_TRUE(log.Contains("=--------police is called-----"));
    EXPECT_TRUE(log.Contains("Police Activate"));
    EXPECT_TRUE(police.spawnPoints->activeSelf());
    Run(4.8);
    EXPECT_EQ(PoliceState().cars, 0);
    Run(0.3);
    ASSERT_EQ(PoliceState().cars, 1);
    std::vector<Entity*> cars = LiveCars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]->name, std::string(kPoliceCarTemplate) + "(Clone)");
    // 30 is too close; 80 is the nearest beyond 50.
    EXPECT_EQ(cars[0]->node().position(), spawnPoints[1]);
    EXPECT_TRUE(log.Contains("Police Count 0"));

    // One star: no second car while the first is alive.
    Run(15);
    EXPECT_EQ(PoliceState().cars, 1);
    EXPECT_EQ(LiveCars().size(), 1u);
}

TEST_F(PoliceChase, NoSpawnPointFarEnoughMeansNoCar) {
    // Every spawn point is within 50 of the player, or outside the search radius.
    player->node().SetPosition({180, 0, 180});
    KillAndWaitForCheck(3);
    Run(20);
    EXPECT_TRUE(PoliceState().active);
    EXPECT_EQ(PoliceState().cars, 0);
}

TEST_F(PoliceChase, NeverMoreCountedCarsThanStars) {
    KillAndWaitForCheck(6);
    ASSERT_EQ(PoliceState().stars, 2);
    for (int pass = 0; pass < 6; ++pass) {
        Run(5);
        EXPECT_LE(PoliceState().cars, 2);
    }
    std::vector<Entity*> cars = LiveCars();
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(PoliceState().cars, 2);

    // One leaves play: its pooler takes it off the count, and the next pass replaces it.
    Destroy(cars[0]);
    Run(kDt);
    EXPECT_EQ(PoliceState().cars, 1);
    Run(5.1);
    EXPECT_EQ(PoliceState().cars, 2);
    EXPECT_EQ(LiveCars().size(), 2u);
}

TEST_F(PoliceChase, StandingStillNeverEscapesAndTheCentreFollowsAfterSixtyFiveSeconds) {
    KillAndWaitForCheck(3);
    EXPECT_EQ(Centre(), Vec3{});
    // Within the 1-star distance of the centre, but away from where the chase began.
    const Vec3 away{100, 0, 0};
    player->node().SetPosition(away);
    Run(64.5);
    EXPECT_EQ(Centre(), Vec3{});
    Run(1);
    EXPECT_EQ(Centre(), away);
    EXPECT_EQ(police.escapeArea->node().position(), away);
    EXPECT_EQ(controller().tTime, 0);

    // 100 more from the new centre is still within the distance; so is standing still.
    player->node().SetPosition({200, 0, 0});
    Run(70);
    EXPECT_TRUE(PoliceState().active);
    EXPECT_EQ(Centre(), (Vec3{200, 0, 0}));
}

TEST_F(PoliceChase, LeavingTheDistanceEndsTheChaseAndTheNextKillCountsFromOne) {
    LogCapture log;
    KillAndWaitForCheck(3);
    Run(5.1);
    ASSERT_EQ(PoliceState().cars, 1);
    Ref<Entity> car = LiveCars()[0];

    player->node().SetPosition({options.escapeDistance[0] + 1, 0, 0});
    Run(5);
    PoliceStateInfo s = PoliceState();
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.stars, 0);
    EXPECT_EQ(s.cars, 0);
    EXPECT_EQ(s.killed, 0);
    EXPECT_TRUE(log.Contains("Escaped From Police"));
    EXPECT_TRUE(log.Contains("I AM DeActivate"));
    EXPECT_FALSE(car);
    EXPECT_TRUE(controller().activePoliceCars.empty());
    EXPECT_FALSE(police.escapeArea->activeSelf());
    EXPECT_FALSE(police.spawnPoints->activeSelf());
    EXPECT_EQ(controller().TaskCount(), 0u);

    ASSERT_TRUE(CheatKills(1));
    EXPECT_EQ(PoliceState().killed, 1);
    ASSERT_TRUE(CheatKills(2));
    Run(10.05);
    EXPECT_TRUE(PoliceState().active);
    EXPECT_EQ(PoliceState().stars, 1);
    // The new chase is centred where the player now stands.
    EXPECT_EQ(Centre(), player->node().position());
}

TEST_F(PoliceChase, ACarThePlayerTookSurvivesTheEndOfTheChase) {
    KillAndWaitForCheck(3);
    Run(5.1);
    ASSERT_EQ(LiveCars().size(), 1u);
    Ref<Entity> taken = LiveCars()[0];
    controller().RemoveFromList(taken.get());

    player->node().SetPosition({500, 0, 0});
    Run(5.1);
    ASSERT_FALSE(PoliceState().active);
    EXPECT_TRUE(taken);
}

TEST_F(PoliceChase, CheatKillsRefusesCountsThatAreNoCount) {
    for (int n : {0, -3, kMaxCheatKills + 1}) {
        LogCapture log;
        EXPECT_FALSE(CheatKills(n)) << n;
        EXPECT_EQ(log.Count("police: cheat kills"), 1u) << n;
    }
    EXPECT_EQ(PoliceState().killed, 0);
    EXPECT_FALSE(gc->isPoliceTimerRunning);
}

TEST(PoliceOutsideTheOpenWorld, HasNoStateAndTakesNoKills) {
    World menu;  // a scene without a gameplay controller (the menu)
    LogCapture log;
    EXPECT_FALSE(CheatKills(3));
    EXPECT_EQ(log.Count("police: cheat kills needs the open world"), 1u);
    PoliceStateInfo s = PoliceState();
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.killed, 0);
}

// A controller whose entity was switched off while its check waited does not stay "checking".
TEST_F(PoliceChase, ACheckCutShortDoesNotBlockTheNext) {
    ASSERT_TRUE(CheatKills(3));
    gc->entity().SetActive(false);
    gc->entity().SetActive(true);
    Run(10.05);
    EXPECT_FALSE(PoliceState().active);
    ASSERT_TRUE(gc->isPoliceTimerRunning);
    ASSERT_TRUE(CheatKills(1));
    Run(10.05);
    EXPECT_TRUE(PoliceState().active);
    EXPECT_EQ(PoliceState().stars, 1);
}

class PoliceWithoutTuning : public PoliceWorld {
protected:
    void SetUp() override {
        options.escapeDistance = {};
        Build();
        controller().policeCars.clear();
    }
};

TEST_F(PoliceWithoutTuning, AChaseWithoutDistancesOrCarsLogsAndGoesOn) {
    LogCapture log;
    KillAndWaitForCheck(3);
    Run(10.1);
    EXPECT_TRUE(PoliceState().active);
    EXPECT_EQ(PoliceState().cars, 0);
    EXPECT_TRUE(log.Contains("police: no escape distance for 1 stars"));
    EXPECT_TRUE(log.Contains("police: no police car template"));
}

}  // namespace
}  // namespace cr::test
