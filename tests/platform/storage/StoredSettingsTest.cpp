// The stored settings within one process: what survives a reopen, the type rules, awkward keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>

#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"
#include "TempDir.h"

namespace cr {
namespace {

using Entry = StoredSettings::Entry;

// Every test here gets its own directory and a store opened in it. The store is reached through
// static calls, so one test could see another's values unless it is closed after each. The
// directory is a member, so it is removed only after TearDown has closed the store.
class StoredSettingsTest : public ::testing::Test {
protected:
    // A failed open leaves a store that still works in memory, so the open is asserted: a fatal
    // failure here keeps the test body from running against the wrong kind of store.
    void SetUp() override { ASSERT_TRUE(StoredSettings::Open(dir.path())); }
    void TearDown() override { StoredSettings::Close(); }
    // Closing drops what is held in memory, so values read after this call must have come from the
    // file.
    void Reopen() {
        StoredSettings::Close();
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
    }
    test::TempDir dir;
};

TEST_F(StoredSettingsTest, ValuesSurviveAReopen) {
    const float inf = std::numeric_limits<float>::infinity();
    // The three helpers fill Entry in field order: key, type, int, float, string. Fields that do
    // not belong to the type stay zero or empty.
    auto I = [](std::string key, int v) { return Entry{std::move(key), Entry::Int, v, 0, ""}; };
    auto F = [](std::string key, float v) { return Entry{std::move(key), Entry::Float, 0, v, ""}; };
    auto S = [](std::string key, std::string v) {
        return Entry{std::move(key), Entry::String, 0, 0, std::move(v)};
    };
    // Covers the limits of each type and strings that are easily cut short. The "nul" value needs
    // its length of 12 (6 + 1 + 5 bytes), because building it from the literal alone would stop at
    // "before".
    const Entry cases[] = {
        I("coins", 1000),
        I("min", std::numeric_limits<int>::min()),
        I("max", std::numeric_limits<int>::max()),
        F("volume", 0.35f),
        F("negZero", -0.f),
        F("tiny", std::numeric_limits<float>::denorm_min()),
        F("huge", std::numeric_limits<float>::max()),
        F("inf", -inf),
        F("nan", std::numeric_limits<float>::quiet_NaN()),
        S("empty", ""),
        S("consent", "1~2052.2072.2135"),
        S("utf8", "Ünïcödé ✓ 街"),
        S("nul", std::string("before\0after", 12)),
        S("long", std::string(100'000, 'x')),
    };
    // The type picks the setter, so each value goes in through the call that game code would use.
    for (const auto& c : cases) {
        if (c.type == Entry::Int) StoredSettings::SetInt(c.key, c.i);
        if (c.type == Entry::Float) StoredSettings::SetFloat(c.key, c.f);
        if (c.type == Entry::String) StoredSettings::SetString(c.key, c.s);
    }
    Reopen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Asserted before the value, so a lost key is reported as lost and not as a wrong value.
        ASSERT_TRUE(StoredSettings::HasKey(c.key));
        if (c.type == Entry::Int) {
            // The default -7 is not among the stored numbers, nor "?" among the strings, so a
            // missing key cannot pass by returning its default.
            EXPECT_EQ(StoredSettings::GetInt(c.key, -7), c.i);
        } else if (c.type == Entry::String) {
            EXPECT_EQ(StoredSettings::GetString(c.key, "?"), c.s);
        } else {
            float f = StoredSettings::GetFloat(c.key, -7.f);
            // NaN is unequal even to itself, so an equality check would fail on a value that was
            // kept correctly.
            if (std::isnan(c.f)) {
                EXPECT_TRUE(std::isnan(f));
            } else {
                EXPECT_EQ(f, c.f);
                // -0.f compares equal to 0.f, so only the sign bit shows that negative zero kept
                // its sign.
                EXPECT_EQ(std::signbit(f), std::signbit(c.f));
            }
        }
    }
    // The keys are all different, so the reopened store must list exactly as many entries as there
    // are cases, with none lost or added.
    EXPECT_EQ(StoredSettings::All().size(), std::size(cases));
    EXPECT_EQ(StoredSettings::UnsavedCount(), 0u);
}

// Checks all three getters against one key after each way of writing it. An int 7 reads as 7 and
// 7.f but not as a string, while a float 3.f gives the int default 11 although it is whole.
TEST_F(StoredSettingsTest, AKeyReadsOnlyAsItsOwnTypeExceptIntAsFloat) {
    // What each getter returns for a key holding each type; the defaults are 11, 22.5 and "def".
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*write)();
        // An empty optional means that this getter must return the caller's default.
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    const Case cases[] = {
        {"int", [] { StoredSettings::SetInt("k", 7); }, 7, 7.f, std::nullopt},
        {"float", [] { StoredSettings::SetFloat("k", 2.75f); }, std::nullopt, 2.75f, std::nullopt},
        {"whole float", [] { StoredSettings::SetFloat("k", 3.f); }, std::nullopt, 3.f, std::nullopt},
        {"numeric string", [] { StoredSettings::SetString("k", "12"); }, std::nullopt, std::nullopt, "12"},
        {"int over string", [] { StoredSettings::SetString("k", "a"); StoredSettings::SetInt("k", 5); },
         5, 5.f, std::nullopt},
        {"string over float", [] { StoredSettings::SetFloat("k", 1.5f); StoredSettings::SetString("k", "b"); },
         std::nullopt, std::nullopt, "b"},
        {"deleted", [] { StoredSettings::SetInt("k", 9); StoredSettings::DeleteKey("k"); },
         std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The second pass shows that the type is saved with the value and not just remembered
        // while the store is open.
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (reopened ? ", after a reopen" : ""));
            // All cases share the key "k", so what an earlier case or pass left there must go
            // first.
            StoredSettings::DeleteAll();
            c.write();
            if (reopened) Reopen();
            EXPECT_EQ(StoredSettings::GetInt("k", 11), c.asInt.value_or(11));
            EXPECT_EQ(StoredSettings::GetFloat("k", 22.5f), c.asFloat.value_or(22.5f));
            EXPECT_EQ(StoredSettings::GetString("k", "def"), c.asString.value_or("def"));
            // A key exists exactly when some getter can read it; the deleted case has three empty
            // optionals, so HasKey must be false.
            bool present = c.asInt || c.asFloat || c.asString;
            EXPECT_EQ(StoredSettings::HasKey("k"), present);
        }
    }
    // A missing key reads as 0 or the caller's default.
    EXPECT_EQ(StoredSettings::GetInt("missing"), 0);
    EXPECT_EQ(StoredSettings::GetFloat("missing"), 0.f);
    EXPECT_EQ(StoredSettings::GetString("missing"), "");
}

TEST_F(StoredSettingsTest, KeysAreDataNeverSql) {
    // Keys with quotes, SQL fragments, pattern characters and a NUL byte. The explicit length 7
    // keeps the bytes after the NUL; without it that key would equal the plain "nul" next to it.
    const std::string keys[] = {
        "'",
        "\"",
        "a'; DROP TABLE settings; --",
        "Robert'); DELETE FROM settings; --",
        "%",
        "_",
        "*",
        "key with spaces",
        "",
        std::string("nul\0key", 7),
        std::string("nul"),  // must stay apart from the key above
        "?1",
        "x' OR '1'='1",
    };
    // Each key gets its own number, from 100 for the first to 112 for the last, so a value that
    // landed under another key shows up.
    for (size_t n = 0; n < std::size(keys); ++n) StoredSettings::SetInt(keys[n], int(n) + 100);
    Reopen();
    // Two keys taken for the same one would leave fewer than 13 entries.
    ASSERT_EQ(StoredSettings::All().size(), std::size(keys));
    for (size_t n = 0; n < std::size(keys); ++n)
        EXPECT_EQ(StoredSettings::GetInt(keys[n], -1), int(n) + 100) << "key #" << n;

    // Deleting the wildcard keys deletes those keys alone.
    StoredSettings::DeleteKey("%");
    // As LIKE patterns, % would match every key and _ every key of one character, such as the
    // single quote checked below.
    StoredSettings::DeleteKey("_");
    // Pasted into a quoted condition, this text would make it true for every row.
    StoredSettings::DeleteKey("x' OR '1'='1");
    Reopen();
    // 13 keys less the three deleted leave 10.
    EXPECT_EQ(StoredSettings::All().size(), std::size(keys) - 3);
    EXPECT_FALSE(StoredSettings::HasKey("%"));
    EXPECT_TRUE(StoredSettings::HasKey("'"));
}

TEST_F(StoredSettingsTest, AllListsEntriesSortedByKeyWithTheirTypes) {
    // Written in the order b, a, C and then the multibyte key, so a list in insertion order would
    // fail.
    StoredSettings::SetString("b", "two");
    StoredSettings::SetFloat("a", 1.5f);
    StoredSettings::SetInt("C", 3);  // upper case sorts first
    // These two bytes are one UTF-8 letter. The first, 0xC3, is above the highest ASCII byte,
    // 0x7F, so comparing unsigned bytes puts it last.
    StoredSettings::SetInt("\xc3\x9c", 4);  // a multibyte key sorts after ASCII
    Reopen();
    auto all = StoredSettings::All();
    // Asserted because the lines below index four entries.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "C");
    EXPECT_EQ(all[0].type, Entry::Int);
    EXPECT_EQ(all[0].i, 3);
    EXPECT_EQ(all[1].key, "a");
    EXPECT_EQ(all[1].type, Entry::Float);
    EXPECT_EQ(all[1].f, 1.5f);
    EXPECT_EQ(all[2].key, "b");
    EXPECT_EQ(all[2].type, Entry::String);
    EXPECT_EQ(all[2].s, "two");
    EXPECT_EQ(all[3].key, "\xc3\x9c");
}

// Deletes are checked after a reopen, since one made only in memory would bring the key back from
// the file.
TEST_F(StoredSettingsTest, DeletionsAreDurableAndDeleteAllThenWriteKeepsOnlyTheNew) {
    StoredSettings::SetInt("Tutorial", 1);
    StoredSettings::SetInt("coins", 1000);
    StoredSettings::DeleteKey("Tutorial");
    // Deleting a key that was never set must leave the other entries alone.
    StoredSettings::DeleteKey("never-set");
    Reopen();
    EXPECT_FALSE(StoredSettings::HasKey("Tutorial"));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 1000);

