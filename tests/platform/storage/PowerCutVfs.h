#pragma once
// A SQLite VFS for power-cut tests, in the manner of SQLite's own crash tests: it stands in
// front of the machine's VFS and keeps every write, truncation and file size change of a file in
// memory until that file is synced; only a sync puts them on disk. When the power is cut (at a
// chosen count of writes and syncs, or by Cut()) the process ends at once: what was not synced
// never reached the disk, exactly as after a power failure with a disk that honours its syncs.
// Reads see the unsynced writes, as the page cache would.
//
// Register it as the default VFS in a child process that is about to lose its power; the files
// it leaves are then opened by the ordinary VFS and checked.
#include <cstdint>

namespace cr::test {

/// Makes the power-cut VFS the default. The process ends (with _exit(`exitCode`)) on the
/// `cutAfter`-th write, truncation or sync (0: never by itself). `torn`: at the cut a random part
/// (drawn from `seed`) of the unsynced writes reached the disk after all, as a disk cache
/// flushing in its own time would leave them; otherwise every one of them is lost.
void InstallPowerCutVfs(uint64_t cutAfter, int exitCode, bool torn = false, uint64_t seed = 1);
/// Ends the process now, as a power cut would.
[[noreturn]] void CutPower();
/// Writes, truncations and syncs seen so far.
uint64_t PowerCutOperations();

}  // namespace cr::test
