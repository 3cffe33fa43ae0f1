// The spawner's first frame: the pool size, which template fills which slot, scene vehicles,
// the first placement and the radii it must respect, event triggers and the squared radii.
#include <cmath>
#include <set>

#include "platform/lanes/EventTrigger.h"
#include "platform/lanes/LaneGraph.h"
#include "platform/log/Debug.h"
#include "platform/physics/Bounds.h"
#include "platform/random/Random.h"
#include "tests/traffic/TrafficWorld.h"

namespace cr::test {
namespace {

using PoolBuild = TrafficWorld;

// Runs i up to and including corners, so the last point falls on the first again and the polyline
// closes. With the default 64 corners a radius of 40 gives sides of about 3.9 units.
std::vector<Vec3> Circle(Vec3 center, float radius, int corners = 64) {
    std::vector<Vec3> out;
    for (int i = 0; i <= corners; ++i) {
        const float a = 2.f * kPi * float(i) / float(corners);
        out.push_back(center + Vec3{std::cos(a) * radius, 0, std::sin(a) * radius});
    }
    return out;
}

TEST_F(PoolBuild, DefaultsGiveFiftyVehiclesWithTheLastSlotsParked) {
    MakeTown();
    MTSTrafficSpawner* s = MakeSpawner({120, 0, 120}, [](MTSTrafficSpawner&) {});
    Frames(1);
    ASSERT_TRUE(s->_Initialized);
    ASSERT_EQ(s->trafficCars.size(), 50u);
    SlotCensus c = Census(*s);
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.taken, 0);
    EXPECT_LE(c.onRoad, 49) << "at most amount - 1 start on the road";
    EXPECT_GT(c.onRoad, 10);
    // With no slot taken, parked and on-road slots have to add up to the 50 of the pool, and the
    // spawner's own counter must agree with that recount.
    EXPECT_EQ(c.parked, 50 - c.onRoad);
    EXPECT_EQ(s->totalFarCars(), c.parked);
    EXPECT_TRUE(s->trafficCarsFarIndexes[49]) << "slot amount - 1 never starts on the road";
    for (size_t i = 0; i < s->trafficCars.size(); ++i) {
        Node* n = s->trafficCarsTransform[i].get();
        EXPECT_EQ(n->parent(), &container->node()) << i;
        EXPECT_EQ(n->entity().name, "TestCar(Clone)");
        if (!s->trafficCarsFarIndexes[i]) {
            EXPECT_EQ(testing::CheckOnItsWay(*s->trafficCars[i], graph()), "") << i;
        }
    }
}

// The pool has the larger of two sizes: the total, first raised to amount, and the number of
// templates plus the sum of their frequencies. For {4, 4, 4} with a total of 5 that is 3 + 12 =
// 15; for {-5, 1} the sum of -4 counts as 0, which leaves the 2 templates.
TEST_F(PoolBuild, PoolSizeIsTheLargerOfTheTotalAndTheFrequencyWalk) {
    struct Case {
        std::vector<int> frequencies;
        int total, amount;
        size_t expected;
    };
    const Case cases[] = {
        {{1}, 50, 50, 50},         // the defaults
        {{2, 0, 3}, 10, 10, 10},   // 3 templates + 5 = 8 < 10
        {{4, 4, 4}, 5, 5, 15},     // 3 + 12
        {{-5, 1}, 1, 1, 2},        // a negative sum counts as 0
        {{1}, 3, 8, 8},            // the total is raised to amount
    };
    MakeTown(3, 3);
    int k = 0;
    for (const Case& tc : cases) {
        MTSTrafficSpawner* s = MakeSpawner({60, 0, 60}, [&](MTSTrafficSpawner& sp) {
            sp.cars.clear();
            for (size_t i = 0; i < tc.frequencies.size(); ++i)
                sp.cars.push_back({VehicleTemplate("T" + std::to_string(i)), tc.frequencies[i]});
            sp.totalAmountOfCars = tc.total;
            sp.amount = tc.amount;
            sp.disableMultiThreading = true;
        }, "Spawner" + std::to_string(k++));
        Frames(1);
        EXPECT_EQ(s->trafficCars.size(), tc.expected) << "case " << k;
        EXPECT_EQ(Census(*s).error, "") << "case " << k;
        s->entity().SetActive(false);
    }
}

// The walk gives T0 two slots, skips T1 with its frequency of 0, gives T2 three, and one more slot
// goes to T0 before the random draws begin. The size rule of 3 + 5 = 8 stays below 10, so slots 6
// to 9 remain for the draws.
TEST_F(PoolBuild, FrequencyWalkFillsTheFirstSlotsThenDrawsAtRandom) {
    MakeTown(3, 3);
    MTSTrafficSpawner* s = MakeSpawner({60, 0, 60}, [](MTSTrafficSpawner& sp) {
        sp.cars = {{VehicleTemplate("T0"), 2}, {VehicleTemplate("T1"), 0}, {VehicleTemplate("T2"), 3}};
        sp.totalAmountOfCars = 10;
        sp.amount = 10;
    });
    Frames(1);
    ASSERT_EQ(s->trafficCars.size(), 10u);
    const char* expected[] = {"T0", "T0", "T2", "T2", "T2", "T0"};  // slot 5 ends the walk
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(s->trafficCarsTransform[i]->entity().name, std::string(expected[i]) + "(Clone)") << "slot " << i;
    const std::set<std::string> any{"T0(Clone)", "T1(Clone)", "T2(Clone)"};
    for (size_t i = 6; i < 10; ++i) EXPECT_TRUE(any.count(s->trafficCarsTransform[i]->entity().name)) << i;
}

// With carsAreTemplates off, the entries are vehicles already in the world. The pool is then one
// slot per entry: the frequency of 5 is set back to 1 and the total of 50 does not pad it, because
// one entity cannot fill two slots.
TEST_F(PoolBuild, SceneVehiclesAreUsedThemselvesOnePerEntry) {
    MakeTown(3, 3);
    const size_t entitiesBefore = world.EntityCount();
    std::vector<Entity*> own;
    for (int i = 0; i < 4; ++i) {
        Entity* e = world.Instantiate(VehicleTemplate("SceneCar"), {300.f + 10 * i, 0, -200});
        e->name = "Parked" + std::to_string(i);
        if (i == 2) e->SetActive(false);
        own.push_back(e);
    }
    MTSTrafficSpawner* s = MakeSpawner({60, 0, 60}, [&](MTSTrafficSpawner& sp) {
        sp.carsAreTemplates = false;
        sp.cars.clear();
        for (Entity* e : own) sp.cars.push_back({e, 5});
        sp.totalAmountOfCars = 50;
    });
    Frames(1);
    ASSERT_EQ(s->trafficCars.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s->trafficCarsTransform[i]->entity().name, own[i]->name);
        EXPECT_EQ(own[i]->node().parent(), &container->node());
        EXPECT_EQ(s->cars[i].frequency, 1);
    }
    EXPECT_EQ(Census(*s).error, "");
    // entitiesBefore was read before the four vehicles were made, so the allowance of 4 * 2 + 2 =
    // 10 covers them and the spawner's set-up. Filling the pool up to 50 would go far past it.
    EXPECT_EQ(world.EntityCount(), entitiesBefore + 4 * 2 + 2) << "no vehicle was created";
    // The four were renamed to Parked0 to Parked3 above, so a hit under the clone name could only
    // be a new copy.
    EXPECT_EQ(world.Find("SceneCar(Clone)"), nullptr);
}

