// What the two fetchers make of the values an earlier launch activated.
#include "BootFixture.h"

#include "platform/log/Debug.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/storage/StoredSettings.h"
#include "services/AdManager.h"
#include "services/RemoteConfig_Script.h"
#include "services/RemoteFetch.h"

using namespace cr;
using cr::testing::BootTest;

// Activates remote values as an earlier launch would have, launches the app, then checks the
// settings and log lines that result, mostly row by row from a table. ActivateServed comes before
// Launch so that start-up finds the values already active, and LogCapture is created before Launch
// so that it holds the start-up lines. Stored settings and the dependency status outlive a launch,
// so the second test clears the former for each row and the third restores the latter. The last
// test checks the log trimming on plain strings, without a launch.
TEST_F(BootTest, TheAdKeysAreCheckedOneByOne) {
    struct Case {
        const char* json;
        bool disableAllAds;
        const char* showTime;
        const char* link;  // "" = the built-in store link
        const char* exception;
    };
    const std::string builtIn = "market://details?id=com.cityrush.game";
    // A bad value costs only its own key: in the sixth row DisableAllAds is no boolean and stays
    // false, yet the show time 30 beside it is taken. 1e400 is well-formed but too large for a
    // double, so 90 stays, while an unquoted 120 is accepted like quoted text.
    const Case cases[] = {
        {R"({"DisableAllAds": true, "InGame_AdShowTime": "45.5"})", true, "45.5", "", nullptr},
        {R"({"InGame_AdShowTime": "soon"})", false, "90", "", nullptr},
        {R"({"InGame_AdShowTime": "-3"})", false, "90", "", nullptr},
        {R"({"InGame_AdShowTime": "1e400"})", false, "90", "", nullptr},
        {R"({"InGame_AdShowTime": 120})", false, "120", "", nullptr},
        {R"({"DisableAllAds": "maybe", "InGame_AdShowTime": "30"})", false, "30", "", "DisableAllAds"},
        {R"({"_moreGameLink": "https://cityrush.example/more"})", false, "90", "https://cityrush.example/more", nullptr},
        {R"({"_moreGameLink": "market://dev?id=cityrush"})", false, "90", "market://dev?id=cityrush", nullptr},
        {R"j({"_moreGameLink": "javascript:alert(1)"})j", false, "90", "", "_moreGameLink"},
        {R"({"_moreGameLink": "https://x.example/a b"})", false, "90", "", "_moreGameLink"},
        {R"({"_moreGameLink": "file:///etc/passwd"})", false, "90", "", "_moreGameLink"},
    };
    for (const Case& c : cases) {
        Serve(c.json);
        ActivateServed();
        LogCapture log;
        Launch();
        Run(1);
        AdManager* ads = AdManager::Instance;
        ASSERT_TRUE(ads) << c.json;
        EXPECT_EQ(ads->DisableAllAds, c.disableAllAds) << c.json;
        EXPECT_EQ(ads->InGame_AdShowTime, c.showTime) << c.json;
        EXPECT_EQ(ads->_moreGameLink, *c.link ? std::string(c.link) : builtIn) << c.json;
        // The exact count matters: a bad show time falls back to 90 without an exception line,
        // while a bad DisableAllAds or _moreGameLink logs exactly one.
        EXPECT_EQ(log.Count("exception==="), c.exception ? 1u : 0u) << c.json;
        if (c.exception) {
            EXPECT_TRUE(log.Contains(std::string("exception===") + c.exception)) << c.json;
        }
    }
}

TEST_F(BootTest, TheFirstSeenFlagIsWrittenOnlyWhileAbsent) {
    struct Case {
        const char* json;
        bool markerPresent;
        int newUserBefore;  // -1 = absent
        int newUserAfter;   // -1 = absent
        const char* line;
    };
    // The marker decides the value written, 0 with it and 1 without, and a newUser already stored
    // is kept. A setting that does not parse prevents the write, so newUser stays absent.
    const Case cases[] = {
        {R"({"modesetting": "0", "weaponsetting": "0"})", false, -1, 1, nullptr},
        {R"({"modesetting": "0", "weaponsetting": "0"})", true, -1, 0, nullptr},
        {R"({"modesetting": "0", "weaponsetting": "0"})", false, 0, 0, nullptr},
        {R"({"modesetting": "3", "weaponsetting": "2"})", true, -1, 0, "remote weaponsetting value Updated : 2"},
        {R"({"modesetting": "2", "weaponsetting": "0"})", false, -1, 1, "remote mode value Updated : 2"},
        {R"({"modesetting": "two", "weaponsetting": "0"})", false, -1, -1, "exception===modesetting"},
        {R"({"modesetting": "1", "weaponsetting": "2.5"})", false, -1, -1, "exception===weaponsetting"},
        {R"({"weaponsetting": "1"})", false, -1, 1, "remote weaponsetting value Updated : 1"},
        {R"({"modesetting": "", "weaponsetting": "x"})", false, -1, -1, "exception===weaponsetting"},
    };
    for (const Case& c : cases) {
        // Without this, the newUser written by one row's launch would still be there for the next
        // row, which may expect to start without it.
        StoredSettings::DeleteAll();
        if (c.markerPresent) StoredSettings::SetInt("FirstTimeSettingLoad", 1);
        if (c.newUserBefore >= 0) StoredSettings::SetInt("newUser", c.newUserBefore);
        Serve(c.json);
        ActivateServed();
        LogCapture log;
        Launch();
        Run(1);
        EXPECT_EQ(StoredSettings::GetInt("newUser", -1), c.newUserAfter) << c.json << " marker " << c.markerPresent;
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.json;
        }
        EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
    }
}

TEST_F(BootTest, WithoutTheServiceNothingIsFetchedAndTheDefaultsStay) {
    Serve(R"({"DisableAllAds": true, "modesetting": "0", "weaponsetting": "0"})");
    ActivateServed();
    RemoteConfig::SetDependencyStatus(DependencyStatus::Missing);
    LogCapture log;
    Launch();
    Run(6);
    // Restored before the checks because the status is set on the class, not on a fixture object,
    // and would carry over into later tests.
    RemoteConfig::SetDependencyStatus(DependencyStatus::Available);
    EXPECT_FALSE(log.Contains("Fetching data..."));
    EXPECT_EQ(log.Count("dependencies: Missing"), 2u);
    EXPECT_FALSE(AdManager::Instance->DisableAllAds);
    // With the service available, the same two zero settings store newUser as 1, as the first row
    // of the previous test shows.
    EXPECT_FALSE(StoredSettings::HasKey("newUser"));
    EXPECT_EQ(RemoteConfig_Script::Instance->dependencyStatus, DependencyStatus::Missing);
}

TEST(FetcherLogTest, KeepsWholeLinesWithinItsSize) {
    std::string log;
    AppendToLog(log, "first", 16);
    AppendToLog(log, "second", 16);
    EXPECT_EQ(log, "first\nsecond\n");
    // The first two lines take 6 + 7 = 13 characters with their newlines. Six more would make 19,
    // over the limit of 16, so the oldest line goes and 13 remain.
    AppendToLog(log, "third", 16);
    EXPECT_EQ(log, "second\nthird\n");
    AppendToLog(log, std::string(40, 'x'), 16);
    EXPECT_EQ(log, "") << "a line longer than the log leaves it empty rather than cut";
}
