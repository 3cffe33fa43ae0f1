// The gameplay controller in the real open-world scene.
#include <gtest/gtest.h>

#include <set>

#include "core/Busted.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "traffic/MTSTrafficSpawner.h"

using namespace cr;

namespace {
// Loads the real open-world scene, advances it by hand in fixed steps and reads the results from
// the gameplay controller's own fields. Each test calls Load first, since gc stays null until the
// scene has loaded and the controller can be read from MGameController::Instance. Run then moves
// the game clock without real waiting, so intervals of a minute or more are cheap to test. The
// player name and the stored settings outlive a world, so TearDown puts both back after destroying
// it.
class OpenWorldTest : public ::testing::Test {
protected:
    // The seed and the player name have to be set before the scene loads, because the start point
    // and the character are settled during the load. A second call within a test replaces the
    // world; the new one is constructed before the old one is destroyed.
    void Load(uint64_t seed, const std::string& character = "Tommy") {
        RegisterScenes();
        Random::Seed(seed);
        MGameManager::Instance().playerName = character;
        world = std::make_unique<World>();
        ASSERT_TRUE(world->LoadSceneNow(kOpenWorldScene));
        gc = MGameController::Instance;
        ASSERT_NE(gc, nullptr);
    }
    void Run(float seconds, float dt = 1.f / 30) {
        // The small margin absorbs rounding in the summed time, which could otherwise add a step.
        // Run(0.5f, 0.25f) steps at 0 and 0.25 and stops at 0.5, so it makes two steps.
        for (float t = 0; t < seconds - 1e-4f; t += dt) world->Step(dt);
    }
    void TearDown() override {
        world.reset();
        MGameManager::Instance().playerName = "Tommy";
        StoredSettings::DeleteAll();
    }
    std::unique_ptr<World> world;
    MGameController* gc = nullptr;
};
}  // namespace

TEST_F(OpenWorldTest, PlayerStartsAtOneOfFourPointsChosenBySeed) {
    std::set<int> chosen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Load(seed);
        ASSERT_TRUE(gc->player);
        ASSERT_GE(gc->playerSpawnPoint.size(), 4u);
        ASSERT_GE(gc->pos, 0);
        ASSERT_LT(gc->pos, 4);
        EXPECT_LT(Distance(gc->player->position(), gc->playerSpawnPoint[gc->pos]->position()), 1e-3f);
        chosen.insert(gc->pos);
    }
    // Three different points out of four are enough here: the draw is random, so twelve seeds need
    // not reach every point.
    EXPECT_GE(chosen.size(), 3u);
}

TEST_F(OpenWorldTest, AbilityPlayerNoFollowsTheCharacter) {
    const std::pair<const char*, int> cases[] = {{"Tommy", 0}, {"Megan", 1}, {"RopeHero", 1}};
    for (auto [name, expected] : cases) {
        Load(3, name);
        ASSERT_TRUE(gc->player) << name;
        EXPECT_EQ(gc->player.entity()->name, std::string(name) + "(Clone)");
        EXPECT_EQ(gc->abilityPlayerNo, expected) << name;
        EXPECT_TRUE(gc->CarDrive) << name;
    }
}