// Lanes round the spawner: a ring 6 units out (inside the 10-unit no-spawn radius), one 40 out,
// and one 60 out that is the last lane of the array (never drawn at the start).
TEST_F(PoolBuild, NoVehicleStartsInsideTheNoSpawnRadiiNorOnTheLastLane) {
    auto g = std::make_shared<LaneGraph>();
    const Vec3 center{0, 0, 0};
    const int inner = g->AddLane(Circle(center, 6, 24), kRoadTraffic, 10);
    const int ring = g->AddLane(Circle(center, 40), kRoadTraffic, 10);
    const int last = g->AddLane(Circle(center, 60), kRoadTraffic, 10);
    // Each circle leads only into itself, so a vehicle cannot cross to another lane, and points
    // held on a lane show that a vehicle was started there.
    for (int l : {inner, ring, last}) g->Connect(l, l);
    UseGraph(g);

    // The spot lies on the middle circle itself. Its radius of 15 takes out an arc of about 22
    // degrees to each side and leaves the rest of the circle free, so vehicles can still be
    // placed.
    Entity* mission = world.CreateEntity("MissionSpot");
    mission->node().SetPosition({40, 0, 0});
    MTSTrafficSpawner* s = MakeSpawner(center, [&](MTSTrafficSpawner& sp) {
        sp.transformSpawningCheck.push_back({mission, 15});
        sp.totalAmountOfCars = sp.amount = 40;
        sp.disableMultiThreading = true;
    });
    Frames(1);
    auto held = [&](int lane) {
        int n = 0;
        for (size_t p = 0; p < graph()[size_t(lane)].pointCount(); ++p) n += graph()[size_t(lane)].point(p).isReserved();
        return n;
    };
    EXPECT_EQ(held(inner), 0);
    EXPECT_EQ(held(last), 0);
    int placed = 0;
    std::vector<PointRef> way;
    for (size_t i = 0; i < s->trafficCars.size(); ++i) {
        if (s->trafficCarsFarIndexes[i]) continue;
        ++placed;
        // The first held point serves as the start point, which works because just one frame has
        // run since the placement.
        s->trafficCars[i].load()->ReservedPointsSnapshot(way);
        ASSERT_FALSE(way.empty());
        const Vec3 start = graph()[size_t(way[0].lane)].point(size_t(way[0].point)).position;
        EXPECT_GE(Distance(start, center), 10.f);
        EXPECT_GE(Distance(start, mission->node().position()), 15.f) << "slot " << i;
    }
    EXPECT_GT(placed, 3);
}

