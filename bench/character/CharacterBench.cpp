// Cost of characters walking through a block of streets: one frame of N characters each
// moving by sweeps (stick held, walls around), and one animator update.
#include <benchmark/benchmark.h>

#include "platform/animation/Animator.h"
#include "platform/character/CharacterAnimation.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/Health.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

using namespace cr;

namespace {
void BuildBlock(World& world) {
    world.CreateEntity("Ground")->AddComponent<PlaneCollider>();
    // A grid of 8 x 8 buildings, 20 m apart, so walkers keep meeting walls.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            Entity* b = world.CreateEntity("Building");
            b->node().SetPosition({i * 20.f, 5, j * 20.f});
            b->AddComponent<BoxCollider>()->SetSize({12, 10, 12});
        }
}
// Walks in circles of about 5 m around where it started, so a walker stays among the same
// buildings however long the benchmark runs, and meets their walls again and again.
struct CircleWalker : Component {
    float phase = 0;
    void Update() override {
        phase += 1.2f * Time::deltaTime();
        GetComponent<CharacterLocomotion>()->SetMoveInput({std::sin(phase), 0, std::cos(phase)});
    }
};
}  // namespace

// One frame (at 60 Hz, so 0 or 1 physics step: the mean is ~0.83 steps) of N walkers.
static void BM_WalkersFrame(benchmark::State& state) {
    World world;
    BuildBlock(world);
    int n = static_cast<int>(state.range(0));
    for (int k = 0; k < n; ++k) {
        Entity* e = world.CreateEntity("Walker");
        e->node().SetPosition({10.f + (k % 16) * 9.f, 0, 10.f + (k / 16) * 9.f});
        auto* loco = e->AddComponent<CharacterLocomotion>();
        e->AddComponent<Health>();
        loco->useInput = false;
        e->AddComponent<CircleWalker>()->phase = k * 1.3f;
    }
    for (int i = 0; i < 10; ++i) world.Step(1.f / 60);
    for (auto _ : state) world.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WalkersFrame)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

static void BM_AnimatorAdvance(benchmark::State& state) {
    World world;
    Entity* e = world.CreateEntity("Walker");
    auto* anim = e->AddComponent<Animator>(MakeCharacterAnimatorController());
    world.Step(1.f / 60);
    float t = 0;
    for (auto _ : state) {
        t += 1.f / 60;
        anim->SetFloat("Speed", 3.f + 3.f * std::sin(t), 0.1f, 1.f / 60);
        anim->Advance(1.f / 60);
    }
}
BENCHMARK(BM_AnimatorAdvance);

// The action button's start check in a city-sized scene: every drive ability of the player
// looks for the nearest vehicle of its kind among all entities (4000 props, 60 vehicles).
namespace {
struct ParkedCar : Component, IDriveSource {
    Entity* VehicleEntity() const override { return &entity(); }
    Node* VehicleNode() const override { return &entity().node(); }
    Node* DriverLocation() const override { return &entity().node(); }
    int AnimatorID() const override { return 0; }
    float EnteringDelay() const override { return 0; }
    void EnterVehicle(Entity*) override {}
    void EnteredVehicle(Entity*) override {}
    void ExitVehicle(Entity*) override {}
    void ExitedVehicle(Entity*) override {}
    void GoingForVehicle(Entity*) override {}
};
}  // namespace

static void BM_StartCheck(benchmark::State& state) {
    World world;
    for (int i = 0; i < 4000; ++i) {
        Entity* prop = world.CreateEntity("Prop");
        prop->node().SetPosition({(i % 64) * 8.f, 0, (i / 64) * 8.f});
        prop->AddComponent<Health>();
    }
    for (int i = 0; i < 60; ++i) {
        Entity* car = world.CreateEntity("Car");
        car->node().SetPosition({i * 9.f, 0, 30});
        car->AddComponent<ParkedCar>();
    }
    Entity* player = world.CreateEntity("Player");
    std::vector<DriveAbilityBase*> abilities{
        player->AddComponent<DriveAbility>(), player->AddComponent<BikeDriveAbility>(),
        player->AddComponent<TankDriveAbility>(), player->AddComponent<JetDriveAbility>(),
        player->AddComponent<HeliDriveAbility>()};
    world.Step(1.f / 60);
    for (auto _ : state)
        for (auto* a : abilities) benchmark::DoNotOptimize(a->FindNearestVehicle(30));
}
BENCHMARK(BM_StartCheck)->Unit(benchmark::kMicrosecond);
