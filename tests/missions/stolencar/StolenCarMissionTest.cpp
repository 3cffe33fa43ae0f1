// The stolen-car mission as the player meets it: the briefing and its clock, skipping it, the
// marked car and the parking point, passing by car and not on foot, failing, taking the mission
// again, and giving it up in the middle of the briefing.
#include "StolenCarWorld.h"

#include "combat/MEnemyAI.h"
#include "combat/WaypointGroup.h"
#include "missions/MDeadDialog.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "missions/ScreenIndicator.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/pathmover/WaypointPath.h"
#include "scenes/city/City.h"

using namespace cr;
using namespace cr::testing;

namespace {
// Adds to StolenCarWorld what only these tests need: a car to push about, and a mission already
// past its briefing. The tests move the world with Run() and single steps, so the times they pass
// count from the mission's activation, and a changed delay in the mission shifts them all.
class StolenCarMissionTest : public StolenCarWorld {
protected:
    /// A stand-in for a car the player drives: "Player"-tagged body, the controller's car flag.
    Entity* DrivenCar(const Vec3& at) {
        // Kinematic, so the body stays where a test puts it instead of falling or being pushed.
        // The controller's isPlayerInCar is not touched here; the caller sets it before moving the
        // car onto a parking point.
        Entity* car = world->CreateEntity("DrivenCar");
        car->tag = "Player";
        car->AddComponent<Rigidbody>()->SetKinematic(true);
        car->AddComponent<BoxCollider>()->SetSize({1.8f, 1.2f, 4.2f});
        car->node().SetPosition(at);
        return car;
    }
    /// Takes the mission and ends its briefing with the skip button.
    CSMission* TakeAndSkip() {
        CSMission* m = TakeMission();
        // The button comes on 2 s into the briefing, so 2.1 s lands just past that and well before
        // the second statement at 3 s.
        Run(2.1f);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void and this one returns the mission.
        EXPECT_TRUE(Press("SkipButton"));
        return m;
    }
    // These must match the dealers' entity names exactly: Offered() looks each up by name and
    // answers false when it finds none, so a misspelt name would let the "not offered" checks pass
    // without testing a dealer.
    const char* const kKinds[3] = {"MCarStollenDealer", "MCarStuntsDealer", "MOfficersDealer"};
};
}  // namespace

TEST_F(StolenCarMissionTest, TheBriefingRunsOnTheClockFirstStatementThreeSecondsLaterOnesThreeAndAHalf) {
    Start();
    // Cleared first, so that the 1000 expected below can only have been set by taking the mission.
    // The fixture's destructor puts 1000 back for later tests.
    MGameManager::Instance().reward = 0;
    CSMission* m = TakeMission();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->minutes, 1);
    EXPECT_EQ(m->seconds, 30);
    EXPECT_EQ(Clock(), "01:30") << "the clock starts with the mission";
    EXPECT_TRUE(gc()->timer->isTimeStart);
    EXPECT_EQ(MGameManager::Instance().reward, 1000);
    EXPECT_EQ(Statement(), kStatements[0]);
    EXPECT_TRUE(Open("DialogPanel"));
    EXPECT_FALSE(Open("PlayerControls"));
    EXPECT_FALSE(Open("SkipButton")) << "the skip button comes 2 s into the briefing";
    EXPECT_EQ(Cars().size(), 1u) << "the car to steal stands from the start";
    EXPECT_EQ(Indicators(), 1);

    // Timeline from activation (one frame has gone): the skip button at 2 s, statement 1 at
    // 3 s, statement 2 at 6.5 s, the end at 10 s.
    struct Moment {
        // Seconds since activation, not since the previous row. The rows sit 0.1 s before and
        // after each change, so a delay that drifts by more than that fails on one side or the
        // other.
        float at;
        const char* statement;
        bool skipShown, briefing;
    } const timeline[] = {
        {1.9f, "Steal the yellow coupe.", false, true}, {2.1f, "Steal the yellow coupe.", true, true},
        {2.9f, "Steal the yellow coupe.", true, true},  {3.1f, "Mind the gang.", true, true},
        {6.4f, "Mind the gang.", true, true},           {6.6f, "Bring it to the lot.", true, true},
        {9.9f, "Bring it to the lot.", true, true},     {10.1f, nullptr, false, false},
    };
    // TakeMission() has already stepped one frame of the mission, so the count starts there. Run()
    // takes a duration, hence the differences: first 1.9 s less a frame, then 0.2 s, then 0.8 s.
    float now = kFrame;
    for (const Moment& t : timeline) {
        Run(t.at - now);
        now = t.at;
        EXPECT_EQ(m->isBriefing(), t.briefing) << "at " << t.at;
        EXPECT_EQ(Open("SkipButton"), t.skipShown) << "at " << t.at;
        // The last row has no statement: the briefing is over by then and only the closed box and
        // button matter.
        if (t.statement) {
            EXPECT_EQ(Statement(), t.statement) << "at " << t.at;
        }
    }
    EXPECT_FALSE(Open("DialogPanel"));
    EXPECT_TRUE(Open("PlayerControls"));
    EXPECT_TRUE(Open("PlayerCamera"));
    EXPECT_FALSE(Open("ObjectiveCamera"));
    for (const char* kind : kKinds) EXPECT_FALSE(Offered(kind)) << kind;
    // The clock began at 90 s and ten whole seconds have gone, which leaves 80 s, shown as 01:20.
    EXPECT_EQ(Clock(), "01:20") << "the briefing counts against the mission";
    EXPECT_TRUE(m->isActiveAndEnabled());
}