TEST_F(OpenWorldTest, SpawnerFollowsThePlayerOncePerTickAndTheAdWaitsForIt) {
    Load(5);
    ASSERT_TRUE(gc->trafficSpawner);
    Entity* spawner = &gc->trafficSpawner->entity();
    // Only the controller's reference is dropped. The spawner entity stays in the world and is
    // handed back further down.
    gc->trafficSpawner.reset();
    Run(100, 0.25f);
    EXPECT_FALSE(gc->adDialog->activeSelf());  // no spawner: the interval is never tested

    spawner->node().SetPosition({400, 7, -300});
    gc->trafficSpawner = spawner->GetComponent<MTSTrafficSpawner>();
    // Restarts the interval from the present clock, so the 100 seconds already run do not count
    // towards the ad.
    gc->zeroTime = static_cast<float>(world->clock().time());
    gc->player->SetPosition({12, 0.1f, 34});
    Run(0.5f, 0.25f);
    EXPECT_EQ(spawner->node().position(), (Vec3{400, 7, -300}));  // not yet a tick
    // Together with the half second before, this makes 1.25 seconds, enough for one tick but not
    // two. The spawner takes over the player's x and z and keeps its own height of 7.
    Run(0.75f, 0.25f);
    Vec3 p = gc->player->position();
    EXPECT_NEAR(spawner->node().position().x, p.x, 1e-3f);
    EXPECT_NEAR(spawner->node().position().z, p.z, 1e-3f);
    EXPECT_FLOAT_EQ(spawner->node().position().y, 7);

    // 0.5 + 0.75 + 88 gives 89.25 seconds since zeroTime, still too early for the ad. The 3
    // seconds after it reach 92.25, so the dialog must open between the two.
    Run(88, 0.25f);
    EXPECT_FALSE(gc->adDialog->activeSelf());
    Run(3, 0.25f);
    EXPECT_TRUE(gc->adDialog->activeSelf());
    // A small tTime shows that the count began again when the dialog opened.
    EXPECT_LT(gc->tTime, 1.5f);
}

TEST_F(OpenWorldTest, MissionCompleteWithoutAMissionCountsTheBareKey) {
    Load(2);
    StoredSettings::SetInt("TotalMissionDone", 4);
    gc->MissionComplete();
    // The mission name is put in front of "Mission" to form the key, so this call counts under
    // "MOfficersDealerMission" while the one before it used the bare key. Both raise the total,
    // from 4 to 6.
    gc->currentActiveMisson = "MOfficersDealer";
    gc->MissionComplete();
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 6);
    EXPECT_EQ(StoredSettings::GetInt("Mission"), 1);
    EXPECT_EQ(StoredSettings::GetInt("MOfficersDealerMission"), 1);
    EXPECT_EQ(gc->currentActiveMisson, "");
    EXPECT_TRUE(gc->missionCompleteDialog->activeSelf());
}

TEST_F(OpenWorldTest, GunCycleSendsItsEventsAndShowsTheIcon) {
    Load(2);
    Run(1);
    // Drops events sent while the scene was starting, so those read below come from the button
    // presses.
    Analytics::Clear();
    LogCapture log;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(ui::PressButton(*world, "GunButton"));
    std::vector<std::string> guns;
    for (auto& e : Analytics::Recent(20))
        if (e.rfind("Gun_change", 0) == 0) guns.push_back(e);
    // The cycle passes over number 1, and the fifth press wraps back to 0.
    EXPECT_EQ(guns, (std::vector<std::string>{"Gun_change0", "Gun_change2", "Gun_change3", "Gun_change4",
                                              "Gun_change0"}));
    // Every press asks for a rewarded video: one plays, the others find none available.
    size_t shown = Analytics::Count("rewarded_video_show");
    size_t refused = log.Count("no rewarded available");
    EXPECT_EQ(shown + refused, 5u);
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(gc->gunnumber, 0);
    int icons = 0;
    for (auto& icon : gc->gunsicon) icons += icon->activeSelf() ? 1 : 0;
    EXPECT_EQ(icons, 1);
    EXPECT_TRUE(gc->gunsicon[0]->activeSelf());
}

TEST_F(OpenWorldTest, BustedBarFillsWhileBustingThenDrainsAndHides) {
    Load(2);
    Run(0.2f);
    EXPECT_FALSE(gc->bustedObj->activeSelf());  // empty bar hides itself
    gc->Busting(true);
    EXPECT_TRUE(gc->bustedObj->activeSelf());
    Run(1);
    ui::Image* bar = Busted::Instace->bustedBar.get();
    float filled = bar->fillAmount();
    EXPECT_GT(filled, 0.1f);
    // Eleven seconds of busting are more than the bar needs, so this also checks that the fill
    // stops at 1.
    Run(10);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);  // full: nothing more happens
    EXPECT_TRUE(gc->bustedObj->activeSelf());
    gc->Busting(false);
    Run(10);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
    EXPECT_FALSE(gc->bustedObj->activeSelf());
}
