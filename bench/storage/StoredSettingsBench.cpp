// What the stored settings cost the frame: a durable write, a read, opening a filled file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/StoredSettings.h"

namespace {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cityrush-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// One committed, synced write (the coin balance after a purchase).
void BM_SetIntDurable(benchmark::State& state) {
    ScratchDir dir;
    cr::StoredSettings::Open(dir.path);
    int n = 0;
    for (auto _ : state) cr::StoredSettings::SetInt("coins", ++n);
    cr::StoredSettings::Close();
}
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond);

// A read from an open file: served from memory after a check for other processes' commits.
void BM_GetIntOnDisk(benchmark::State& state) {
    ScratchDir dir;
    cr::StoredSettings::Open(dir.path);
    cr::StoredSettings::SetInt("coins", 1000);
    for (auto _ : state) benchmark::DoNotOptimize(cr::StoredSettings::GetInt("coins"));
    cr::StoredSettings::Close();
}
BENCHMARK(BM_GetIntOnDisk);

// A read when the store lives in memory (unit tests of game code).
void BM_GetIntInMemory(benchmark::State& state) {
    cr::StoredSettings::Close();
    cr::StoredSettings::SetInt("coins", 1000);
    for (auto _ : state) benchmark::DoNotOptimize(cr::StoredSettings::GetInt("coins"));
    cr::StoredSettings::Close();
}
BENCHMARK(BM_GetIntInMemory);

// Opening (integrity check and loading) a file holding N keys: the game's start-up cost.
void BM_OpenFilled(benchmark::State& state) {
    ScratchDir dir;
    cr::StoredSettings::Open(dir.path);
    for (int n = 0; n < state.range(0); ++n) cr::StoredSettings::SetInt("key" + std::to_string(n), n);
    cr::StoredSettings::Close();
    for (auto _ : state) {
        cr::StoredSettings::Open(dir.path);
        cr::StoredSettings::Close();
    }
}
BENCHMARK(BM_OpenFilled)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A write while another process (a second copy of the game) holds the file's write lock: it
// must come back at once, not after the lock's holder lets go. The value waits in memory.
void BM_SetIntWhileAnotherProcessHoldsTheLock(benchmark::State& state) {
    ScratchDir dir;
    cr::StoredSettings::Open(dir.path);
    cr::StoredSettings::SetInt("coins", 1);
    sqlite3* other = nullptr;
    sqlite3_open((dir.path + "/settings.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cr::StoredSettings::SetInt("coins", ++n));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    cr::StoredSettings::Close();
}
BENCHMARK(BM_SetIntWhileAnotherProcessHoldsTheLock)->Unit(benchmark::kMicrosecond);

}  // namespace
