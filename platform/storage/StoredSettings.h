#pragma once
// The player's stored settings: a process-wide typed key/value store of ints, floats and
// strings, like a phone's preferences store. Coins, mission progress, power counts, the volume
// and the tutorial marker live here.
//
// Storage: SQLite in <dataDir>/settings.db (write-ahead log, full sync), each row with a checksum
// of its value. A Set/Delete that returns true is on disk (about 0.3 ms on an SSD), so a crash
// or a kill loses nothing written before it. Reads are served from memory. Before never being
// opened (unit tests of game code) and after Close() the store lives in memory only.
//
// Type rule: a key holds one type, the one it was last written with. Reading it as another type
// returns the caller's default, with one exception: GetFloat reads an Int key as its value
// (exact up to 2^24), because "1" typed at the console is an int and the game reads the volume as
// a float. GetInt never truncates a Float, and numbers never read as strings or the reverse.
//
// A write that cannot be saved (the disk full or read-only, another process holding the lock)
// returns false: the value is kept in memory (reads return it) and stays pending; Pump() and
// every later write try again, and LastError()/Notice() say why. A write never waits for
// another process's lock: the frame goes on and the save is retried on a later frame.
//
// A file that cannot be written at launch (a read-only folder or file, a full disk) is read as it
// is and the store runs read-only, saying so once in the log and in Notice(); Pump() writes it
// again once it can, saving what waited. A file that may not be read at all (permissions) is
// left exactly where it is and the game runs on defaults until it can be read; it is never
// mistaken for damage.
//
// Damage: a row whose value no longer matches its checksum is taken from the backup (or
// dropped); a file SQLite cannot read (or not a database at all) is moved aside with its
// -wal/-shm companions (as settings.db.damaged-<time>) after every row that can still be read is
// salvaged from it, the backup filling in the rest, with one error line. The backup
// (settings.db.backup) is the last known good copy: written after a clean load and a clean close.
//
// Another process on the same data directory (a second copy of the game): both may write; each
// sees the other's writes at its next read.
//
// Thread-safe (one lock); the calls are meant for the main thread.
#include <cstddef>
#include <cstdint>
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
    enum class Mode {
        Memory,     // never opened, closed, or the file may not be read: nothing reaches a disk
        ReadOnly,   // the file is read but cannot be written now: changes wait in memory
        ReadWrite,  // every write goes to disk
    };

    /// Opens (creating the directory and file when missing) <dataDir>/settings.db and loads it,
    /// replacing whatever the store held. True when the file is open for writing; otherwise the
    /// store runs read-only or in memory (one log line says why) and Pump() keeps trying.
    static bool Open(const std::string& dataDir);
    /// Saves what waits (waiting up to the busy timeout for another process), refreshes the
    /// backup, then closes the file. The store is then an empty in-memory store. False when
    /// changes could not be saved and are lost.
    static bool Close();
    /// True while a file is open, for writing or for reading only.
    static bool IsOpen();
    static Mode CurrentMode();
    /// The settings file in use, or "" when in memory.
    static std::string Path();
    /// $XDG_DATA_HOME/cityrush (when set to an absolute path), else ~/.local/share/cityrush.
    static std::string DefaultDataDir();

    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string_view def = "");
    /// True when the value is on disk (or the store is in memory by design: never opened);
    /// false when it waits in memory to be saved (see LastError()).
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    /// Every entry, sorted by key (byte order).
    static std::vector<Entry> All();

    /// Called once a frame: at most once a second, tries again to save what waits and to
    /// reopen for writing a file that was read-only. Costs nothing while all is saved.
    static void Pump();
    /// Saves that reached the settings file since the start: a store that mirrors the file
    /// elsewhere (the browser's) copies it out when this grows.
    static uint64_t SaveCount();
    /// Changes held in memory only because the file refused them (0 when all is on disk).
    static size_t UnsavedCount();
    /// Why the last change could not be saved ("" once everything is saved).
    static std::string LastError();
    /// One line for the player while progress is not being saved ("" when all is well).
    static std::string Notice();
    /// Longest wait, in milliseconds, for another process's lock when opening and closing
    /// (default 1000). Writes during play never wait. Applies from the next Open.
    static void SetBusyTimeout(int milliseconds);
};

}  // namespace cr
