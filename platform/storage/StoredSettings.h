#pragma once
// The player's stored settings: a process-wide typed key/value store of ints, floats and
// strings, like a phone's preferences store. Coins, mission progress, power counts, the volume
// and the tutorial marker live here.
//
// Storage: SQLite in <dataDir>/settings.db (write-ahead log, full sync). Every Set/Delete is
// committed to disk before it returns (about 0.3 ms on an SSD), so a crash or a kill loses
// nothing written before it. Reads are served from memory. Before never being opened (unit tests
// of game code) and after Close() the store lives in memory only.
//
// Type rule: a key holds one type, the one it was last written with. Reading it as another type
// returns the caller's default, with one exception: GetFloat reads an Int key as its value
// (exact up to 2^24), because "1" typed at the console is an int and the game reads the volume as
// a float. GetInt never truncates a Float, and numbers never read as strings or the reverse.
//
// Another process on the same data directory (a second copy of the game): both may write; each
// sees the other's writes at its next read. A write waits at most busyTimeout for the other's
// lock; when it still cannot get it, or the disk refuses it, it logs one "settings: ..." line
// and the value is kept in memory for the session (reads return it), and every later write
// retries saving it. UnsavedCount() tells how many such changes wait.
//
// A damaged or unreadable settings file is moved aside with its -wal/-shm companions (as
// settings.db.damaged-<time>) with one error line, and the game starts on defaults.
//
// Thread-safe (one lock); the calls are meant for the main thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

class StoredSettings {
public:
    struct Entry {
        enum Type { Int, Float, String };
        std::string key;
        Type type = Int;
        int i = 0;
        float f = 0;
        std::string s;
    };

    /// Opens (creating the directory and file when missing) <dataDir>/settings.db and loads it,
    /// replacing whatever the store held. Returns false when the store could not be put on disk;
    /// it then works in memory for the session, starting empty (one log line says why).
    static bool Open(const std::string& dataDir);
    /// Tries once more to save unsaved changes, then closes the file. The store is then an empty
    /// in-memory store.
    static void Close();
    static bool IsOpen();
    /// The settings file in use, or "" when in memory.
    static std::string Path();
    /// $XDG_DATA_HOME/cityrush (when set to an absolute path), else ~/.local/share/cityrush.
    static std::string DefaultDataDir();

    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Every entry, sorted by key (byte order).
    static std::vector<Entry> All();

    /// Changes held in memory only because the file refused them (0 when all is on disk).
    static size_t UnsavedCount();
    /// Longest wait, in milliseconds, for another process's lock (default 1000). Applies from
    /// the next Open.
    static void SetBusyTimeout(int milliseconds);
};

}  // namespace cr
