// Dealers: which mission each offers, the entry and its cut-scene, hiding while a mission runs,
// coming back after a pass or a failure, and a dealer whose missions are all passed.
#include "MissionWorld.h"

#include "missions/MOutOfTimeDialog.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/pathmover/PathMover.h"

using namespace cr;
using namespace cr::testing;

namespace {
// Walks the player in and out of the dealers' triggers and checks which dealers show themselves
// and which mission opens. Two pieces of state steer this: gc()->currentActiveMisson holds the
// kind last taken, and a stored integer named after the kind plus "Mission" counts its passes.
// That count is also the index of the next mission object, so a stored 1 for MCarStuntsDealer
// opens MCarStuntsDealerMission1. Start loads the scene and has to run first in a test; the stored
// counts survive a second Start.
class DealersTest : public MissionWorld {
protected:
    // Also checks, on each call, that the trigger box and the minimap marker agree with the
    // visual. A dealer that is hidden but can still be entered fails here, whatever the caller
    // expects.
    bool Offered(const std::string& kind) {
        Entity* d = Find(kind);
        auto* box = d->GetComponent<BoxCollider>();
        auto* mark = d->GetComponent<MinimapMarker>();
        bool visual = d->node().Find("Visual")->entity().activeSelf();
        EXPECT_EQ(box->enabled(), visual) << kind;
        EXPECT_EQ(mark->isVisible(), visual) << kind;
        return visual;
    }
};
// These strings serve as the entity name, the key into kDealerPlaces and the prefix of the mission
// objects and stored counts.
const char* const kKinds[] = {"MCarStollenDealer", "MCarStuntsDealer", "MOfficersDealer"};
}  // namespace

TEST_F(DealersTest, EnteringStartsTheNextMissionBehindTheBlendAndTheCutScene) {
    Start();
    for (const char* kind : kKinds) EXPECT_TRUE(Offered(kind)) << "a fresh install offers every dealer";
    // Stored after Start, so the test passes only if the index is read on entering and not when
    // the scene loads.
    StoredSettings::SetInt("MCarStuntsDealerMission", 1);  // one stunt mission passed before
    LogCapture log;
    WalkTo(kDealerPlaces.at("MCarStuntsDealer") + Vec3{0, 1, 0});
    EXPECT_EQ(gc()->currentActiveMisson, "MCarStuntsDealer");
    EXPECT_TRUE(log.Contains("Player Entered"));
    EXPECT_TRUE(Open("BlendImage"));
    EXPECT_TRUE(Open("PlayerControls")) << "the controls stay until the screen has blended";

    Run(1.5f);
    EXPECT_FALSE(Open("MCarStuntsDealerMission1"));
    // The two runs bracket the change: nothing has opened 1.5 s after the walk, and by 2 s the
    // controls, cameras and mission have switched together.
    Run(0.5f);
    EXPECT_FALSE(Open("PlayerControls"));
    EXPECT_TRUE(Open("DialogPanel"));
    EXPECT_FALSE(Open("PlayerCamera"));
    EXPECT_TRUE(Open("ObjectiveCamera"));
    EXPECT_TRUE(Find("ObjectiveCamera")->GetComponent<PathMover>()->isMoving());
    EXPECT_TRUE(Open("MCarStuntsDealerMission1")) << "the stored index picks the mission";
    EXPECT_FALSE(Open("MCarStuntsDealerMission0"));
    Run(3);
    EXPECT_FALSE(Open("BlendImage"));
}

TEST_F(DealersTest, OnlyThePlayerStartsAMission) {
    Start();
    const char* tags[] = {"TrafficCar", "Pedestrain", "Enemy", "CarPlayer", ""};
    for (const char* tag : tags) {
        Entity* other = world->CreateEntity(std::string("Visitor") + tag);
        other->tag = tag;
        // The visitor gets a body and a collider so that it can set off a trigger as the player
        // does, leaving the tag as the reason it is ignored.
        other->AddComponent<Rigidbody>()->SetKinematic(true);
        other->AddComponent<SphereCollider>();
        other->node().SetPosition(kDealerPlaces.at("MOfficersDealer") + Vec3{0, 1, 0});
        // Longer than the roughly 2 s between entering and the mission opening, so a late start
        // would still be caught.
        Run(2.5f);
        EXPECT_EQ(gc()->currentActiveMisson, "") << tag;
        EXPECT_FALSE(Open("MOfficersDealerMission0")) << tag;
        // Removed before the next tag is tried, or two visitors would stand in the trigger
        // together.
        world->Destroy(other);
        Run(0.1f);
    }
}

