// The open world's frame (the game as it starts: its city, traffic, walkers, police and HUD)
// with the player on foot at his start, and a mission running or none:
//   OpenWorldMission/mission:0   free play
//   OpenWorldMission/mission:1   the officer mission: four officers on their rounds and three
//                                armed guards, their minimap marks and screen indicators
//   OpenWorldMission/mission:2   the first stolen-car mission: the car and its two guards
//   OpenWorldMission/mission:3   the same, the player standing beside the car and both guards
//                                shooting at him (he cannot die)
// A mission is taken as a player takes it: he walks into its dealer, the cut-scene starts it,
// the briefing is skipped; then he walks back to his start, out of the squad's sight, so the
// figure is what a mission under way costs while he makes his way there. The traffic runs on
// its worker thread in real time, so the warm-up gives it real time to fill the ring, and the
// figure is the main thread's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>

#include "app/GameApp.h"
#include "combat/MEnemyAI.h"
#include "combat/MTargetEnemeyAI.h"
#include "missions/CSMission.h"
#include "missions/OKMission.h"
#include "platform/character/Health.h"
#include "platform/character/PlayerCommands.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "scenes/Scenes.h"
#include "traffic/TrafficState.h"

namespace cr {
namespace {

enum Mission { kNone, kOfficers, kStolenCar, kUnderFire };
// Where each dealer stands in the city.
const Vec3 kOfficersDealer{170, 0, -170};
const Vec3 kStolenCarDealer{30, 0, -108};
// Beside the car to steal, in its guards' sight.
const Vec3 kBesideTheCar{306, 0, -233};

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/cityrush-bench-missions-XXXXXX";
        if (mkdtemp(tmpl)) path = tmpl;
    }
    ~TempDir() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

struct QuietLog {
    QuietLog() { Debug::SetEnabled(false); }
    ~QuietLog() { Debug::SetEnabled(true); }
};

template <class M>
Entity* MissionEntity(World& w) {
    M* m = w.FindObjectOfType<M>(true);
    return m ? &m->entity() : nullptr;
}

void OpenWorldMission(benchmark::State& state) {
    const Mission which = static_cast<Mission>(state.range(0));
    const char* labels[] = {"none", "officers", "stolen car", "stolen car, guards shooting"};
    state.SetLabel(labels[which]);
    TempDir dir;
    NullBuffer nothing;
    std::ostream quiet(&nothing);
    AppOptions o;
    o.headless = true;
    o.seed = 3;
    o.dataDir = dir.path;
    QuietLog noLog;  // the game's log lines would drown the figures
    GameApp app(o, quiet);
    World& w = app.world();
    // The traffic worker keeps the frames' time, as in any headless run: every repetition
    // plays the same city, and a frame's time holds the worker's pass.
    w.workerPace().SetStepped(true);
    if (!w.LoadSceneNow(kOpenWorldScene)) {
        state.SkipWithError("the open world did not load");
        return;
    }
    const float dt = app.frameDt();
    auto run = [&](float seconds) {
        for (int f = 0; f < static_cast<int>(seconds / dt); ++f) w.Step(dt);
    };
    run(1);
    Entity* player = PlayerCommands::FindPlayer();
    if (!player) {
        state.SkipWithError("no player");
        return;
    }
    const Vec3 start = player->node().position();

    if (which != kNone) {
        const bool officers = which == kOfficers;
        Entity* mission = officers ? MissionEntity<OKMission>(w) : MissionEntity<CSMission>(w);
        if (!mission) {
            state.SkipWithError("the open world has no such mission");
            return;
        }
        PlayerCommands::Teleport(player, officers ? kOfficersDealer : kStolenCarDealer);
        for (int f = 0; f < static_cast<int>(6 / dt) && !mission->activeSelf(); ++f) w.Step(dt);
        if (!mission->activeSelf()) {
            state.SkipWithError("the dealer did not start the mission");
            return;
        }
        if (auto* m = mission->GetComponent<OKMission>()) m->SkipIntro();
        if (auto* m = mission->GetComponent<CSMission>()) m->SkipIntro();
        run(1);
        PlayerCommands::Teleport(player, start);
    }
    if (which == kUnderFire) {
        // He stands and takes it: the figure is the shooting, not the dead dialog.
        if (auto* h = player->GetComponent<Health>()) h->invincible = true;
        PlayerCommands::Teleport(player, kBesideTheCar);
    }
    // The ring fills (real time for the worker), then a few seconds of play.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        TrafficStateInfo t = TrafficState();
        if (!t.present || t.onRoad >= t.amount * 9 / 10) break;
        w.Step(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    run(3);
    int gang = 0, officers = 0;
    for (MEnemyAI* ai : w.FindObjectsOfType<MEnemyAI>()) gang += ai->enabled();
    for (MTargetEnemeyAI* ai : w.FindObjectsOfType<MTargetEnemeyAI>()) officers += ai->enabled();
    if (which == kOfficers && gang + officers < 7) state.SkipWithError("the squad is not out");
    if ((which == kStolenCar || which == kUnderFire) && gang < 2) state.SkipWithError("the guards are not out");

    for (auto _ : state) w.Step(dt);

    int attacking = 0;
    for (MEnemyAI* ai : w.FindObjectsOfType<MEnemyAI>()) attacking += ai->isAttacking;
    state.counters["gang"] = gang;
    state.counters["officers"] = officers;
    state.counters["attacking"] = attacking;
    state.counters["trafficOnRoad"] = TrafficState().onRoad;
    if ((attacking > 0) != (which == kUnderFire))
        state.SkipWithError(which == kUnderFire ? "the guards are not shooting" : "the player was seen");
}
BENCHMARK(OpenWorldMission)
    ->ArgName("mission")
    ->Arg(kNone)
    ->Arg(kOfficers)
    ->Arg(kStolenCar)
    ->Arg(kUnderFire)
    ->Iterations(1800)  // 30 s of play; the world is built once per run
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
