// A damaged settings file is set aside with one log line; what can still be read of it, and the
// last known good backup, come back, and the game starts on defaults only when neither has
// anything.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "TempDir.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"

namespace cr {
namespace {
namespace fs = std::filesystem;

// A file that can't be opened yields an empty string, the same as an empty file, so a missing file
// shows up as a failed comparison and not as an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are out before the
    // function returns. Empty `bytes` still create the file or cut it to zero length.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // The seed wraps modulo 2^32 and each byte is bits 16 to 23 of it, so a seed gives the same
    // bytes on every run: seed 1 steps to 1103527590, whose first byte is 0xC6.
    for (auto& b : bytes) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

// A healthy settings file of several pages, closed (its log folded back into it).
void WriteGoodFile(const std::string& dir) {
    ASSERT_TRUE(StoredSettings::Open(dir));
    // The values alone take 20,000 bytes, which carries the file past the four 4096-byte pages
    // that the corruptPage case asserts.
    for (int n = 0; n < 200; ++n)
        StoredSettings::SetString("key" + std::to_string(n), std::string(100, char('a' + n % 26)));
    StoredSettings::Close();
}

std::vector<std::string> DamagedFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // Searching backwards from position 0 makes this a prefix test. Names ending in -wal and
        // -shm match too, so one damaged file can give three entries.
        if (name.rfind("settings.db.damaged-", 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified. Sorted, a name comes before the same name with a suffix, so
    // with one set moved aside the first entry is the database itself.
    std::sort(names.begin(), names.end());
    return names;
}

struct Damage {
    const char* what;
    std::function<void(const std::string& dir)> make;
    bool keepsKeys;  // a good file came before the damage: its backup brings every key back
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class DamagedSettingsFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedSettingsFile, IsMovedAsideWithOneLineAndWhatCanBeReadIsKept) {
    test::TempDir dir;
    const std::string db = dir / "settings.db";
    GetParam().make(dir.path());
    // Read before Open moves the file away. For the directory case this stays empty, which skips
    // the byte comparison further down.
    const std::string original = fs::is_regular_file(db) ? ReadFile(db) : "";

    LogCapture log;
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    // The count may be wrong because there are no lines at all, so the message checks before it
    // takes the first one.
    ASSERT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_TRUE(log.Contains("settings: "));
    EXPECT_TRUE(log.Contains("damaged"));
    if (GetParam().keepsKeys) {
        for (int n = 0; n < 200; ++n)
            ASSERT_EQ(StoredSettings::GetString("key" + std::to_string(n)), std::string(100, char('a' + n % 26))) << n;
    } else {
        EXPECT_FALSE(StoredSettings::HasKey("key1"));
    }
    // No damage case ever stores this key, so the caller's default must come back.
    EXPECT_EQ(StoredSettings::GetInt("coins", 1000), 1000);

    auto moved = DamagedFiles(dir.path());
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(log.Contains(moved[0])) << "the line names where the file went";
    if (!original.empty()) {
        EXPECT_TRUE(ReadFile(dir / moved[0]) == original) << "kept byte for byte";
    }

    // The fresh file is a working store.
    StoredSettings::SetInt("coins", 250);
    StoredSettings::Close();
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 250);
    // The capture has run since before the first Open, so a count still at one shows that the
    // second Open found nothing to report.
    EXPECT_EQ(log.Lines().size(), 1u);
    StoredSettings::Close();
}

// The last argument turns `what` into part of the test name, where GoogleTest takes no spaces or
// punctuation; hence labels like corruptPage.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSettingsFile,
    ::testing::Values(
        Damage{"garbage", [](const std::string& dir) { WriteFile(dir + "/settings.db", Garbage(8192, 1)); }, false},
        Damage{"directory", [](const std::string& dir) { fs::create_directory(dir + "/settings.db"); }, false},
        Damage{"corruptPage",
               [](const std::string& dir) {
                   WriteGoodFile(dir);
                   std::string bytes = ReadFile(dir + "/settings.db");
                   ASSERT_GT(bytes.size(), 4u * 4096);
                   // Overwrites bytes 8192 to 12287 and keeps the length. The start of the file,
                   // with SQLite's header, stays intact, so it still looks like a database until
                   // its pages are read.
                   bytes.replace(2 * 4096, 4096, Garbage(4096, 7));
                   WriteFile(dir + "/settings.db", bytes);
               }, true},
        Damage{"truncated",
               [](const std::string& dir) {
                   WriteGoodFile(dir);
                   fs::resize_file(dir + "/settings.db", fs::file_size(dir + "/settings.db") / 2);
               }, true},
        Damage{"foreignTable",
               [](const std::string& dir) {
                   // This is a sound SQLite database whose settings table has unexpected columns,
                   // so a check of the pages alone would pass it.
                   sqlite3* db = nullptr;
                   ASSERT_EQ(sqlite3_open((dir + "/settings.db").c_str(), &db), SQLITE_OK);
                   sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
                   sqlite3_close(db);
               }, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DamagedSettingsFileCompanions, LogAndSharedMemoryGoAsideWithTheFileAndNamesNeverClash) {
    test::TempDir dir;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        WriteFile(dir / "settings.db", Garbage(4096, 10 + round));
        // The seed differs per round, so finding these exact bytes later proves that this round's
        // log was kept, not the earlier one's.
        const std::string wal = Garbage(3000, 20 + round);
        WriteFile(dir / "settings.db-wal", wal);
        WriteFile(dir / "settings.db-shm", Garbage(32768, 30 + round));
        LogCapture log;
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
        EXPECT_EQ(log.Lines().size(), 1u);
        StoredSettings::Close();

        // Both rounds fall in the same second: the second set gets a name of its own.
        auto moved = DamagedFiles(dir.path());
        std::vector<std::string> mains;
        for (auto& m : moved)
            if (m.find("-wal") == std::string::npos && m.find("-shm") == std::string::npos)
                mains.push_back(m);
        ASSERT_EQ(mains.size(), size_t(round + 1));
        bool walKept = false;
        for (auto& m : mains) walKept |= ReadFile(dir / (m + "-wal")) == wal;
        EXPECT_TRUE(walKept);
        // Three files per round: 3, then 6. A reused name would overwrite an earlier file and
        // leave fewer.
        EXPECT_EQ(moved.size(), 3u * (round + 1));
    }
}

TEST(HealthySettingsFile, IsNotMistakenForDamage) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> make;
        bool keepsKeys;
    };
    const Case cases[] = {
        {"an empty file", [](const std::string& dir) { WriteFile(dir + "/settings.db", ""); }, false},
        {"a good file", [](const std::string& dir) { WriteGoodFile(dir); }, true},
        {"a good file beside a stray log",
         [](const std::string& dir) {
             WriteGoodFile(dir);
             // SQLite ignores a log without a valid header, so these bytes must neither change the
             // stored values nor count as damage.
             WriteFile(dir + "/settings.db-wal", Garbage(5000, 3));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        c.make(dir.path());
        LogCapture log;
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
        // The message is evaluated only on failure, when a first line is sure to exist.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        EXPECT_TRUE(DamagedFiles(dir.path()).empty());
        EXPECT_EQ(StoredSettings::GetString("key1"), c.keepsKeys ? std::string(100, 'b') : "");
        StoredSettings::Close();
    }
}

}  // namespace
}  // namespace cr
