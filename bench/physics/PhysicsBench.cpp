// Physics step and ray casts in a city-like scene: a ground plane, 300 buildings on a street
// grid, 30 standing pedestrians (capsules) and N cars driven in circles on the streets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"

namespace cr {
namespace {

constexpr float kBlock = 50;  // street grid pitch, m
// 300 blocks, with building centres from 0 to 950 m in x and 0 to 700 m in z.
constexpr int kBlocksX = 20, kBlocksZ = 15;

struct City {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<WheelCollider*> wheels;
    std::vector<Rigidbody*> cars;
    PhysicsWorld& physics() { return world->System<PhysicsWorld>(); }

    // Builds the whole scene and runs it in, so a benchmark that constructs a City before its loop
    // times none of this.
    explicit City(int cars) {
        MainThread::Claim();
        Rng rng(7);
        World& w = *world;
        w.CreateEntity("Ground")->AddComponent<PlaneCollider>();
        // One building per block, set back from the streets.
        for (int i = 0; i < kBlocksX; ++i)
            for (int k = 0; k < kBlocksZ; ++k) {
                Entity* b = w.CreateEntity("Building");
                // Braces evaluate left to right, so the seeded draws always land on the same axes.
                // At most 30 m wide on a 50 m pitch, buildings leave streets of 20 m or more.
                Vec3 size{rng.Range(15.f, 30.f), rng.Range(8.f, 60.f), rng.Range(15.f, 30.f)};
                // Half the height lifts the box so that it stands on the ground: a 60 m building
                // is centred at 30.
                b->node().SetPosition({i * kBlock, size.y / 2, k * kBlock});
                b->AddComponent<BoxCollider>()->SetSize(size);
            }
        // Pedestrians on the corners, standing.
        for (int i = 0; i < 30; ++i) {
            Entity* p = w.CreateEntity("Pedestrian");
            // Ten to a row, three rows: i = 23 stands at x = 168, z = 118. The offset of 18 is
            // past the widest building's wall at 15, and 0.9 is half the capsule's height.
            p->node().SetPosition({(i % 10) * kBlock + 18, 0.9f, (i / 10) * kBlock + 18});
            p->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
            auto* rb = p->AddComponent<Rigidbody>();
            rb->SetMass(70);
            // Without this a capsule on its round end could tip over.
            rb->SetConstraints(FreezeRotation);
        }
        // Cars circling the crossings, two at most per crossing on opposite sides of one circle.
        const int crossings = kBlocksX * kBlocksZ;
        for (int c = 0; c < cars; ++c) {
            // Car 350 gets slot 50 and side 1, so its crossing is at x = 525, z = 125. From 600
            // cars on, slot and side repeat and cars would start inside one another.
            int slot = c % crossings, side = (c / crossings) % 2;
            float x = (slot % kBlocksX) * kBlock + kBlock / 2, z = (slot / kBlocksX) * kBlock + kBlock / 2;
            // Each car starts 6 m to one side of the crossing's centre, facing so that the centre
            // is on its right. The right-hand steering set in AddCar then keeps both on the same
            // circle, going round the same way.
            AddCar(w, {x + (side ? 6.f : -6.f), 0.25f, z}, side ? 180.f : 0.f);
        }
        for (int i = 0; i < 100; ++i) physics().Simulate(Clock::kFixedDeltaTime);  // settle, get going
    }

