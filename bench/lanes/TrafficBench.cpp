// Fixed steps of traffic cars following their lanes, as the traffic worker runs them. A town of
// 16 x 16 junctions leaves room for 5,000 cars to keep driving; the counter "allocs" counts heap
// allocations per step of all cars (there should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/lanes/LaneGraph.h"
#include "platform/lanes/RoadNetwork.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"

namespace {
// Process-wide count, bumped from whichever thread calls operator new. It only grows, so a reader
// takes the difference of two loads.
std::atomic<uint64_t> gAllocations{0};
}

// Counting replacement of the global allocator (malloc and free underneath).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    // Relaxed order is enough, as the count orders no other memory.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call the sized form instead of the plain one. Both must end in free, because
// the memory came from malloc.
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace cr {
namespace {

struct Traffic {
    World world;
    std::shared_ptr<LaneGraph> graph = std::make_shared<LaneGraph>();
    // Holds just the cars that got a place on a lane, so it can be shorter than the count asked
    // for.
    std::vector<TrafficCarAI*> cars;

    explicit Traffic(int count) {
        RoadNetwork net;
        const int n = 16;
        std::vector<int> nodes;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) nodes.push_back(net.AddNode({x * 100.f, 0, z * 100.f}, 10.f));
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // Each junction links only to its +x and +z neighbours, so no road is added twice:
                // 2 x 16 x 15 = 480 roads.
                if (x + 1 < n) net.AddRoad(nodes[z * n + x], nodes[z * n + x + 1]);
                if (z + 1 < n) net.AddRoad(nodes[z * n + x], nodes[(z + 1) * n + x]);
            }
        RoadNetworkOptions o;
        o.sidewalks = false;
        net.Build(*graph, o);
        std::vector<int> lanes;
        for (size_t l = 0; l < graph->size(); ++l)
            if ((*graph)[l].junction() < 0) lanes.push_back(int(l));
        // A fixed seed, so each run draws the same lanes and starting points.
        Rng rng(9);
        // The cap on tries ends the loop when the lanes are too full: for 50 cars it gives up
        // after 1,000 draws.
        for (int tries = 0; int(cars.size()) < count && tries < count * 20; ++tries) {
            Entity* e = world.CreateEntity("car");
            auto* ai = e->AddComponent<TrafficCarAI>();
            ai->allLanes = graph.get();
            ai->multiThreading = true;
            Lane& lane = (*graph)[size_t(lanes[size_t(rng.Range(0, int(lanes.size())))])];
            ReservedPoints reserved;
            // The upper bound is exclusive, so at least 13 points follow the start. This needs
            // lanes of more than 13 points.
            const int from = rng.Range(0, int(lane.pointCount()) - 13);
            if (!lane.Reserve(*ai, from, 1.5f * 7.5f, true, reserved)) {
                // The entity had to exist before Reserve, which takes its AI, so a refused car is
                // removed again.
                world.DestroyImmediate(e);
                continue;
            }
            // Middle of the reserved stretch, where the car is placed: from 4 with 7 points gives
            // 4 + 3 = 7. It must be worked out before the points are moved into the AI.
            const int mid = from + int(reserved.Count() - 1) / 2;
            ai->TakeReservedPoints(std::move(reserved));
            e->node().SetPosition(lane.point(size_t(mid)).position);
            ai->InitializeWaypoints(lane.index(), 0, from, from);
            ai->Enable();
            cars.push_back(ai);
        }
        for (int i = 0; i < 500; ++i) Step();  // into steady traffic
    }
    void Step() {
        for (TrafficCarAI* ai : cars) ai->FixedStep();
    }
};

void BM_TrafficFixedStep(benchmark::State& state) {
    Traffic t(int(state.range(0)));
    uint64_t moving = 0;
    // Unsigned wrap-around is intended: the old totals are subtracted now and the new ones added
    // after the loop. Two cars going from 400 and 450 to 900 and 950 leave 1,000, which over 500
    // steps is 1.0 per car and step.
    for (auto* ai : t.cars) moving -= ai->movingSteps();
    // Read after the town is built and warmed up, so their allocations stay out of the figure.
    const uint64_t before = gAllocations.load();
    int64_t steps = 0;
    for (auto _ : state) {
        t.Step();
        ++steps;
    }
    const uint64_t allocs = gAllocations.load() - before;
    for (auto* ai : t.cars) moving += ai->movingSteps();
    state.counters["cars"] = double(t.cars.size());
    // The max keeps the division defined if no step ran.
    state.counters["allocs"] = double(allocs) / double(std::max<int64_t>(steps, 1));
    state.counters["moving"] = double(moving) / double(std::max<int64_t>(steps, 1)) / double(t.cars.size());
    // A rate turned upside down gives time per car step: 5,000 cars x 100 steps in 0.1 s is 200
    // ns.
    state.counters["ns/car"] = benchmark::Counter(double(t.cars.size()) * double(steps),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrafficFixedStep)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