TEST_F(StolenCarMissionTest, SkippingEndsTheBriefingAtOnce) {
    Start();
    CSMission* m = TakeMission();
    // Even a refused press steps one frame, so the mission is two frames old when the 2.5 s below
    // begin.
    EXPECT_FALSE(Press("SkipButton")) << "hidden for the first 2 s";
    Run(2.5f);
    ASSERT_TRUE(Press("SkipButton"));
    EXPECT_FALSE(m->isBriefing());
    EXPECT_FALSE(Open("DialogPanel"));
    EXPECT_TRUE(Open("PlayerControls"));
    EXPECT_TRUE(Open("PlayerCamera"));
    for (const char* kind : kKinds) EXPECT_FALSE(Offered(kind)) << kind;
    // This runs past 3 s, 6.5 s and 10 s, where the briefing would have changed its text or ended
    // by itself. The skip came before 3 s, so the first statement must still stand; any other
    // would mean the old sequence went on after the skip.
    Run(10);
    EXPECT_FALSE(Open("DialogPanel")) << "the briefing does not come back";
    EXPECT_EQ(Statement(), kStatements[0]);
    EXPECT_TRUE(gc()->timer->isTimeStart);
}

TEST_F(StolenCarMissionTest, GettingIntoTheCarPlacesOneParkingPointThatACarPassesAndFeetDoNot) {
    Start();
    CSMission* m = TakeAndSkip();
    EXPECT_TRUE(ParkingPoints().empty()) << "no parking point before the car is taken";
    StolenCar* car = Cars().at(0);
    ASSERT_NE(car->GetComponent<MinimapMarker>(), nullptr);

    GetInto(car);
    EXPECT_EQ(car->GetComponent<MinimapMarker>(), nullptr) << "its minimap mark goes";
    ASSERT_EQ(ParkingPoints().size(), 1u);
    EXPECT_LT(Distance(ParkingPoints()[0]->node().position(), kParkingSpot), 0.01f);
    EXPECT_EQ(Indicators(), 1) << "the car's indicator gives way to the parking point's";
    // The newest indicator is at the back of the holder. Earlier entries may be empty, which is
    // why Indicators() counts only those still set.
    EXPECT_EQ(gc()->indicatorHolder.back()->GetComponent<ScreenIndicator>()->target.get(),
              &ParkingPoints()[0]->node());
    // Getting in again places the point again at the same place: still one waiting.
    GetInto(car);
    Run(0.1f);
    ASSERT_EQ(ParkingPoints().size(), 1u);
    // The mission has to follow the replacement: a pointer left on the first point would not match
    // the one now standing.
    EXPECT_EQ(m->parkingPoint(), &ParkingPoints()[0]->entity());

    // On foot: nothing.
    WalkTo(kParkingSpot + Vec3{0, 1, 0});
    Run(0.5f);
    EXPECT_EQ(gc()->currentActiveMisson, "MCarStollenDealer");
    EXPECT_EQ(ParkingPoints().size(), 1u);
    // The player leaves before the car flag goes up; otherwise his own body, still standing in the
    // point, could pass the mission in place of the car.
    WalkTo(kAway);

    // Any car the player drives passes it.
    gc()->isPlayerInCar = true;
    // Made 20 units to the side and moved in after a few frames, so that the car enters the point
    // rather than appearing inside it.
    Entity* driven = DrivenCar(kParkingSpot + Vec3{-20, 1, 0});
    Run(0.1f);
    driven->node().SetPosition(kParkingSpot + Vec3{0, 1, 0});
    Run(0.2f);
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 1);
    EXPECT_EQ(StoredSettings::GetInt("MCarStollenDealerMission"), 1);
    EXPECT_EQ(gc()->currentActiveMisson, "");
    EXPECT_TRUE(Open("MissionPassed"));
    EXPECT_EQ(Find("MissionPassed")->node().Find("RewardText")->entity().GetComponent<ui::Text>()->text, "$1000");
    EXPECT_FALSE(m->entity().activeSelf()) << "the banner ends the mission";
    EXPECT_TRUE(ParkingPoints().empty());
    EXPECT_EQ(Cars().size(), 1u) << "the stolen car stays the player's";
    EXPECT_FALSE(Open("Timer"));
    // Long enough for the banner to close and the dealers to return. The driven car is still on
    // the parking spot all this while, so the second look at the count also shows that staying
    // there does not pass the mission twice.
    Run(3.2f);
    EXPECT_TRUE(Offered("MCarStollenDealer")) << "the dealer now offers his next mission";
    EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 1) << "passed once";
}

