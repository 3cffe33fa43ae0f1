/*
 * Puts a SQLite VFS in front of the default one and keeps unsynced changes in memory, so that
 * ending the process loses them as a power cut would. Open wraps each real file in a File; Write
 * and Truncate queue operations under the file's name, Read and FileSize replay that queue over
 * the real file, and Sync passes it on. Those three changing calls are counted by Tick, which
 * calls CutPower once the chosen count is reached. InstallPowerCutVfs has to run before a database
 * is opened, as the callbacks depend on the state it fills in.
 */
#include "PowerCutVfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cr::test {
namespace {

// What a file holds beyond the disk: its writes and size changes since its last sync, in order.
struct Pending {
    // Either a write of bytes at offset or a truncation, which leaves bytes empty.
    struct Op {
        bool truncate;
        sqlite3_int64 offset;  // the new size for a truncation
        std::string bytes;
    };
    std::vector<Op> ops;
};

// Shared by the whole process: the VFS callbacks ignore the sqlite3_vfs they are given and use
// this state instead.
struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    // A cutAfter of 0 means no cut: operations are only counted.
    uint64_t operations = 0, cutAfter = 0;
    int exitCode = 0;
    // Torn: at the cut, a random part of the unsynced writes did reach the disk, in order but
    // with gaps, as a disk's cache flushes them; the rest are gone.
    bool torn = false;
    // Advanced for each pending operation in a torn cut, so the same seed and the same operations
    // lose the same writes.
    uint64_t seed = 1;
    // By file name: unsynced writes outlive a close, as they do in the page cache.
    std::map<std::string, Pending> pending;
};
State gState;

struct File {
    sqlite3_file base;  // must come first: SQLite sees this
    sqlite3_file* real;
    Pending* pending;   // null for files without a name (temporary files): written through
};

// Runs before the operation it counts is queued or synced. With cutAfter 3 the first two
// operations happen and the third never does.
void Tick() {
    if (gState.cutAfter && ++gState.operations >= gState.cutAfter) CutPower();
    if (!gState.cutAfter) ++gState.operations;
}

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
Pending* PendingOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->pending; }

int RealSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}

// Applies the pending operations to the disk's size in order. From 100 bytes, a write of 50 at 80
// gives 130, and a truncation to 40 after it gives 40. The file must have a pending list; FileSize
// checks that first.
sqlite3_int64 LogicalSize(sqlite3_file* f, sqlite3_int64 size) {
    for (const auto& op : PendingOf(f)->ops)
        size = op.truncate ? op.offset : std::max<sqlite3_int64>(size, op.offset + sqlite3_int64(op.bytes.size()));
    return size;
}

int Close(sqlite3_file* f) {
    int rc = Real(f)->pMethods->xClose(Real(f));
    // Frees the block that Open allocated for the real file; the File around it belongs to SQLite.
    sqlite3_free(Real(f));
    return rc;
}

int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    Pending* p = PendingOf(f);
    if (!p || p->ops.empty()) return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
    auto* bytes = static_cast<unsigned char*>(out);
    int rc = Real(f)->pMethods->xRead(Real(f), out, amount, offset);
    // A short read is not final here, since unsynced writes may reach beyond the end of the file
    // on disk. The result is decided again from the logical size at the end.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    sqlite3_int64 size;
    if ((rc = RealSize(f, &size)) != SQLITE_OK) return rc;
    // Replay the unsynced changes over what the disk gave.
    for (const auto& op : p->ops) {
        if (op.truncate) {
            // Zeroes what the truncation cut off, so that a later write further out leaves a gap
            // of zeros and not the old bytes. Reading 100 bytes at 0 after a truncation to 40
            // clears bytes 40 to 99.
            if (op.offset < offset + amount) {
                sqlite3_int64 from = std::max(op.offset, offset);
                std::memset(bytes + (from - offset), 0, size_t(offset + amount - from));
            }
            size = op.offset;
            continue;
        }
        sqlite3_int64 from = std::max(op.offset, offset);
        // Copies only the overlap of the write and the read. For a read of 100 bytes at 200 and a
        // write of 50 at 180, from is 200 and to is 230, so 30 bytes are taken from position 20 of
        // the write.
        sqlite3_int64 to = std::min(op.offset + sqlite3_int64(op.bytes.size()), offset + amount);
        if (from < to) std::memcpy(bytes + (from - offset), op.bytes.data() + (from - op.offset), size_t(to - from));
        size = std::max<sqlite3_int64>(size, op.offset + sqlite3_int64(op.bytes.size()));
    }
    // SQLite requires the part of the buffer beyond the end of the file to be zeroed when a read
    // comes up short.
    if (offset + amount > size) {
        sqlite3_int64 from = std::max(size, offset);
        std::memset(bytes + (from - offset), 0, size_t(offset + amount - from));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    Tick();
    Pending* p = PendingOf(f);
    if (!p) return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    // The bytes are copied because SQLite's buffer is only good for the length of this call.
    p->ops.push_back({false, offset, std::string(static_cast<const char*>(data), size_t(amount))});
    return SQLITE_OK;
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Tick();
    Pending* p = PendingOf(f);
    if (!p) return Real(f)->pMethods->xTruncate(Real(f), size);
    p->ops.push_back({true, size, {}});
    return SQLITE_OK;
}

