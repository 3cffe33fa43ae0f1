// The running spawner in both modes: the far check's park distance, switched-off vehicles, a
// drive source taking a vehicle and handing it back, `amount`, and where a respawn puts a car.
#include <map>

#include "platform/lanes/LaneGraph.h"
#include "platform/lanes/TrafficVolume.h"
#include "tests/traffic/TrafficWorld.h"

namespace cr::test {
namespace {

enum class Mode { SingleThread, Worker };

class Recycling : public TrafficWorld, public ::testing::WithParamInterface<Mode> {
protected:
    bool worker() const { return GetParam() == Mode::Worker; }

    MTSTrafficSpawner* Spawner(Vec3 at, std::function<void(MTSTrafficSpawner&)> more = {}) {
        // The caller's settings go in last, so a test can override the mode and the vehicle list.
        // StillCar has a cruise speed of 0: vehicles stay where they were put, and positions and
        // held points can still be compared frames later.
        return MakeSpawner(at, [&](MTSTrafficSpawner& s) {
            s.disableMultiThreading = !worker();
            s.cars = {{VehicleTemplate("StillCar", {VehicleType::Car, 0.f}), 1}};
            if (more) more(s);
        });
    }
    /// Straight lanes along +x: 0 and 1 from x = 0 to 800 (both ways), and a short last lane
    /// far away (never drawn at the start).
    void StraightRoad() {
        auto g = std::make_shared<LaneGraph>();
        g->AddLane({{0, 0, 0}, {800, 0, 0}}, kRoadTraffic, 12);
        g->AddLane({{800, 0, 4}, {0, 0, 4}}, kRoadTraffic, 12);
        g->AddLane({{5000, 0, 5000}, {5040, 0, 5000}}, kRoadTraffic, 12);
        UseGraph(g);
    }
    /// The first slot on the road, after waiting for one (respawns fill the pool).
    int FirstOnRoad(MTSTrafficSpawner& s) {
        // -1 stays when the wait ends without a vehicle. The EXPECT below does not stop the test,
        // so callers assert slot >= 0 before using it as an index.
        int slot = -1;
        EXPECT_TRUE(RunUntilReal([&] {
            for (size_t i = 0; i < s.trafficCars.size(); ++i)
                if (!s.trafficCarsFarIndexes[i] && s.trafficCars[i]) slot = int(i);
            return slot >= 0;
        }));
        return slot;
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, Recycling, ::testing::Values(Mode::SingleThread, Mode::Worker),
                         [](const auto& info) { return info.param == Mode::Worker ? "Worker" : "SingleThread"; });

// The cases bracket the park distance: 300 units keeps the vehicle, 320 parks it, and 320 keeps it
// again while a second spawner has it in range.
TEST_P(Recycling, ParkedBeyondTheParkDistanceUnlessAnotherSpawnerKeepsIt) {
    struct Case {
        float distance;
        bool insideOther;
        bool parked;
    };
    const Case cases[] = {{300, false, false}, {320, false, true}, {320, true, false}};
    StraightRoad();
    MTSTrafficSpawner* other = MakeSpawner({9000, 0, 9000}, [](MTSTrafficSpawner& s) {
        s.cars.clear();
        s.disableMultiThreading = true;
    }, "Other");
    int k = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.distance << (tc.insideOther ? " inside another" : ""));
        other->node().SetPosition({9000, 0, 9000});
        // A spawner of its own for each case; the one before is switched off.
        MTSTrafficSpawner* s = Spawner({400, 0, 0}, [&](MTSTrafficSpawner& sp) {
            sp.totalAmountOfCars = sp.amount = 2;
            sp.entity().name = "Case" + std::to_string(k++);
        });
        const int slot = FirstOnRoad(*s);
        ASSERT_GE(slot, 0);
        // Amount goes to 0 and Quiet lets respawns in flight end before the position is read; a
        // later respawn could move the vehicle and spoil the distance.
        s->amount = 0;  // no respawn from here on
        Quiet(*s);
        const Vec3 p = s->trafficCarsPositions[size_t(slot)];
        s->node().SetPosition(p + Vec3{0, 0, tc.distance});
        // Only 5 units away, nearer than the inner radius of 10, and still enough to keep the
        // vehicle: that radius limits spawning, not parking.
        if (tc.insideOther) other->node().SetPosition(p + Vec3{0, 0, -5});
        Frames(10);  // several sweeps of the two slots
        EXPECT_EQ(bool(s->trafficCarsFarIndexes[size_t(slot)]), tc.parked);
        Node& n = *s->trafficCarsTransform[size_t(slot)];
        EXPECT_EQ(n.entity().activeSelf(), !tc.parked);
        if (tc.parked) {
            EXPECT_EQ(n.position(), s->unusedCarsPosition);
        }
        EXPECT_EQ(s->totalFarCars(), Census(*s).farFlags);
        EXPECT_EQ(Census(*s).error, "");
        s->entity().SetActive(false);
    }
}

TEST_P(Recycling, ASwitchedOffVehicleIsParkedWhereverItIs) {
    MakeTown();
    MTSTrafficSpawner* s = Spawner({120, 0, 120}, [](MTSTrafficSpawner& sp) { sp.totalAmountOfCars = sp.amount = 10; });
    const int slot = FirstOnRoad(*s);
    ASSERT_GE(slot, 0);
    s->amount = 0;
    Quiet(*s);
    Node& n = *s->trafficCarsTransform[size_t(slot)];
    // Inside the outer radius of 290, so the distance cannot be what parks the vehicle.
    ASSERT_LT(Distance(n.position(), s->node().position()), 290.f);
    const int farBefore = s->totalFarCars();
    n.entity().SetActive(false);
    Frames(4);
    EXPECT_TRUE(s->trafficCarsFarIndexes[size_t(slot)]);
    EXPECT_EQ(n.position(), s->unusedCarsPosition);
    // Exactly one more after several frames: a vehicle already parked must not be counted again.
    EXPECT_EQ(s->totalFarCars(), farBefore + 1);
    EXPECT_EQ(Census(*s).error, "");
}

// What a drive source does with a traffic car: empties its slot while the player has it, then
// writes it back, moves it away and switches it off; the spawner parks it and respawns it.
TEST_P(Recycling, ATakenVehicleIsLeftAloneThenParkedAndRespawnedWhenHandedBack) {
    MakeTown();
    MTSTrafficSpawner* s = Spawner({120, 0, 120}, [](MTSTrafficSpawner& sp) { sp.totalAmountOfCars = sp.amount = 6; });
    const int slot = FirstOnRoad(*s);
    ASSERT_GE(slot, 0);
    TrafficCarAI* ai = s->trafficCars[size_t(slot)];
    Entity& car = ai->entity();
    // The slot is emptied first, so that the spawner lets go of the vehicle before its route is
    // reset and its AI is switched off.
    s->TrafficCars()[size_t(slot)] = nullptr;  // the take-over
    ai->ResetRoute();
    ai->SetEnabled(false);
    ai->Disable(false, false);
    // About 2660 units from the spawner, far beyond the park distance, so it would be parked if
    // its slot were still looked at.
    car.node().SetPosition({2000, 0, 2000});  // driven far away by the player
    RunReal(0.3);
    EXPECT_FALSE(s->trafficCarsFarIndexes[size_t(slot)]) << "a taken slot is skipped";
    EXPECT_TRUE(car.activeSelf());
    EXPECT_EQ(car.node().position(), (Vec3{2000, 0, 2000}));
    const TrafficStateInfo state = TrafficState(*s);
    EXPECT_EQ(state.taken, 1);
    EXPECT_EQ(state.onRoad + state.far + state.taken, state.slots);

    ai->SetEnabled(true);
    s->TrafficCars()[size_t(slot)] = ai;  // handed back
    car.node().SetPosition({50000, 50000, 50000});
    car.SetActive(false);
    const uint64_t respawned = s->respawns();
    // Parked by the far check, then put back by a respawn (in single-thread mode possibly in
    // the same refresh step).
    // (The worker counts a respawn just after the main thread has finished it.)
    ASSERT_TRUE(RunUntilReal([&] {
        // The far flag was false while the vehicle was taken, so alone it would satisfy the wait
        // at once. The vehicle was just switched off, and being active again shows that it went
        // through the respawn.
        return !s->trafficCarsFarIndexes[size_t(slot)] && car.activeSelf() && s->respawns() > respawned;
    })) << "the vehicle comes back on the road";
    EXPECT_EQ(Census(*s).error, "");
    EXPECT_TRUE(ai->aiEnabled());
    EXPECT_LT(Distance(car.node().position(), s->node().position()), 291.f);
    EXPECT_EQ(testing::CheckOnItsWay(*ai, graph()), "");
}

TEST_P(Recycling, AmountLimitsRespawnsAndZeroStopsThem) {
    MakeTown();
    MTSTrafficSpawner* s = Spawner({120, 0, 120}, [](MTSTrafficSpawner& sp) { sp.totalAmountOfCars = sp.amount = 20; });
    ASSERT_TRUE(RunUntilReal([&] { return Census(*s).onRoad >= 12; }));
    s->amount = 0;
    Quiet(*s);  // no respawn in flight
    const int onRoad = Census(*s).onRoad;
    const uint64_t respawned = s->respawns();
    for (int wanted : {onRoad - 2, onRoad}) {  // fewer than on the road, and as many
        s->amount = wanted;
        RunReal(0.3);
        SlotCensus c = Census(*s);
        EXPECT_EQ(s->respawns(), respawned) << "enough on the road for " << wanted;
        EXPECT_EQ(c.onRoad, onRoad) << "lowering amount parks nobody";
    }

    s->amount = 0;
    int switchedOff = 0;
    // Three vehicles are taken off the road while amount is 0: the far check parks them and no
    // respawn replaces them, hence onRoad - 3 below.
    for (size_t i = 0; i < s->trafficCars.size() && switchedOff < 3; ++i)
        if (!s->trafficCarsFarIndexes[i]) {
            s->trafficCarsTransform[i]->entity().SetActive(false);
            ++switchedOff;
        }
    RunReal(0.5);
    EXPECT_EQ(s->respawns(), respawned);
    EXPECT_EQ(Census(*s).onRoad, onRoad - 3);

    s->amount = 20;
    EXPECT_TRUE(RunUntilReal([&] { return Census(*s).onRoad > onRoad; }));
    EXPECT_EQ(Census(*s).error, "");
}

TEST_P(Recycling, ARespawnStandsInTheRingOnItsLaneFacingAlongIt) {
    MakeTown();
    MTSTrafficSpawner* s = Spawner({120, 0, 120}, [](MTSTrafficSpawner& sp) {
        sp.totalAmountOfCars = 30;
        sp.amount = 2;  // nearly all start parked
    });
    Frames(1);
    s->amount = 30;
    // Vehicles on the road after the first frame come from the first placement. Remembering the
    // flags lets the loop pick out only those that go from parked to on the road, which are
    // respawns.
    std::vector<bool> wasFar(s->trafficCars.size());
    for (size_t i = 0; i < wasFar.size(); ++i) wasFar[i] = s->trafficCarsFarIndexes[i];
    int seen = 0;
    // The condition also does the checking: it looks at the slots during the wait and so sees a
    // vehicle soon after its respawn. The result is dropped because the count is tested after the
    // wait.
    RunUntilReal([&] {
        for (size_t i = 0; i < wasFar.size(); ++i) {
            const bool far = s->trafficCarsFarIndexes[i];
            if (wasFar[i] && !far) {
                ++seen;
                TrafficCarAI& ai = *s->trafficCars[i];
                Node& n = ai.node();
                EXPECT_EQ(testing::CheckOnItsWay(ai, graph()), "") << "slot " << i;
                // The candidate point (the first of its stretch; cruise 0, so still held) lies
                // in the ring, and the vehicle stands on the stretch, a few units along.
                std::vector<PointRef> way;
                ai.ReservedPointsSnapshot(way);
                const Lane& lane = graph()[size_t(way[0].lane)];
                const float d = Distance(lane.point(size_t(way[0].point)).position, s->node().position());
                EXPECT_GE(d, 10.f) << "slot " << i;
                EXPECT_LE(d, 290.f) << "slot " << i;
                // The limit grows with the vehicle: with a depth of 4 it may stand up to 0.75 * 4
                // + 1 = 4 units from the point.
                EXPECT_LT(Distance(n.position(), lane.point(size_t(way[0].point)).position), 0.75f * ai.depth + 1)
                    << "slot " << i;
                const Vec3 along = lane.point(size_t(way[0].point) + 1).position - lane.point(size_t(way[0].point)).position;
                // 0.9 allows about 25 degrees, for a vehicle on a bend where the first two points
                // do not give its direction exactly.
                EXPECT_GT(Dot(n.forward(), along.Normalized()), 0.9f) << "slot " << i;
            }
            wasFar[i] = far;
        }
        return seen >= 15;
    });
    EXPECT_GE(seen, 15);
    EXPECT_EQ(Census(*s).error, "");
}

// The instant update goes through the slots in order and switches off enabled vehicles until the
// wanted number is left, so the last ones survive. With 8 enabled and 3 wanted, k = 0 to 4 go and
// k = 5 to 7 stay, since 5 + 3 >= 8.
TEST_P(Recycling, AmountOperationsSwitchVehiclesOffInSlotOrder) {
    MakeTown();
    MTSTrafficSpawner* s = Spawner({120, 0, 120}, [](MTSTrafficSpawner& sp) { sp.totalAmountOfCars = sp.amount = 20; });
    ASSERT_TRUE(RunUntilReal([&] { return Census(*s).onRoad >= 8; }));
    s->amount = 0;
    Quiet(*s);
    std::vector<size_t> enabled;
    for (size_t i = 0; i < s->trafficCars.size(); ++i)
        if (s->trafficCars[i].load()->aiEnabled()) enabled.push_back(i);
    s->UpdateCarAmountInstantly(3);
    EXPECT_EQ(s->Amount(), 3);
    for (size_t k = 0; k < enabled.size(); ++k) {
        const bool kept = k + 3 >= enabled.size();
        EXPECT_EQ(s->trafficCars[enabled[k]].load()->aiEnabled(), kept) << "slot " << enabled[k];
        EXPECT_EQ(s->trafficCarsTransform[enabled[k]]->entity().activeSelf(), kept) << "at once";
    }
    Frames(4);
    EXPECT_EQ(Census(*s).error, "") << "the far check parked them";

    // Negative requests become 0 and requests beyond the pool of 20 become 20.
    const std::pair<int, int> clamps[] = {{-4, 0}, {1000, 20}, {7, 7}};
    for (auto [asked, stored] : clamps) {
        s->UpdateCarAmountInstantly(asked);
        EXPECT_EQ(s->amount, stored) << asked;
    }
    // A value unlike the 7 left by the loop, to show that EnableCars without an argument brings
    // back the amount that DisableAllCars found.
    s->amount = 12;
    s->DisableAllCars();
    EXPECT_EQ(s->amount, 0);
    RunUntilReal([&] { return Census(*s).onRoad == 0 && Census(*s).error.empty(); }, 2);
    EXPECT_EQ(Census(*s).onRoad, 0);
    s->EnableCars();
    EXPECT_EQ(s->amount, 12);
    s->EnableCars(5);
    EXPECT_EQ(s->amount, 5);
    EXPECT_TRUE(RunUntilReal([&] { return Census(*s).onRoad == 5; }));
}

TEST_F(TrafficWorld, RespawnsAreOnePerRefreshStepAtMost) {
    MakeTown();
    for (float refresh : {0.02f, 0.1f}) {
        MTSTrafficSpawner* s = MakeSpawner({120, 0, 120}, [&](MTSTrafficSpawner& sp) {
            sp.disableMultiThreading = true;
            sp.totalAmountOfCars = 60;
            sp.amount = 2;
            sp.refreshTime = refresh;
        }, "Refresh" + std::to_string(refresh));
        Frames(1);
        s->amount = 60;
        uint64_t last = s->respawns();
        const uint64_t first = last;
        for (int frame = 0; frame < 60; ++frame) {
            world.Step(kDt);
            ASSERT_LE(s->respawns() - last, 1u) << "refresh " << refresh;
            last = s->respawns();
        }
        const uint64_t perSecond = s->respawns() - first;
        EXPECT_GT(perSecond, 0u);
        // The 60 frames count as one second: at most 50 + 1 respawns for a refresh of 0.02 and 10
        // + 1 for 0.1, the extra one for a step due right at the start.
        EXPECT_LE(perSecond, uint64_t(1.f / refresh) + 1) << "refresh " << refresh;
        s->entity().SetActive(false);
    }
}

// All vehicles left behind at once: each far-check step parks the next carsCheckedPerFrame + 1
// slots, empty (taken) slots counted, and a step stops at the end of the slots.
TEST_F(TrafficWorld, AFarCheckStepLooksAtTheBudgetPlusOneSlots) {
    MakeTown(6, 6);
    for (int budget : {50, 10}) {
        SCOPED_TRACE(budget);
        MTSTrafficSpawner* s = MakeSpawner({150, 0, 150}, [&](MTSTrafficSpawner& sp) {
            sp.disableMultiThreading = true;
            sp.cars = {{VehicleTemplate("StillCar", {VehicleType::Car, 0.f}), 1}};
            sp.totalAmountOfCars = sp.amount = 120;
            sp.carsCheckedPerFrame = budget;
            sp.refreshTime = 0;  // a step every frame
        }, "Budget" + std::to_string(budget));
        Frames(1);
        s->amount = 0;
        // Slots 2 to 6 lie inside the first step for both budgets. If empty slots did not use up
        // the budget, that step would reach five slots further and the check of currentFarCar
        // would fail.
        for (size_t i = 2; i < 7; ++i) s->TrafficCars()[i] = nullptr;  // taken, inside the first step
        s->currentFarCar = s->time = 0;
        s->node().SetPosition({5000, 0, 5000});
        const size_t n = s->trafficCars.size(), perStep = size_t(budget) + 1;
        // The loop runs until the whole pool was covered: for 120 slots and a budget of 50 the
        // steps reach 51, 102 and 120; a budget of 10 takes 11 steps.
        for (size_t step = 1; step * perStep < n + perStep; ++step) {
            world.Step(kDt);
            const size_t reached = std::min(n, step * perStep);
            for (size_t i = 0; i < n; ++i) {
                if (!s->trafficCars[i]) continue;
                const bool shouldBeParked = i < reached;
                if (shouldBeParked) {
                    ASSERT_TRUE(s->trafficCarsFarIndexes[i]) << "step " << step << " slot " << i;
                } else {
                    // A slot not reached yet may be on the road or parked since the start; flag
                    // and active state have to agree either way.
                    ASSERT_EQ(bool(s->trafficCarsFarIndexes[i]), !s->trafficCarsTransform[i]->entity().activeSelf())
                        << "step " << step << " slot " << i << " not reached yet";
                }
            }
            // A step that reaches the end resets the index to 0 instead of going on with slot 0 in
            // the same step: with a budget of 50 it reads 51, 102, 0.
            EXPECT_EQ(size_t(s->currentFarCar), reached == n ? 0 : reached) << "step " << step;
        }
        EXPECT_EQ(Census(*s).error, "");
        EXPECT_EQ(s->totalFarCars(), Census(*s).farFlags);
        s->entity().SetActive(false);
    }
}

// Volumes are asked in the order of the array, and the first that holds the point settles the
// answer. Open spans x from -10 to 10 and Closed from 0 to 20, so at x = 5 both hold the point and
// Open, created first, allows it.
TEST_F(TrafficWorld, TheFirstVolumeHoldingAPointDecides) {
    MakeTown(2, 2);
    auto volume = [&](const char* name, Vec3 at, bool allow, int max) {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(at);
        auto* v = e->AddComponent<TrafficVolume>();
        v->size = {20, 20, 20};
        v->allowSpawning = allow;
        v->maxVehicles = max;
        return v;
    };
    volume("Open", {0, 0, 0}, true, 4);
    volume("Closed", {10, 0, 0}, false, 4);
    volume("Full", {100, 0, 0}, true, 0);
    MTSTrafficSpawner* s = MakeSpawner({30, 0, 30}, [](MTSTrafficSpawner& sp) {
        sp.disableMultiThreading = true;
        sp.amount = 0;
    });
    Frames(1);
    ASSERT_EQ(s->trafficVolumes.size(), 3u);
    struct Case {
        Vec3 point;
        bool result;
        int volume;
    };
    const Case cases[] = {
        {{-5, 0, 0}, true, 0},    // only the open one
        {{5, 0, 0}, true, 0},     // both: the first decides
        {{15, 0, 0}, false, -1},  // only the closed one
        {{100, 0, 0}, false, -1}, // full
        {{50, 0, 50}, true, -1},  // none
    };
    for (const Case& tc : cases) {
        // 99 is no valid index here, so a case that left the output unwritten would show up.
        int v = 99;
        EXPECT_EQ(s->CheckTrafficVolume(v, tc.point), tc.result) << tc.point.x;
        EXPECT_EQ(v, tc.volume) << tc.point.x;
    }
}

}  // namespace
}  // namespace cr::test