    void AddCar(World& w, const Vec3& at, float heading) {
        Entity* car = w.CreateEntity("Car");
        car->SetLayer(10);
        car->node().SetPosition(at);
        car->node().SetRotation(Quat::Euler(0, heading, 0));
        auto* rb = car->AddComponent<Rigidbody>();
        cars.push_back(rb);
        rb->SetMass(1200);
        rb->SetDrag(0.1f);  // stands in for air: about 6 m/s under the torque below
        // A low centre of mass helps the car stay upright in its constant turn.
        rb->SetCenterOfMass({0, -0.2f, 0});
        auto* body = car->AddComponent<BoxCollider>();
        body->SetSize({1.8f, 0.6f, 4.2f});
        body->SetCenter({0, 0.5f, 0});
        // Front left, front right, rear left, rear right. The torque and steering below are chosen
        // by index, so this order must stay.
        const Vec3 spots[4] = {{-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}, {-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            Entity* e = w.CreateEntity("Wheel", &car->node());
            e->SetLayer(10);
            e->node().SetLocalPosition(spots[i]);
            auto* wc = e->AddComponent<WheelCollider>();
            wc->radius = 0.35f;
            // Circles of 6 m radius round the crossing, clear of the buildings; the inner
            // (right) front wheel turns more (Ackermann: wheelbase 2.7, track 1.6).
            wc->motorTorque = i >= 2 ? 120.f : 0.f;
            // From the turn radius and the wheel spacing: atan(2.7 / (6 + 0.8)) is about 21.7
            // degrees for the outer wheel, atan(2.7 / (6 - 0.8)) about 27.4 for the inner. A
            // change to the spots or the radius needs new angles.
            wc->steerAngle = i == 0 ? 21.7f : i == 1 ? 27.4f : 0.f;
            wheels.push_back(wc);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    City city(int(state.range(0)));
    PhysicsWorld& pw = city.physics();
    // The library reports an average, so each step is also timed by itself to show the spread.
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pw.Simulate(Clock::kFixedDeltaTime);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // The percentiles are read by index and need sorted samples: of 200, the median is number 100
    // and the 95th percentile number 190, counting from 0.
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
    auto s = pw.stats();
    state.counters["bodies"] = s.bodies;
    state.counters["sleeping"] = s.sleepingBodies;
    state.counters["pairs"] = s.touchingPairs;
    double speed = 0;
    for (Rigidbody* rb : city.cars) speed += rb->velocity().Length();
    // Mean speed after the last step, a check that the cars were really driving. It needs at least
    // one car.
    state.counters["car_mps"] = speed / double(city.cars.size());
}
// Two seconds at least, so that the percentiles rest on many samples.
BENCHMARK(BM_PhysicsStep)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Raycasts1000(benchmark::State& state) {
    City city(50);
    Rng rng(11);
    struct R {
        Vec3 o, d;
    };
    // Drawn once before the loop, so that random numbers are not timed and every pass casts the
    // same rays.
    std::vector<R> rays(1000);
    for (auto& r : rays) {
        r.o = {rng.Range(0.f, kBlocksX * kBlock), rng.Range(1.f, 20.f), rng.Range(0.f, kBlocksZ * kBlock)};
        // The small vertical range keeps most rays near level, so they run along the streets and
        // into walls.
        r.d = Vec3{rng.Range(-1.f, 1.f), rng.Range(-0.3f, 0.1f), rng.Range(-1.f, 1.f)}.Normalized();
    }
    PhysicsWorld& pw = city.physics();
    int hits = 0;
    for (auto _ : state) {
        // Reset each pass, so the counter reports hits per 1,000 rays and not a running total.
        // Nothing steps the world between passes.
        hits = 0;
        for (auto& r : rays) {
            RaycastHit h;
            hits += pw.Raycast(r.o, r.d, &h, 100.f, Physics::kAllLayers, QueryTriggerInteraction::Ignore);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
// One iteration is 1,000 casts, so a figure in milliseconds reads as microseconds per cast.
BENCHMARK(BM_Raycasts1000)->Unit(benchmark::kMillisecond);

void BM_OverlapSphere(benchmark::State& state) {
    City city(50);
    PhysicsWorld& pw = city.physics();
    size_t found = 0;
    for (auto _ : state) {
        // Centred on the building in column 10, row 7. The four next to it, 50 m off, are in
        // reach; the diagonal ones, 70.7 m off, only if wide enough. The 50 cars start at z = 125
        // or less, far outside the sphere.
        auto v = pw.OverlapSphere({500, 1, 350}, 60, Physics::kAllLayers, QueryTriggerInteraction::Collide);
        found = v.size();
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