    StoredSettings::DeleteAll();
    StoredSettings::SetInt("myotp", 1);
    Reopen();
    // A single entry shows both that the old coins value is gone and that the write after
    // DeleteAll was saved.
    ASSERT_EQ(StoredSettings::All().size(), 1u);
    EXPECT_EQ(StoredSettings::GetInt("myotp"), 1);
}

TEST(StoredSettingsInMemory, WorksBeforeOpenAndOpenReplacesItWithTheFile) {
    // These tests do not use the fixture, so the store is put into its closed state explicitly,
    // whatever ran before.
    StoredSettings::Close();
    EXPECT_FALSE(StoredSettings::IsOpen());
    EXPECT_EQ(StoredSettings::Path(), "");
    StoredSettings::SetInt("coins", 5);
    StoredSettings::SetString("name", "Tommy");
    EXPECT_EQ(StoredSettings::GetInt("coins"), 5);
    EXPECT_EQ(StoredSettings::GetString("name"), "Tommy");
    // Writes made with no file open do not count as unsaved.
    EXPECT_EQ(StoredSettings::UnsavedCount(), 0u);

    test::TempDir dir;
    // Neither nested nor data exists in the fresh directory, so Open has to create both levels.
    ASSERT_TRUE(StoredSettings::Open(dir.path() + "/nested/data"));
    EXPECT_EQ(StoredSettings::Path(), dir.path() + "/nested/data/settings.db");
    // The value 5 set in memory is neither visible after opening nor merged into the file.
    EXPECT_FALSE(StoredSettings::HasKey("coins"));
    StoredSettings::SetInt("coins", 6);
    StoredSettings::Close();
    // Closed: an empty store in memory again, the file untouched.
    EXPECT_FALSE(StoredSettings::HasKey("coins"));
    StoredSettings::SetInt("coins", 7);
    // The 7 was written while closed and is dropped here; the 6 saved in the file returns.
    ASSERT_TRUE(StoredSettings::Open(dir.path() + "/nested/data"));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 6);
    StoredSettings::Close();
}