TEST_F(PoolBuild, EventTriggerGetsTheFirstVehicleThatCanBeReservedOnItsStart) {
    MakeTown(3, 3);
    const auto& roads = town->net.roads();
    const int blockedLane = roads[0].forward[0], freeLane = roads[3].forward[0];
    // The block covers points 10 to 16 and so the triggers' start point 12, which makes a
    // reservation there fail.
    graph()[size_t(blockedLane)].SetRoadBlock(10, 16);
    auto trigger = [&](const char* name, int lane, bool wantsCar) {
        auto* t = world.CreateEntity(name)->AddComponent<EventTrigger>();
        t->startLane = lane;
        t->startPoint = 12;
        t->spawnCarOnStartingPoint = wantsCar;
        t->watchTag = "";
        return t;
    };
    EventTrigger* blocked = trigger("Blocked", blockedLane, true);
    EventTrigger* quiet = trigger("Quiet", freeLane, false);
    EventTrigger* open = trigger("Open", freeLane, true);
    MTSTrafficSpawner* s = MakeSpawner({60, 0, 60}, [](MTSTrafficSpawner& sp) { sp.disableMultiThreading = true; });
    Frames(1);
    ASSERT_TRUE(s->weHaveEventTriggers);
    EXPECT_EQ(blocked->car(), nullptr) << "its start is blocked: passed over";
    EXPECT_EQ(quiet->car(), nullptr);
    ASSERT_EQ(open->car(), s->trafficCars[1].load()) << "slot 0 tried the blocked one, slot 1 got this one";
    EXPECT_TRUE(s->trafficCarsFarIndexes[0]);
    TrafficCarAI* held = open->car();
    EXPECT_TRUE(held->reservedForEventTrigger);
    EXPECT_FALSE(held->aiEnabled()) << "the trigger runs it, not the spawner";
    EXPECT_EQ(graph()[size_t(freeLane)].point(12).reservationID.load(), held->id());
    Frames(30);
    EXPECT_FALSE(s->trafficCarsFarIndexes[1]) << "held by its trigger, never parked";
    EXPECT_EQ(Census(*s).error, "");
    open->Fire();
    Frames(30);
    EXPECT_TRUE(held->aiEnabled());
    EXPECT_GT(held->movingSteps(), 0u);
}