int Sync(sqlite3_file* f, int flags) {
    Tick();
    Pending* p = PendingOf(f);
    if (!p) return SQLITE_OK;
    // The disk takes every change at once. No real fsync: the test decides what is durable.
    (void)flags;
    // Order matters, as later operations may overwrite or cut earlier ones. The list is cleared
    // only after all have succeeded, so after an error the next sync replays it from the start.
    for (const auto& op : p->ops) {
        int rc = op.truncate ? Real(f)->pMethods->xTruncate(Real(f), op.offset)
                             : Real(f)->pMethods->xWrite(Real(f), op.bytes.data(), int(op.bytes.size()), op.offset);
        if (rc != SQLITE_OK) return rc;
    }
    p->ops.clear();
    return SQLITE_OK;
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    int rc = RealSize(f, size);
    if (rc == SQLITE_OK && PendingOf(f)) *size = LogicalSize(f, *size);
    return rc;
}

int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
    // Size hints and the like would reach the disk behind our back.
    if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE || op == SQLITE_FCNTL_MMAP_SIZE)
        return SQLITE_NOTFOUND;
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
    // Claim nothing: no atomic writes, no safe append, no power-safe overwrite.
    (void)f;
    return 0;
}
// Shared memory is not on the disk's path: it goes as it is (a new opener rebuilds it).
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
// No memory-mapped reads: they would see the disk without the unsynced writes.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 tells SQLite that the shared-memory and Fetch entries are present. The entries are
// positional and must keep the order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl,
    SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    auto* f = reinterpret_cast<File*>(out);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
    // file is open.
    f->base.pMethods = nullptr;
    f->real = static_cast<sqlite3_file*>(sqlite3_malloc(gState.real->szOsFile));
    if (!f->real) return SQLITE_NOMEM;
    std::memset(f->real, 0, size_t(gState.real->szOsFile));
    int rc = gState.real->xOpen(gState.real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(f->real);
        return rc;
    }
    // A reopened name finds its earlier unsynced writes again. std::map does not move its
    // elements, so the pointer stays valid as other files are added.
    f->pending = name ? &gState.pending[name] : nullptr;
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    // Drops the unsynced writes, or a new file of the same name would show them. The entry itself
    // stays, because an open File may still point to it.
    if (auto it = gState.pending.find(name); it != gState.pending.end()) it->second.ops.clear();
    return gState.real->xDelete(gState.real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gState.real->xAccess(gState.real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gState.real->xFullPathname(gState.real, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return gState.real->xDlOpen(gState.real, name); }
void DlError(sqlite3_vfs*, int n, char* out) { gState.real->xDlError(gState.real, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gState.real->xDlSym(gState.real, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { gState.real->xDlClose(gState.real, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gState.real->xRandomness(gState.real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gState.real->xSleep(gState.real, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return gState.real->xCurrentTime(gState.real, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return gState.real->xGetLastError ? gState.real->xGetLastError(gState.real, n, out) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gState.real->xCurrentTimeInt64(gState.real, out); }

}  // namespace

// Call it once per process: it takes the current default VFS as the real one, and afterwards the
// default is this one.
void InstallPowerCutVfs(uint64_t cutAfter, int exitCode, bool torn, uint64_t seed) {
    gState.real = sqlite3_vfs_find(nullptr);
    gState.torn = torn;
    gState.seed = seed;
    gState.cutAfter = cutAfter;
    gState.exitCode = exitCode;
    gState.operations = 0;
    sqlite3_vfs& v = gState.vfs;
    v.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens, and Open uses that block as a File.
    v.szOsFile = int(sizeof(File));
    v.mxPathname = gState.real->mxPathname;
    v.zName = "powercut";
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes it the default, so connections that name no VFS go through it.
    sqlite3_vfs_register(&v, 1);
}

// Does not return. _exit runs no destructors or exit handlers, so SQLite gets no chance to sync or
// tidy up on the way out.
void CutPower() {
    if (gState.torn) {
        for (auto& [name, p] : gState.pending) {
            if (p.ops.empty()) continue;
            // Opens each file anew by name, since a file with pending writes may already be
            // closed.
            sqlite3_file* f = static_cast<sqlite3_file*>(sqlite3_malloc(gState.real->szOsFile));
            std::memset(f, 0, size_t(gState.real->szOsFile));
            int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_DB;
            if (gState.real->xOpen(gState.real, name.c_str(), f, flags, &flags) == SQLITE_OK) {
                for (const auto& op : p.ops) {
                    gState.seed = gState.seed * 6364136223846793005ull + 1442695040888963407ull;
                    // One bit of the new seed decides: set, the operation is lost; clear, it
                    // reaches the disk.
                    if ((gState.seed >> 33) & 1) continue;
                    if (op.truncate) f->pMethods->xTruncate(f, op.offset);
                    else f->pMethods->xWrite(f, op.bytes.data(), int(op.bytes.size()), op.offset);
                }
                f->pMethods->xClose(f);
            }
            sqlite3_free(f);
        }
    }
    _exit(gState.exitCode);
}

// A run with cutAfter 0 gives the total, from which later runs can choose where to cut.
uint64_t PowerCutOperations() { return gState.operations; }

}  // namespace cr::test