TEST_F(DealersTest, WhileAMissionRunsNoDealerReacts) {
    Start();
    TakeMission("MCarStollenDealer");
    world->Step(kFrame);
    EXPECT_FALSE(Open("ObjectiveCamera"));
    for (const char* kind : kKinds) {
        EXPECT_FALSE(Offered(kind)) << kind;
        WalkTo(kDealerPlaces.at(kind) + Vec3{0, 1, 0});
        WalkTo(kAway);
        Run(2.5f);
        EXPECT_EQ(gc()->currentActiveMisson, "MCarStollenDealer") << kind;
    }
    EXPECT_FALSE(Open("MCarStuntsDealerMission0"));
    EXPECT_FALSE(Open("MOfficersDealerMission0"));
}

TEST_F(DealersTest, PassingMovesTheDealerOnAndTheLastPassHidesItForGood) {
    Start();
    // The officers' dealer has two missions. After the first pass the count is 1 and it comes back
    // with Mission1; after the second the count is 2, no mission is left and it stays hidden.
    for (int pass = 0; pass < 2; ++pass) {
        TakeMission("MOfficersDealer");
        Find("MOfficersDealerMission" + std::to_string(pass))->SetActive(false);  // the mission cleans up
        gc()->MissionComplete();
        world->Step(kFrame);
        EXPECT_EQ(gc()->currentActiveMisson, "");
        EXPECT_EQ(StoredSettings::GetInt("MOfficersDealerMission"), pass + 1);
        EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), pass + 1);
        EXPECT_TRUE(Open("MissionPassed"));
        for (const char* kind : kKinds) EXPECT_FALSE(Offered(kind)) << "hidden until the banner closes";
        Run(3.1f);
        EXPECT_FALSE(Open("MissionPassed"));
        EXPECT_TRUE(Offered("MCarStollenDealer"));
        EXPECT_TRUE(Offered("MCarStuntsDealer"));
        EXPECT_EQ(Offered("MOfficersDealer"), pass == 0) << "pass " << pass;
    }
    // A later load of the scene keeps the exhausted dealer away, and its trigger dead.
    Start();
    EXPECT_FALSE(Offered("MOfficersDealer"));
    EXPECT_TRUE(Offered("MCarStollenDealer"));
    // Walking in after the reload covers the trigger itself, beyond the hidden visual.
    WalkTo(kDealerPlaces.at("MOfficersDealer") + Vec3{0, 1, 0});
    Run(2.5f);
    EXPECT_EQ(gc()->currentActiveMisson, "");
}

TEST_F(DealersTest, AfterAFailureTheSameMissionIsOfferedAgain) {
    Start();
    TakeMission("MCarStollenDealer");
    MOutOfTimeDialog::OnMissionFailed.Raise();  // as giving up on the dialog does
    for (const char* kind : kKinds) EXPECT_TRUE(Offered(kind)) << kind;
    // The name stays set while the dealers are on offer again, so a name that is not empty does
    // not by itself mean that a mission is running.
    EXPECT_EQ(gc()->currentActiveMisson, "MCarStollenDealer") << "a failure leaves the kind name";
    // Closed by hand, so that finding it open below shows the new entry opened it. A failure
    // leaves the count at 0, hence Mission0 again.
    Find("MCarStollenDealerMission0")->SetActive(false);
    WalkTo(kDealerPlaces.at("MCarStollenDealer") + Vec3{0, 1, 0});
    Run(2.1f);
    EXPECT_TRUE(Open("MCarStollenDealerMission0"));
    EXPECT_FALSE(Open("MCarStollenDealerMission1"));
}

TEST_F(DealersTest, SteppingOutAndBackInStartsTheCutSceneOnce) {
    Start();
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        WalkTo(kDealerPlaces.at("MCarStuntsDealer") + Vec3{0, 1, 0});
        WalkTo(kAway);
    }
    // The player goes in three times, but the first entry already holds the start, so the later
    // ones add no line.
    EXPECT_EQ(log.Count("Player Entered"), 1u);
}

TEST_F(DealersTest, TheStolenCarAsksItsRunningMissionForTheParkingPoint) {
    struct ParkingAsk : Component {
        int asked = 0;
        // Adds 1 for a message of that name and 0 for others, so the count also shows a request
        // sent twice.
        void OnMessage(const Message& m) override { asked += m.name == "SpawnParkPoint"; }
    };
    Start();
    // Attached to index 0, the mission a dealer without passes starts, and before it is taken, so
    // no message is missed.
    auto* ask = Find("MCarStollenDealerMission0")->AddComponent<ParkingAsk>();
    TakeMission("MCarStollenDealer");
    ASSERT_NE(MCarStollenDealer::Instance, nullptr);
    MCarStollenDealer::Instance->UpdateMissionProgress();
    EXPECT_EQ(ask->asked, 1);
}