// The radii are maxDistance minus and plus offset, kept squared. The defaults of 10 and 290 thus
// come from 150 and 140. With 100 and 140 the inner difference is -40, and squaring makes that the
// same as a radius of 40.
TEST_F(PoolBuild, SquaredRadiiFollowMaxDistanceAndOffset) {
    MakeTown(2, 2);
    MTSTrafficSpawner* s = MakeSpawner({0, 0, 0}, [](MTSTrafficSpawner& sp) { sp.disableMultiThreading = true; });
    Frames(1);
    EXPECT_FLOAT_EQ(s->maxDistanceSQRMin, 10.f * 10.f);
    EXPECT_FLOAT_EQ(s->maxDistanceSQRMax, 290.f * 290.f);
    // Checked before Offset is called, so this shows that MaxDistance alone refreshes both
    // squares.
    s->MaxDistance(200);  // offset stays 140
    EXPECT_FLOAT_EQ(s->maxDistanceSQRMin, 60.f * 60.f);
    EXPECT_FLOAT_EQ(s->maxDistanceSQRMax, 340.f * 340.f);
    struct Case {
        float maxDistance, offset, inner, outer;
    };
    const Case cases[] = {{150, 50, 100, 200}, {100, 140, 40, 240}, {0, 0, 0, 0}};
    for (const Case& tc : cases) {
        s->MaxDistance(tc.maxDistance);
        s->Offset(tc.offset);
        EXPECT_FLOAT_EQ(s->maxDistanceSQRMin, tc.inner * tc.inner) << tc.maxDistance << "/" << tc.offset;
        EXPECT_FLOAT_EQ(s->maxDistanceSQRMax, tc.outer * tc.outer) << tc.maxDistance << "/" << tc.offset;
    }
}

// Measured where it stands, turned by 70 degrees, the body of 2 by 6 would reach about 3.2 units
// to each side along x instead of 1, so CarSize has to straighten it first and then restore
// position and rotation.
TEST_F(PoolBuild, CarSizeMeasuresTheBodyStraightAtTheOriginAndPutsItBack) {
    MakeTown(2, 2);
    MTSTrafficSpawner* s = MakeSpawner({0, 0, 0}, [](MTSTrafficSpawner& sp) { sp.cars.clear(); });
    Entity* car = world.Instantiate(VehicleTemplate("LongCar", {VehicleType::Car, 11, {2, 1.5f, 6}}),
                                    {40, 3, -7}, Quat::Euler(10, 70, 0));
    Entity* sensor = world.CreateEntity("Sensor", &car->node());
    auto* trigger = sensor->AddComponent<BoxCollider>();
    // A length of 30 would show at once as an extent of 15 if triggers were counted.
    trigger->SetSize({3, 3, 30});
    trigger->SetTrigger(true);
    const Vec3 before = car->node().position();
    const Quat turned = car->node().rotation();
    const Bounds box = s->CarSize(*car);
    EXPECT_NEAR(box.extents.z, 3.f, 1e-4f) << "the trigger does not count";
    EXPECT_NEAR(box.extents.x, 1.f, 1e-4f);
    EXPECT_NEAR(box.center.y, 0.75f, 1e-4f) << "the box starts at the origin";
    EXPECT_EQ(car->node().position(), before);
    EXPECT_EQ(car->node().rotation(), turned);
}

TEST_F(PoolBuild, ATemplateWithoutTrafficAiIsReportedAndLeftOut) {
    MakeTown(2, 2);
    const Template* plain = TemplateStore::Register("NotACar", [](Entity&) {});
    // Opened before the pool is built on the first frame, to catch the complaints. While it is
    // alive the listener in ErrorLines.cpp also lets error-level lines pass.
    LogCapture lines;
    MTSTrafficSpawner* s = MakeSpawner({0, 0, 0}, [&](MTSTrafficSpawner& sp) {
        sp.cars = {{plain, 2}, {VehicleTemplate("TestCar"), 1}, {static_cast<const Template*>(nullptr), 1}};
        sp.totalAmountOfCars = sp.amount = 8;
        sp.disableMultiThreading = true;
    });
    Frames(2);
    EXPECT_EQ(lines.Count("traffic: vehicle entry 0"), 1u);
    EXPECT_EQ(lines.Count("traffic: vehicle entry 2"), 1u);
    // The good entry still gets its vehicles, but slots that fell to a bad entry are not made up
    // for, so the pool stays below 8.
    EXPECT_GT(s->trafficCars.size(), 0u);
    EXPECT_LT(s->trafficCars.size(), 8u);
    EXPECT_EQ(Census(*s).error, "");
    EXPECT_EQ(world.Find("NotACar(Clone)"), nullptr);
}

}  // namespace
}  // namespace cr::test