TEST(StoredSettingsInMemory, AnUnusableDataDirectoryLeavesTheStoreInMemory) {
    test::TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is there before Open
    // tries to use its path as a directory.
    std::ofstream(dir / "file") << "not a directory";
    // Capturing starts before Open so that its single message is counted.
    LogCapture log;
    EXPECT_FALSE(StoredSettings::Open(dir / "file"));
    EXPECT_EQ(log.Count("settings: "), 1u);
    EXPECT_FALSE(StoredSettings::IsOpen());
    StoredSettings::SetInt("coins", 3);
    EXPECT_EQ(StoredSettings::GetInt("coins"), 3);
    StoredSettings::Close();
}

// Environment variables belong to the whole process, so both are saved first and put back for
// later tests.
TEST(StoredSettingsDataDir, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;  // null = unset
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/cityrush"},
        {nullptr, "/home/player/.local/share/cityrush"},
        {"", "/home/player/.local/share/cityrush"},
        {"relative/dir", "/home/player/.local/share/cityrush"},  // relative paths are ignored
    };
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // After the copy below, this pointer serves only to tell whether the variable was set at all.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("HOME", "/home/player", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // Unset and empty are separate cases, and both must fall back to HOME.
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(StoredSettings::DefaultDataDir(), c.expected);
    }
    setenv("HOME", oldHome.c_str(), 1);
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// The web page copies the settings file out to the browser's storage whenever this count grows:
// each save that reached the file counts once, and reads count nothing.
TEST_F(StoredSettingsTest, SaveCountGrowsWithEachSaveThatReachedTheFile) {
    // Expectations are relative to this reading, so saves made earlier in the process do not
    // matter.
    const uint64_t start = StoredSettings::SaveCount();
    StoredSettings::SetInt("coins", 5);
    StoredSettings::SetString("name", "Tommy");
    EXPECT_EQ(StoredSettings::SaveCount(), start + 2);
    StoredSettings::GetInt("coins");
    StoredSettings::HasKey("name");
    EXPECT_EQ(StoredSettings::SaveCount(), start + 2);
    StoredSettings::DeleteKey("coins");
    // Deleting an existing key changes the file, so it counts as a save too.
    EXPECT_EQ(StoredSettings::SaveCount(), start + 3);
}

}  // namespace
}  // namespace cr
