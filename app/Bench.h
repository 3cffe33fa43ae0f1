#pragma once
// `cityrush --bench S [--load N]`: the whole game's frame budget. Runs the open world for S
// seconds of game time at full load (the traffic ring filled to N times its size, a five-star
// chase, the player driving) and prints one line of JSON.
//
// Headless (`--headless`, or no display): frame time median and p99 on the main thread, the CPU
// time of all the game's threads per frame (the traffic worker's pass included) and of the main
// thread alone, time from process start to the first open-world frame, peak resident memory,
// heap allocations per frame after the first 10 s and the cars really on the road.
// In a window (a display and no `--headless`): the frames capped at 60 a second as on a phone,
// and the cores the process keeps busy, the game's threads and the GL driver's apart.
#include <functional>
#include <vector>

#include <time.h>

namespace cr {
class Console;
class GameApp;
class MTSTrafficSpawner;
class World;

int RunBench(GameApp& app, double seconds, int load);
/// The same in a window; -1 when no window can be opened here.
int RunWindowBench(GameApp& app, double seconds, int load);
/// Counted by the program's operator new (0 where the program does not count).
long long HeapAllocations();

// Shared by both: the open world loaded, the pool scaled, the ring filled, the chase on.
struct BenchScene {
    MTSTrafficSpawner* traffic = nullptr;
    int target = 0;  // cars wanted on the road
    int onRoad = 0;  // cars on the road when the fill ended
    double fillSeconds = 0;
    double firstFrameMs = 0;
};
/// `frame` plays one frame. Exit code: 0, 2 without the open world, 1 (with an error line)
/// when the ring could not take 90% of the target.
int PrepareBench(GameApp& app, int load, const std::function<void()>& frame, BenchScene& out);
/// Traffic vehicles really driving in the spawner's ring: put on the road, steered, and no
/// farther than where the far check parks them. A vehicle the start-up put anywhere in the city
/// and the far check has not reached yet is not counted.
int CarsOnTheRoad(MTSTrafficSpawner& s);
/// The game is held (a full-screen ad on its timer): the ad is watched to its end and closed,
/// as a player would, so that the frames measure play.
bool CloseAnAd(World& w, Console& c);
/// CPU time of the clock, milliseconds: CLOCK_PROCESS_CPUTIME_ID counts every thread of the
/// game (the traffic worker's too), CLOCK_THREAD_CPUTIME_ID the calling thread alone.
double CpuMs(clockid_t clock);
double Percentile(std::vector<double> v, double p);
double PeakRssMb();
}  // namespace cr
