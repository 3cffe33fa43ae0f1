// The power buttons with their stored uses, the rewarded refill and the reward dialog's drops.
#include "PowersFixture.h"

#include "combat/MyCheatsSystem.h"
#include "combat/RewardedPowerHandler.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

namespace cr::test {
namespace {

// Reads a power's uses in the three places they appear: the badge that offers a video, the number
// on the button and the stored count. Indices run from 0 to 2 while the stored keys count from 1,
// so Power0 is kept under "P_SuperP_1".
class PowerButtons : public PowersWorld {
protected:
    // The base SetUp has to come before Build: it wipes the stored settings and sets the ad key,
    // so no uses left by an earlier test reach the new world.
    void SetUp() override {
        PowersWorld::SetUp();
        Build();
        Run(6);  // the rewarded video loads 5 s after the ad manager starts
        ASSERT_TRUE(AdManager::Instance->isRewardedReady());
    }
    Entity* Badge(int i) { return powers.handler->PowerUps[i].Ads.entity(); }
    std::string CountText(int i) { return powers.handler->PowerUps[i].Count->text; }
    int Stored(int i) { return RewardedPowerHandler::StoredCounts()[i]; }
};

TEST_F(PowerButtons, ANewPlayerHasThreeUsesOfEachAndNoBadge) {
    EXPECT_EQ(StoredSettings::GetInt("P_SuperP_FirstTime"), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Stored(i), 3);
        EXPECT_EQ(CountText(i), "3");
        EXPECT_FALSE(Badge(i)->activeSelf());
    }
}

TEST_F(PowerButtons, UsedUpPowerAsksForAVideoAndTheRewardRefillsIt) {
    // Each round waits 2.6 s, just past the 2.5 s guard between presses, so all three presses
    // count and the stored uses go from 3 to 0.
    for (int use = 0; use < 3; ++use) {
        ASSERT_TRUE(Press("Power0"));
        Run(2.6);
    }
    EXPECT_EQ(Stored(0), 0);
    EXPECT_EQ(CountText(0), "0");
    EXPECT_TRUE(Badge(0)->activeSelf());
    EXPECT_EQ(Stored(1), 3);

    // Taken as a baseline, so the check below counts only the video this press opens.
    int shown = net().rewardedShown();
    Run(1);
    ASSERT_TRUE(Press("Power0"));
    Run(0.2);
    EXPECT_EQ(net().rewardedShown(), shown + 1);
    EXPECT_TRUE(player->activeSelf());  // no power without uses
    EXPECT_EQ(gc->Playerotp, 0);

    ASSERT_TRUE(net().Finish());
    Run(0.15);
    // A refill may leave 2 or 3 uses, so the range is checked and the label is compared with the
    // stored count, not with a fixed number.
    EXPECT_GE(Stored(0), 2);
    EXPECT_LE(Stored(0), 3);
    EXPECT_EQ(CountText(0), std::to_string(Stored(0)));
    EXPECT_FALSE(Badge(0)->activeSelf());
}

TEST_F(PowerButtons, ARewardAskedForElsewhereNeverTakesUsesAway) {
    // Power 0 used once (2 left) and the last chosen; a revive's video is then granted.
    ASSERT_TRUE(Press("Power0"));
    Run(2.6);
    // Back to a full 3, so a refill that merely overwrote the count with 2 would show as a loss.
    // It could also happen to write 3 and hide the mistake, hence several rounds.
    StoredSettings::SetInt("P_SuperP_1", 3);
    for (int round = 0; round < 4; ++round) {
        AdManager::Instance->ShowRewardedAd();
        ASSERT_TRUE(net().Finish());
        Run(0.15);
        EXPECT_EQ(Stored(0), 3) << "round " << round;
        Run(5);  // the ad manager takes new requests 4 s after a reward
    }
}

TEST_F(PowerButtons, OnePressPerTwoAndAHalfSecondsAcrossAllButtons) {
    struct Step {
        const char* button;
        double after;  // seconds since the previous press
        int p0, p1;    // stored uses of powers 0 and 1 afterwards
    };
    // Each wait counts from the row before, whether or not that press worked, so the presses fall
    // at 0, 1.0, 2.0 and 2.6 s. The last one works only 0.6 s after a refused press: refused
    // presses do not restart the guard.
    const Step steps[] = {
        {"Power0", 0, 2, 3},
        {"Power0", 1.0, 2, 3},  // guarded
        {"Power1", 1.0, 2, 3},  // guarded, whichever button
        {"Power1", 0.6, 2, 2},  // 2.6 s after the first press
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        Run(s.after);
        // The result is not asserted, since guarded presses are part of the table; the stored
        // counts tell which ones took effect.
        Press(s.button);
        EXPECT_EQ(Stored(0), s.p0);
        EXPECT_EQ(Stored(1), s.p1);
    }
}

TEST_F(PowerButtons, HidingThePanelReopensTheGuardAtOnce) {
    ASSERT_TRUE(Press("Power2"));
    powers.panel->SetActive(false);
    powers.panel->SetActive(true);
    Run(3);  // let the power end
    powers.panel->SetActive(false);
    powers.panel->SetActive(true);
    ASSERT_TRUE(Press("Power2"));
    // No time passes between the presses on either side of this, so only hiding and showing the
    // panel can have opened the guard. Had it stayed shut, the count would end at 1, not 0.
    powers.panel->SetActive(false);
    powers.panel->SetActive(true);
    ASSERT_TRUE(Press("Power2"));
    EXPECT_EQ(Stored(2), 0);
}

class RewardDialog : public PowerButtons {
protected:
    // Calls the SetUp of PowersWorld and not that of PowerButtons, which would build the world too
    // early: the base turns dropVehicles off, and it must be on again before Build reads the
    // options.
    void SetUp() override {
        PowersWorld::SetUp();
        options.dropVehicles = true;
        Build();
        Run(6);
        ASSERT_TRUE(AdManager::Instance->isRewardedReady());
    }
    // Goes from the dialog's button to the granted reward without stepping the world, so the
    // caller sees the state at the moment of the grant.
    void Watch(const std::string& reward) {
        ASSERT_TRUE(Press("CheatsButton"));
        ASSERT_TRUE(powers.cheatsDialog->activeSelf());
        ASSERT_TRUE(Press("CheatsDialog/" + reward));
        ASSERT_TRUE(net().Finish());
    }
};

TEST_F(RewardDialog, VehicleDropsLandUprightBesideThePlayerAndLeaveTheirList) {
    // Away from the origin and turned by 40 degrees, so an offset taken along the player's own
    // axes, or from the origin, would fail the checks below.
    player->node().SetPositionAndRotation({3, 0, -2}, Quat::Euler(0, 40, 0));
    struct Case {
        const char* button;
        std::vector<Ref<Entity>> MyCheatsSystem::*list;
    };
    const Case cases[] = {
        {"Car", &MyCheatsSystem::cars},
        {"Bike", &MyCheatsSystem::bikes},
        {"Tank", &MyCheatsSystem::tanks},
        {"Heli", &MyCheatsSystem::heli},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Vec3 p = player->node().position();
        Watch(c.button);
        EXPECT_FALSE(powers.cheatsDialog->activeSelf());
        // `rand` is the index of the vehicle just dropped. Its entry can still be read from the
        // list afterwards; what shows that it left is its node having no parent.
        Entity* v = (powers.cheats->*c.list)[powers.cheats->rand].get();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->activeInHierarchy());
        EXPECT_EQ(v->node().parent(), nullptr);
        Vec3 off = v->node().position() - p;
        EXPECT_FLOAT_EQ(off.y, 2);
        // The offset lies along the world's axes. With xRand 4 and zRand 2, a player at (3, 0, -2)
        // gets the vehicle at (7, 2, 0). Exact comparison works because these are small whole
        // numbers.
        EXPECT_EQ(off.x, powers.cheats->xRand);
        EXPECT_EQ(off.z, powers.cheats->zRand);
        for (float d : {off.x, off.z}) {
            EXPECT_GE(d, 2);
            EXPECT_LE(d, 6);
            EXPECT_EQ(d, std::floor(d));
        }
        EXPECT_LT(Distance(v->node().up(), Vec3::Up()), 1e-4f);
        ASSERT_NE(v->GetComponent<Rigidbody>(), nullptr);
        EXPECT_FALSE(v->GetComponent<Rigidbody>()->isKinematic());
        Run(5);  // the ad manager takes new requests 4 s after a reward
    }
}