TEST_F(StolenCarMissionTest, RunningOutOfTimeTakesTheCarsAndTheParkingPointAndTheSameMissionStartsAfresh) {
    Start();
    CSMission* m = TakeAndSkip();
    GetInto(Cars().at(0));
    ASSERT_EQ(ParkingPoints().size(), 1u);
    // Cuts the clock to two seconds instead of waiting out the full 90; the 2.2 s run then carries
    // it past zero.
    gc()->SetTime(0, 2);
    Run(2.2f);
    ASSERT_TRUE(Open("OutOfTimeDialog"));
    Run(1.2f);  // the dialog pauses play; giving up resumes it
    ASSERT_TRUE(Press("OutOfTimeDialog/CloseDialog"));
    EXPECT_FALSE(m->entity().activeSelf());
    EXPECT_TRUE(Cars().empty()) << "failing takes the marked cars away";
    EXPECT_TRUE(ParkingPoints().empty()) << "and the parking point, which would pass a mission that is over";
    // Passing empties this name but failing does not, so a name here does not prove that a mission
    // is running.
    EXPECT_EQ(gc()->currentActiveMisson, "MCarStollenDealer") << "a failure leaves the kind name";
    Run(0.1f);
    EXPECT_EQ(Indicators(), 0);
    EXPECT_TRUE(Offered("MCarStollenDealer"));

    // A marked car left in the world (one the player had parked far away) entered now places
    // nothing: no mission runs.
    Entity* leftover = Instantiate(StolenCarTemplate(), kCarSpot + Vec3{10, 0, 0});
    Run(0.1f);
    // The template's root is not necessarily the body that carries StolenCar, so the component is
    // searched for below it, while the whole root is destroyed afterwards. Left standing, it would
    // make the count of one car below come out as two.
    GetInto(leftover->GetComponentInChildren<StolenCar>());
    EXPECT_TRUE(ParkingPoints().empty());
    world->Destroy(leftover);

    // Taken again: the briefing starts from its first statement, the clock from the mission's.
    m = TakeMission();
    // Failing stores no progress, so the dealer's number is still 0 and picks the same mission
    // object, which must have been reset for its second run.
    ASSERT_EQ(m, Mission(0));
    EXPECT_EQ(Statement(), kStatements[0]);
    // The index is already one ahead of the statement on show: 1 while statement 0 is displayed.
    EXPECT_EQ(m->index, 1);
    EXPECT_EQ(Clock(), "01:30");
    EXPECT_TRUE(Open("DialogPanel"));
    EXPECT_EQ(Cars().size(), 1u);
    EXPECT_TRUE(ParkingPoints().empty());
}

TEST_F(StolenCarMissionTest, GivingUpDuringTheBriefingGivesTheControlsBackAndStopsTheClock) {
    struct Way {
        const char* what;
        Event* event;
    } const ways[] = {{"pause menu", &MPauseDialog::OnMissionRestart}, {"dead dialog", &MDeadDialog::OnMissionFailed}};
    // Each way of giving up gets its own Start() and a newly taken mission, and must leave the
    // same state behind.
    for (const Way& way : ways) {
        Start();
        CSMission* m = TakeMission();
        // One second in, the skip button is still hidden, so the mission is given up with its
        // controls hidden and its first statement showing.
        Run(1);
        ASSERT_TRUE(m->isBriefing());
        way.event->Raise();  // as the dialog's "give up" does
        world->Step(kFrame);
        EXPECT_FALSE(m->entity().activeSelf()) << way.what;
        EXPECT_TRUE(Open("PlayerControls")) << way.what;
        EXPECT_TRUE(Open("PlayerCamera")) << way.what;
        EXPECT_FALSE(Open("DialogPanel")) << way.what;
        EXPECT_FALSE(Open("ObjectiveCamera")) << way.what;
        EXPECT_TRUE(Offered("MCarStollenDealer")) << way.what;
        EXPECT_FALSE(Open("Timer")) << way.what;
        // The clock of the mission given up never runs out on the player later.
        Run(95);
        // The mission's clock is 90 s, so one left running would have reached zero within the 95 s
        // just played and opened this dialog.
        EXPECT_FALSE(Open("OutOfTimeDialog")) << way.what;
        EXPECT_TRUE(Open("PlayerControls")) << way.what;
    }
}

