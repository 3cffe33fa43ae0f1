// The mode chosen on the first frame, ten minutes of play in each mode, and the worker's
// lifecycle: stopping while it waits for the main thread, things it reads being destroyed,
// switching the spawner off and on again.
#include <chrono>
#include <thread>

#include "platform/lanes/TrafficVolume.h"
#include "platform/threading/MainThread.h"
#include "tests/traffic/TrafficWorld.h"

namespace cr::test {
namespace {

enum class Mode { SingleThread, Worker };

class Worker : public TrafficWorld, public ::testing::WithParamInterface<Mode> {
protected:
    bool worker() const { return GetParam() == Mode::Worker; }
    void SetUp() override {
        if (worker() && ProcessorCount() < 2) GTEST_SKIP() << "one processor: the game runs single-threaded";
    }
    MTSTrafficSpawner* Spawner(Vec3 at, std::function<void(MTSTrafficSpawner&)> more = {}) {
        return MakeSpawner(at, [&](MTSTrafficSpawner& s) {
            s.disableMultiThreading = !worker();
            if (more) more(s);
        });
    }
    uint64_t MovingSteps(MTSTrafficSpawner& s) {
        uint64_t n = 0;
        for (auto& slot : s.trafficCars)
            if (TrafficCarAI* v = slot.load()) n += v->movingSteps();
        return n;
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, Worker, ::testing::Values(Mode::SingleThread, Mode::Worker),
                         [](const auto& info) { return info.param == Mode::Worker ? "Worker" : "SingleThread"; });

TEST_P(Worker, TheModeIsChosenOnceOnTheFirstFrame) {
    MakeTown();
    MTSTrafficSpawner* s = Spawner({120, 0, 120});
    Frames(1);
    EXPECT_EQ(s->threadsCount, worker() ? 1 : 0);
    EXPECT_EQ(s->workerRunning(), worker());
    for (auto& slot : s->trafficCars) EXPECT_EQ(slot.load()->multiThreading, worker());
    s->disableMultiThreading = worker();  // too late to change anything
    Frames(5);
    EXPECT_EQ(s->threadsCount, worker() ? 1 : 0);
    EXPECT_EQ(s->workerRunning(), worker());
    const uint64_t before = MovingSteps(*s);
    EXPECT_TRUE(RunUntilReal([&] { return MovingSteps(*s) > before + 100; }))
        << "the vehicles drive, stepped by " << (worker() ? "the worker" : "their own physics step");
}

// The player walks round the town at 8 units a second and the spawner follows him once a
// second, as the gameplay controller moves it. Every 45 s the player takes a car near him for
// 20 s and leaves it, as a drive source would. A pool of 24 keeps the test quick under the
// sanitizers; the ring is emptied and refilled several times over all the same.
TEST_P(Worker, TenMinutesOfPlayKeepEverySlotInOneConditionAndTheCountRight) {
    MakeTown(8, 8, 70.f);
    // Ten minutes of play in a few seconds: the worker keeps the frames' time, as in a
    // headless run (a free-running one makes a pass per fixed step of the wall clock).
    world.workerPace().SetStepped(true);
    MTSTrafficSpawner* s = Spawner({35, 0, 35}, [](MTSTrafficSpawner& sp) {
        sp.cars = {{VehicleTemplate("LightCar", {VehicleType::Car, 11.f, {1.8f, 1.2f, 4.f}, false}), 1}};
        sp.refreshTime = 0.005f;  // as many respawns in a fast test loop as the frames allow
        sp.totalAmountOfCars = sp.amount = 24;
    });
    const Vec3 corners[] = {{35, 0, 35}, {455, 0, 35}, {455, 0, 455}, {35, 0, 455}};
    const float kSpeed = 8.f, kFrame = 1.f / 30;
    Vec3 player = corners[0];
    int leg = 1;
    float sinceMove = 0;
    int takenSlot = -1, returning = -1;
    TrafficCarAI* taken = nullptr;
    double takenSince = 0;
    int appeared = 0, vanished = 0;
    const size_t n = 24;
    std::vector<bool> wasFar(n, true);
    std::vector<Vec3> lastSeen(n);
    const float parkDistance = std::sqrt(1.2f) * 290.f;

    world.Step(kFrame);  // the pool: placed anywhere in the town, the ring not yet looked at
    for (size_t i = 0; i < n; ++i) {
        wasFar[i] = s->trafficCarsFarIndexes[i];
        lastSeen[i] = s->trafficCarsTransform[i]->position();
    }
    const int frames = int(600 / kFrame);
    for (int f = 1; f <= frames; ++f) {
        // The player's walk and the controller's once-a-second move of the spawner.
        const Vec3 to = corners[leg];
        const Vec3 step = to - player;
        if (step.Length() <= kSpeed * kFrame) {
            player = to;
            leg = (leg + 1) % 4;
        } else {
            player += step.Normalized() * (kSpeed * kFrame);
        }
        sinceMove += kFrame;
        const Vec3 spawnerWas = s->node().position();
        if (sinceMove > 1.f) {
            sinceMove = 0;
            s->node().SetPosition({player.x, 0, player.z});
        }
        world.Step(kFrame);
        const double now = world.clock().time();

        // A drive source's take-over and hand-back.
        if (!taken && f % (45 * 30) == 0) {
            for (size_t i = 0; i < n; ++i) {
                TrafficCarAI* v = s->trafficCars[i];
                if (!v || s->trafficCarsFarIndexes[i]) continue;
                takenSlot = int(i);
                taken = v;
                takenSince = now;
                s->TrafficCars()[i] = nullptr;
                v->ResetRoute();
                v->SetEnabled(false);
                v->Disable(false, false);
                break;
            }
        } else if (taken) {
            taken->node().SetPosition(player + Vec3{3, 0, 0});
            if (now - takenSince > 20 && f % 30 == 10) {  // between two checks
                taken->SetEnabled(true);
                s->TrafficCars()[size_t(takenSlot)] = taken;
                taken->node().SetPosition({50000, 50000, 50000});
                taken->entity().SetActive(false);
                returning = takenSlot;  // not a vanishing: the far check parks it next
                taken = nullptr;
            }
        }

        // Nothing appears or vanishes inside the ring's inner radius.
        const Vec3 center = s->node().position();
        for (size_t i = 0; i < n; ++i) {
            const bool far = s->trafficCarsFarIndexes[i];
            if ((int(i) == takenSlot && taken) || (int(i) == returning && !far)) continue;
            if (int(i) == returning) {
                returning = -1;
                wasFar[i] = true;
                continue;
            }
            Node& node = *s->trafficCarsTransform[i];
            // A vehicle parked and put back in the same refresh step jumps without ever
            // showing its far flag: it vanished and appeared all the same.
            const bool jumped = !wasFar[i] && !far && Distance(node.position(), lastSeen[i]) > 3.f;
            if (!wasFar[i] && (far || jumped)) {
                ++vanished;
                const float d = std::max(Distance(lastSeen[i], center), Distance(lastSeen[i], spawnerWas));
                ASSERT_GT(d, parkDistance - 1.f) << "frame " << f << " slot " << i;
            }
            if ((wasFar[i] && !far) || jumped) {
                ++appeared;
                // The vehicle stands in the middle of its reserved stretch, a few units from
                // the point that was checked. In worker mode the point was checked against
                // where the spawner stood a moment ago; it jumps at most a second of walking.
                const float stretch = 0.75f * s->trafficCars[i].load()->depth + 0.5f;
                const float slack = stretch + (worker() ? kSpeed * 1.f : 0.f);
                const float d = Distance(node.position() - Vec3::Up() * s->respawnAltitude, center);
                ASSERT_GE(d, 10.f - slack) << "frame " << f << " slot " << i;
                ASSERT_LE(d, 290.f + slack) << "frame " << f << " slot " << i;
            }
            wasFar[i] = far;
            lastSeen[i] = node.position();
        }

        if (f % 30 == 0) {
            const SlotCensus c = Census(*s);
            ASSERT_EQ(c.error, "") << "frame " << f;
            ASSERT_EQ(c.onRoad + c.parked + c.taken, int(n));
            if (!worker()) {
                ASSERT_EQ(s->totalFarCars(), c.farFlags) << "frame " << f;
            }
            const TrafficStateInfo state = TrafficState(*s);
            ASSERT_EQ(state.onRoad + state.far + state.taken, state.slots);
        }
    }
    s->entity().SetActive(false);  // both threads quiet
    EXPECT_FALSE(s->workerRunning());
    const SlotCensus c = Census(*s);
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(s->totalFarCars(), c.farFlags);
    EXPECT_GT(appeared, 150);
    EXPECT_GT(vanished, 150);
}

// A pool of 200 with 12 on the road: the cars on the road are stepped, the parked ones are not,
// and a car put back on the road after the player walked off drives like the rest.
TEST_P(Worker, ABigPoolStepsTheCarsOnTheRoadOnly) {
    MakeTown(8, 8, 70.f);
    world.workerPace().SetStepped(true);
    MTSTrafficSpawner* s = Spawner({35, 0, 35}, [](MTSTrafficSpawner& sp) {
        sp.refreshTime = 0.005f;
        sp.totalAmountOfCars = 200;
        sp.amount = 12;
    });
    auto steps = [&] {
        std::vector<uint64_t> out;
        for (auto& slot : s->trafficCars) out.push_back(slot.load() ? slot.load()->movingSteps() : 0);
        return out;
    };
    auto check = [&](const char* when) {
        Frames(30);  // the far check parks the cars the start-up scattered; the ring refills
        const std::vector<uint64_t> before = steps();
        std::vector<bool> farBefore;
        for (auto& flag : s->trafficCarsFarIndexes) farBefore.push_back(flag);
        Frames(60);
        const std::vector<uint64_t> after = steps();
        const SlotCensus c = Census(*s);
        ASSERT_EQ(c.error, "") << when;
        int driving = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (s->trafficCarsFarIndexes[i] && farBefore[i]) {
                EXPECT_EQ(after[i], before[i]) << when << ": parked slot " << i << " was stepped";
            } else if (s->trafficCars[i].load()->aiEnabled() && after[i] > before[i]) {
                ++driving;
            }
        }
        EXPECT_GE(driving, 6) << when << ": of " << c.onRoad << " on the road";
        EXPECT_LE(c.onRoad, 14) << when;
    };
    check("at the start");
    // The player goes far off: the ring empties and fills round him with other cars.
    s->node().SetPosition({455, 0, 455});
    Frames(240);
    check("after the move");
    EXPECT_GT(s->respawns(), 12u);
}

TEST_F(TrafficWorld, AFreeRunningWorkerSleepsBetweenFixedSteps) {
    if (ProcessorCount() < 2) GTEST_SKIP() << "one processor: no worker";
    MakeTown();
    MTSTrafficSpawner* s = MakeSpawner({120, 0, 120}, [](MTSTrafficSpawner&) {});
    Frames(1);
    ASSERT_TRUE(s->workerRunning());
    const uint64_t before = s->workerPasses();
    const auto start = std::chrono::steady_clock::now();
    RunReal(0.5);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double steps = seconds / 0.02;
    const uint64_t passes = s->workerPasses() - before;
    EXPECT_GT(passes, 2u) << "it runs";
    EXPECT_LT(passes, uint64_t(steps * 2 + 10)) << "a spinning worker makes thousands of passes a second";
    s->entity().SetActive(false);
    EXPECT_FALSE(s->workerRunning());
}

TEST_F(TrafficWorld, StoppingWhileTheWorkerWaitsForTheMainThreadNeverHangs) {
    if (ProcessorCount() < 2) GTEST_SKIP() << "one processor: no worker";
    MakeTown();
    MTSTrafficSpawner* s = MakeSpawner({120, 0, 120}, [](MTSTrafficSpawner& sp) { sp.totalAmountOfCars = sp.amount = 20; });
    Frames(1);
    ASSERT_TRUE(s->workerRunning());
    // No more frames: the worker's next respawn waits for a dispatch that does not come.
    TrafficCarAI* waiting = nullptr;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!waiting && std::chrono::steady_clock::now() < end) {
        for (auto& slot : s->trafficCars)
            if (TrafficCarAI* v = slot.load(); v && v->spawning) waiting = v;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(waiting, nullptr) << "the worker never got to a respawn";
    s->entity().SetActive(false);  // joins the worker
    EXPECT_FALSE(s->workerRunning());
    EXPECT_FALSE(waiting->spawning);
    EXPECT_EQ(waiting->reservedCount(), 0u) << "its reserved points went back";
    EXPECT_FALSE(waiting->aiEnabled());
    Frames(2);  // the cancelled send is dropped without running
    EXPECT_FALSE(waiting->aiEnabled());
    const SlotCensus c = Census(*s);
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(s->totalFarCars(), c.farFlags);
}

TEST_P(Worker, DestroyingWhatTheWorkerReadsStopsItFirstThenTrafficGoesOn) {
    MakeTown();
    Entity* volumeEntity = world.CreateEntity("Volume");
    volumeEntity->node().SetPosition({60, 0, 60});
    volumeEntity->AddComponent<TrafficVolume>()->size = {80, 20, 80};
    MTSTrafficSpawner* other = MakeSpawner({200, 0, 200}, [&](MTSTrafficSpawner& sp) {
        sp.disableMultiThreading = !worker();
        sp.totalAmountOfCars = sp.amount = 5;
    }, "OtherSpawner");
    MTSTrafficSpawner* s = Spawner({120, 0, 120}, [](MTSTrafficSpawner& sp) { sp.totalAmountOfCars = sp.amount = 20; });
    RunReal(0.2);
    ASSERT_TRUE(s->otherSpawnersPresent);
    int victim = -1;
    for (size_t i = 0; i < s->trafficCars.size() && victim < 0; ++i)
        if (!s->trafficCarsFarIndexes[i]) victim = int(i);
    ASSERT_GE(victim, 0);
    world.Destroy(&s->trafficCarsTransform[size_t(victim)]->entity());
    Frames(1);
    EXPECT_EQ(s->trafficCars[size_t(victim)].load(), nullptr);
    world.Destroy(volumeEntity);
    Frames(1);
    world.Destroy(&other->entity());
    Frames(2);  // destroyed at the end of the first, started again in the second
    EXPECT_EQ(s->workerRunning(), worker());
    // Park everything and let it come back: the respawn still works over what is left.
    s->node().SetPosition({3000, 0, 3000});
    ASSERT_TRUE(RunUntilReal([&] { return Census(*s).onRoad == 0; }));
    s->node().SetPosition({120, 0, 120});
    const uint64_t before = s->respawns();
    EXPECT_TRUE(RunUntilReal([&] { return s->respawns() >= before + 5; }));
    const SlotCensus c = Census(*s);
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.taken, 1) << "the destroyed vehicle's slot stays empty";
}

TEST_F(TrafficWorld, SwitchedOnAgainInWorkerModeTheTrafficDrivesOn) {
    if (ProcessorCount() < 2) GTEST_SKIP() << "one processor: no worker";
    MakeTown();
    MTSTrafficSpawner* s = MakeSpawner({120, 0, 120}, [](MTSTrafficSpawner&) {});
    Frames(1);
    ASSERT_TRUE(s->workerRunning());
    s->entity().SetActive(false);
    EXPECT_FALSE(s->workerRunning());
    uint64_t steps = 0;
    for (auto& slot : s->trafficCars) steps += slot.load()->movingSteps();
    RunReal(0.1);
    uint64_t still = 0;
    for (auto& slot : s->trafficCars) still += slot.load()->movingSteps();
    EXPECT_EQ(still, steps) << "nobody steps the vehicles while the spawner is off";
    s->entity().SetActive(true);
    Frames(1);
    EXPECT_TRUE(s->workerRunning());
    EXPECT_TRUE(RunUntilReal([&] {
        uint64_t now = 0;
        for (auto& slot : s->trafficCars) now += slot.load()->movingSteps();
        return now > still + 100;
    }));
}

}  // namespace
}  // namespace cr::test