TEST_F(RewardDialog, OneMoreUseOfEachPowerEvenWhenUsedUpAndTheLastChosenIsRefilledToo) {
    StoredSettings::SetInt("P_SuperP_1", 0);
    StoredSettings::SetInt("P_SuperP_3", 0);
    // The counts were changed in the store directly; showing the panel again makes it take them
    // up, as the badge then confirms.
    powers.panel->SetActive(false);
    powers.panel->SetActive(true);
    ASSERT_TRUE(Badge(0)->activeSelf());
    // Set by hand, because pressing a button with no uses left would ask for a video of its own.
    powers.handler->powerSelectState = 2;
    Watch("Powers");
    // The counts go from 0, 3, 0 to 1, 4, 1, so this reward can pass the three uses a new player
    // starts with. Power 2 still has 1 here; its refill comes only once the world runs on.
    EXPECT_EQ(Stored(0), 1);
    EXPECT_EQ(Stored(1), 4);
    EXPECT_EQ(Stored(2), 1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Badge(i)->activeSelf());
    // The panel hears the same reward and refills the power chosen last.
    Run(0.15);
    EXPECT_GE(Stored(2), 2);
    EXPECT_LE(Stored(2), 3);
}

TEST_F(RewardDialog, TheJetpackComesOutStandingOnTheGroundBesideThePlayer) {
    Entity* jetPack = powers.cheats->jetPack.get();
    ASSERT_NE(jetPack, nullptr);
    EXPECT_FALSE(jetPack->activeSelf()) << "it waits hidden for the first reward";
    player->node().SetPosition({3, 0, -2});
    Watch("JetPack");
    EXPECT_FALSE(powers.cheatsDialog->activeSelf());
    EXPECT_TRUE(jetPack->activeInHierarchy());
    Vec3 off = jetPack->node().position() - Vec3{3, 0, -2};
    // Unlike the vehicles, which appear 2 units up, the jetpack is placed at the player's own
    // height.
    EXPECT_NEAR(off.y, 0, 1e-3f);
    EXPECT_EQ(off.x, powers.cheats->xRand);
    EXPECT_EQ(off.z, powers.cheats->zRand);
    Run(2);
    // Checked after two seconds of simulation, so that it has had time to tip over; lying on its
    // side it would measure about 1.41.
    EXPECT_LT(Distance(jetPack->node().up(), Vec3::Up()), 0.05f) << "it stands";
}

TEST_F(RewardDialog, AClosedDialogIgnoresRewardsAskedForElsewhere) {
    for (auto& car : powers.cheats->cars) ASSERT_FALSE(car->activeSelf());
    // Static, so a choice made in an earlier test would otherwise carry over into this one.
    MyCheatsSystem::rewardno = 0;
    AdManager::Instance->ShowRewardedAd();
    ASSERT_TRUE(net().Finish());
    // The dialog was not opened in this test, so the reward must leave the cars as hidden as they
    // were at the start.
    for (auto& car : powers.cheats->cars) EXPECT_FALSE(car->activeSelf());
}

}  // namespace
}  // namespace cr::test
