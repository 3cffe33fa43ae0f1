// Fifty police cars chasing the player round a flat city block: what the vehicle package
// costs per physics step (AI drivers and car controllers), apart from the physics step itself.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/VehicleFactory.h"

namespace cr {
namespace {

constexpr float kStep = 0.02f;

struct CityBlock {
    World world;
    PhysicsWorld& physics = world.System<PhysicsWorld>();
    std::vector<CarController*> cars;
    std::vector<AIDriver*> drivers;
    std::vector<CarWheel*> wheels;
    Entity* player = nullptr;

    explicit CityBlock(int count) {
        Entity* ground = world.CreateEntity("Ground");
        ground->AddComponent<PlaneCollider>();
        // A 4 x 4 grid of 24-unit buildings with 16-unit streets between them.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                Entity* b = world.CreateEntity("Building");
                b->node().SetPosition({-60.f + 40.f * i, 10.f, -60.f + 40.f * j});
                b->AddComponent<BoxCollider>()->SetSize({24, 20, 24});
            }
        player = world.CreateEntity("Player");
        player->tag = "Player";
        player->node().SetPosition({0, 0, 100});
        // The cars on the streets running north-south, nose to tail.
        for (int k = 0; k < count; ++k) {
            float x = -80.f + 40.f * (k % 5);
            float z = -90.f + 9.f * static_cast<float>(k / 5);
            Entity* e = BuildVehicle(world, VehicleKind::Car, {.name = "PoliceCar", .position = {x, 0, z}});
            auto* car = e->GetComponent<CarController>();
            auto* ai = e->AddComponent<AIDriver>();
            car->externalController = true;
            car->activeControl = true;
            car->StartEngine();
            cars.push_back(car);
            drivers.push_back(ai);
            for (CarWheel* w : e->GetComponentsInChildren<CarWheel>()) wheels.push_back(w);
        }
        // Under way before measuring.
        for (int i = 0; i < 150; ++i) Step();
    }
    // The player drives round the block, so the chase never settles.
    void MovePlayer() {
        angle_ += kStep * 0.25f;
        player->node().SetPosition({100.f * std::sin(angle_), 0, 100.f * std::cos(angle_)});
    }
    void Step() {
        MovePlayer();
        world.Step(kStep);
    }

private:
    float angle_ = 0;
};

// The package's own work in one physics step: every AI driver and every controller.
void BM_VehicleWorkPerStep(benchmark::State& state) {
    CityBlock city(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (size_t i = 0; i < city.cars.size(); ++i) {
            city.drivers[i]->FixedUpdate();
            city.cars[i]->FixedUpdate();
        }
        state.PauseTiming();
        city.physics.Simulate(kStep);
        city.MovePlayer();
        state.ResumeTiming();
    }
    state.counters["cars"] = static_cast<double>(city.cars.size());
    int chasing = 0;
    for (AIDriver* d : city.drivers)
        chasing += d->state() == AIDriverState::Chasing || d->state() == AIDriverState::Avoiding;
    state.counters["chasing"] = chasing;
}
BENCHMARK(BM_VehicleWorkPerStep)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wheels' per-frame work (rolling angle, wheel model poses).
void BM_WheelPosesPerFrame(benchmark::State& state) {
    CityBlock city(50);
    for (auto _ : state)
        for (CarWheel* w : city.wheels) w->LateUpdate();
}
BENCHMARK(BM_WheelPosesPerFrame)->Unit(benchmark::kMillisecond);

// For scale: the physics step of the same scene.
void BM_PhysicsStepAlone(benchmark::State& state) {
    CityBlock city(50);
    for (auto _ : state) {
        city.physics.Simulate(kStep);
        state.PauseTiming();
        city.MovePlayer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysicsStepAlone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cr
