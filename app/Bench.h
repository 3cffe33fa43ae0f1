#pragma once
// `cityrush --headless --bench S [--load N]`: the whole game's frame budget. Runs the open world
// for S seconds of game time at full load (the traffic ring full, a five-star chase, the player
// driving) and prints one line of JSON: frame time median and p99 (the game's own work on this
// thread), time from process start to the first open-world frame, peak resident memory, and
// heap allocations per frame after the first 10 s.
namespace cr {
class GameApp;
int RunBench(GameApp& app, double seconds, int load);
/// Counted by the program's operator new (0 where the program does not count).
long long HeapAllocations();
}  // namespace cr
