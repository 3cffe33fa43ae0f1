// What gang members cost the main thread per frame in the shipped city (its buildings' colliders
// and its navigation mesh, loaded from the bake next to the map) with a real player character:
//   GangPatrol/N   N members on the city's patrol routes, spread over them in turn, walking on
//                  the mesh and casting their sight rays four times a second at a player who
//                  stands out of their sight. N = 0 is the city and the player alone, so the
//                  difference is what the members cost.
//   GangAttack/N   N members on a ring 14 units round the player on an open square, all of
//                  them shooting at him (he cannot die): a shot ray a second each, sight rays,
//                  reloads, the muzzle flashes and the shot sounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/MEnemyAI.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/log/Debug.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "scenes/city/City.h"
#include "scenes/gang/GangScene.h"

namespace cr {
namespace {

constexpr float kDt = 1.f / 60;
// Out of sight of every route: the south-west corner of the city, behind its blocks.
const Vec3 kHideout{-430, 0, 430};
// Open ground in the west: a plaza along the main east-west road, 40 units across the two.
const Vec3 kSquare{-340, 0, -240};

// The stored settings on a fresh folder, for as long as the world lives.
struct TempSettings {
    std::string dir;
    TempSettings() {
        char tmpl[] = "/tmp/cityrush-bench-gang-XXXXXX";
        if (mkdtemp(tmpl)) dir = tmpl;
        StoredSettings::Open(dir);
    }
    ~TempSettings() {
        StoredSettings::Close();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

struct GangCity {
    TempSettings settings;
    World world;
    City* city = nullptr;
    MGameController* gc = nullptr;
    CharacterLocomotion* loco = nullptr;

    explicit GangCity(const Vec3& playerAt) {
        Debug::SetEnabled(false);
        Random::Seed(5);
        TemplateStore::Register("Tommy", [](Entity& e) {
            e.tag = "Player";
            e.AddComponent<Health>()->invincible = true;
            e.AddComponent<CharacterLocomotion>();
        });
        TemplateStore::Register("TommyCarDriver", [](Entity& e) { e.SetActive(false); });
        MGameManager::Instance().playerName = "Tommy";
        city = BuildCity(world, std::string(CITYRUSH_DATA_DIR) + "/city.map");
        if (!city || !city->stats.navMesh) return;
        world.BeginBuild();
        gc = world.CreateEntity("GameController")->AddComponent<MGameController>();
        for (int i = 0; i < 4; ++i) {
            Entity* s = world.CreateEntity("Start" + std::to_string(i));
            s->node().SetPosition(playerAt);
            gc->playerSpawnPoint.push_back(s);
        }
        world.EndBuild();
        if (Node* p = gc->player.get()) loco = p->entity().GetComponent<CharacterLocomotion>();
    }
    ~GangCity() { Debug::SetEnabled(true); }
    bool ok() const { return city && gc && loco; }
    void Run(float seconds) {
        for (int f = 0; f < static_cast<int>(seconds / kDt); ++f) world.Step(kDt);
    }
};

void Report(benchmark::State& state, World& w) {
    GangStateInfo g = GangState(w);
    state.counters["members"] = g.members;
    state.counters["attacking"] = g.attacking;
    state.counters["chasing"] = g.chasing;
    state.SetItemsProcessed(state.iterations());
}

void GangPatrol(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GangCity field(kHideout);
    if (!field.ok()) {
        state.SkipWithError("no city, navigation mesh or player");
        return;
    }
    std::vector<Entity*> routes;
    for (auto& [name, route] : field.city->routes)
        if (Entity* r = route.get()) routes.push_back(r);
    if (n > 0 && routes.empty()) {
        state.SkipWithError("the city has no routes");
        return;
    }
    for (size_t i = 0; i < routes.size() && n > 0; ++i) {
        const int count = n / static_cast<int>(routes.size()) + (static_cast<int>(i) < n % static_cast<int>(routes.size()));
        if (count > 0) SpawnGangOnRoute(field.world, *routes[i], count);
    }
    field.Run(5);  // they head off and spread along their routes
    if (GangState(field.world).members != n) state.SkipWithError("not every member is out");
    for (auto _ : state) field.world.Step(kDt);
    Report(state, field.world);
    if (GangState(field.world).attacking != 0) state.SkipWithError("someone saw the player");
}
BENCHMARK(GangPatrol)->ArgName("members")->Arg(0)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

void GangAttack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GangCity field(kSquare);
    if (!field.ok()) {
        state.SkipWithError("no city, navigation mesh or player");
        return;
    }
    field.Run(0.5f);
    const Template* t = GangMemberTemplate(field.world);
    Node& player = *field.gc->player;
    const Vec3 chest = player.position() + Vec3::Up();
    std::vector<Vec3> placed;
    for (int i = 0; i < n; ++i) {
        // Evenly round him, each nudged along the ring to where a tree or a comrade placed
        // before does not stand between his eyes and the player, nor on his spot.
        for (int k = 0; k < 24; ++k) {
            const float step = static_cast<float>((k + 1) / 2) * ((k % 2) ? 1.f : -1.f) * 0.05f;
            const float a = 6.2831853f * (static_cast<float>(i) / static_cast<float>(n)) + step;
            const Vec3 at = kSquare + Vec3{14 * std::cos(a), 0, 14 * std::sin(a)};
            bool crowded = false;
            for (const Vec3& p : placed) crowded = crowded || (p - at).Length() < 1.5f;
            if (crowded) continue;
            const Vec3 eye = at + Vec3{0, kGangEyeHeight, 0};
            RaycastHit hit;
            if (!Physics::Raycast(eye, chest - eye, hit, 100) || &hit.node() != &player) continue;
            Vec3 facing = kSquare - at;
            field.world.Instantiate(t, at, Quat::LookRotation(facing.Normalized()));
            Physics::SyncTransforms();
            placed.push_back(at);
            break;
        }
    }
    field.Run(3);  // seen, a second of aim, shooting
    const GangStateInfo g = GangState(field.world);
    if (g.members != n || g.attacking < n) {
        const std::string why = "not every member is shooting: " + std::to_string(g.attacking) + " of " +
                                std::to_string(g.members) + " (" + std::to_string(g.chasing) + " chasing)";
        state.SkipWithError(why.c_str());
    }
    for (auto _ : state) field.world.Step(kDt);
    Report(state, field.world);
}
BENCHMARK(GangAttack)->ArgName("members")->Arg(0)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