TEST_F(StolenCarMissionTest, GuardsPatrolTheCarAndGoWithAFailedMission) {
    Start();
    // The stored number chooses which mission TakeMission() looks for, so it has to be set before
    // the dealer is entered: 1 gives StolenCarMission1, the one with guards.
    StoredSettings::SetInt("MCarStollenDealerMission", 1);  // the first mission passed before
    CSMission* m = TakeMission();
    ASSERT_EQ(m, Mission(1));
    EXPECT_TRUE(m->doHaveGuards);
    auto guards = world->FindObjectsOfType<MEnemyAI>();
    ASSERT_EQ(guards.size(), 2u);
    for (MEnemyAI* g : guards) {
        ASSERT_TRUE(g->waypointGroup) << g->entity().name;
        // Two, for the waypoints the test scene puts 10 units to either side of the car's spot.
        EXPECT_EQ(g->waypointGroup->Count(), 2);
        EXPECT_EQ(g->entity().tag, "Enemy");
    }
    // Raised directly, with no dialog opened and no clock run down; the step after it lets the
    // removals take effect before the world is searched.
    MOutOfTimeDialog::OnMissionFailed.Raise();
    world->Step(kFrame);
    EXPECT_TRUE(world->FindObjectsOfType<MEnemyAI>().empty());
    EXPECT_TRUE(Cars().empty());
}

// Uses no fixture: it builds the real city from the map under CITYRUSH_SOURCE_DIR, so that
// variable must be set, and checks how the missions are wired without playing them.
TEST(StolenCarMissionsInTheCity, EachMissionHasItsCarItsGuardsItsParkingPointAndACameraPath) {
    const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    World w;
    CityOptions options;
    // Nobody walks in this test, so the city is built without its navigation mesh.
    options.buildNavMesh = false;
    City* city = BuildCity(w, std::string(src) + "/data/city.map", options);
    ASSERT_NE(city, nullptr);
    Entity* gcEntity = w.CreateEntity("GameplayController");
    gcEntity->SetActive(false);
    auto* gc = gcEntity->AddComponent<MGameController>();
    DealerMissionLists lists;
    lists["MCarStollenDealer"] = {};
    std::vector<Entity*> built = BuildStolenCarMissions(w, *gc, *city, lists);
    ASSERT_EQ(built.size(), 2u);
    // Order counts as well as content, since a dealer's progress number selects his mission by
    // position.
    EXPECT_EQ(lists["MCarStollenDealer"], built);
    EXPECT_NE(gc->screenIndicator, nullptr);
    // In the order the missions are built: entry i names the city spot where mission i's car must
    // stand.
    const char* cars[] = {"stolen1/car", "stolen2/car"};
    for (size_t i = 0; i < built.size(); ++i) {
        Entity* e = built[i];
        EXPECT_FALSE(e->activeSelf());
        auto* m = e->GetComponent<CSMission>();
        ASSERT_NE(m, nullptr);
        EXPECT_GE(m->missionStatment.size(), 1u);
        ASSERT_EQ(m->cars.size(), 1u);
        EXPECT_EQ(m->spawnPoint.at(0).get(), &city->spots[cars[i]]->node());
        ASSERT_EQ(m->parkingTemplate.size(), 1u);
        ASSERT_EQ(m->parkingSpawnPoint.size(), 1u);
        // The parking point is across town, not next to the car.
        EXPECT_GT(Distance(m->parkingSpawnPoint[0]->position(), m->spawnPoint[0]->position()), 300.f);
        EXPECT_TRUE(m->doHaveGuards);
        EXPECT_EQ(m->guards.size(), 2u);
        EXPECT_EQ(m->spawnPoints.size(), 2u);
        ASSERT_EQ(m->guardsPath.size(), 2u);
        EXPECT_EQ(m->guardsPath[0]->Count(), 3);
        EXPECT_EQ(MissionCameraPath(*e), m->cameraPath.get());
        EXPECT_EQ(m->cameraPath->Points().size(), 2u);
    }
}
