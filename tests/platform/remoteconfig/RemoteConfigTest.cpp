// The remote-config service: reading values, the fetch/activate stages across launches, and
// what a damaged file, no network or too many fetches do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/app/Application.h"
#include "platform/log/Debug.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/scene/World.h"
#include "support/ErrorLines.h"

using namespace cr;
namespace fs = std::filesystem;

// Checks first how a config text is read as a boolean, a number or a whole number, then drives the
// RemoteConfig service through fetches, activations and new launches. Fetching only brings values
// in; activation makes them readable and keeps them in the storage directory for later launches.
// Answers arrive through callbacks while the world steps, so tests run frames before they read a
// result. Source, storage directory, network state and dependency status are static and outlive a
// world, so the fixture sets them up before each launch and clears up after the test.
TEST(ConfigValueTest, ReadsOnlyWhatTheTextReallySays) {
    struct Case {
        const char* text;
        std::optional<bool> boolean;
        std::optional<double> number;
        std::optional<int> whole;
    };
    // An empty optional means the text does not fit that type as a whole. So 45.5 gives no int
    // instead of 45, 1e400 is beyond a double's range of about 1.8e308, and 99999999999 fits a
    // double but not a 32-bit int.
    const Case cases[] = {
        {"", false, std::nullopt, std::nullopt},
        {"true", true, std::nullopt, std::nullopt},
        {" FALSE ", false, std::nullopt, std::nullopt},
        {"1", true, 1.0, 1},
        {"0", false, 0.0, 0},
        {"maybe", std::nullopt, std::nullopt, std::nullopt},
        {"90", std::nullopt, 90.0, 90},
        {" 45.5", std::nullopt, 45.5, std::nullopt},
        {"-3", std::nullopt, -3.0, -3},
        {"+7", std::nullopt, 7.0, 7},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999", std::nullopt, 99999999999.0, std::nullopt},
    };
    for (const Case& c : cases) {
        ConfigValue v{c.text, ValueSource::Remote};
        EXPECT_EQ(v.BooleanValue(), c.boolean) << '"' << c.text << '"';
        EXPECT_EQ(v.DoubleValue(), c.number) << '"' << c.text << '"';
        EXPECT_EQ(v.IntValue(), c.whole) << '"' << c.text << '"';
    }
}

namespace {
class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() {
        // mkdtemp writes the unique name into this array, so it has to be writable and not a
        // string literal pointer.
        char pattern[] = "/tmp/cr_remoteconfig_XXXXXX";
        dir = mkdtemp(pattern);
        RemoteConfig::SetStorageDir(dir + "/store");
        RemoteConfig::SetSource(dir + "/remote.json");
        RemoteConfig::SetDependencyStatus(DependencyStatus::Available);
        Application::SetNetworkReachable(true);
        Launch();
    }
    ~RemoteConfigTest() override {
        // The world goes first, so that the service is gone before its paths are reset and its
        // directory is deleted. Left to the member's own destruction, it would outlast both.
        world.reset();
        RemoteConfig::SetSource("");
        RemoteConfig::SetStorageDir("");
        Application::SetNetworkReachable(true);
        fs::remove_all(dir);
    }
    /// A new launch of the game: a fresh world, and so a fresh service.
    void Launch() {
        // Ends the old world before the new one is built. Assigning directly would construct the
        // new world while the old one was still alive.
        world.reset();
        world = std::make_unique<World>();
    }
    RemoteConfig& config() { return world->System<RemoteConfig>(); }
    void Serve(const std::string& text) { std::ofstream(dir + "/remote.json") << text; }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) world->Step(1.f / 60);
    }
    // Gives an empty result when no answer came within half a second of world time, which tells
    // silence apart from Faulted.
    std::optional<TaskState> Fetch() {
        std::optional<TaskState> state;
        config().FetchAsync(0, [&](TaskState s) { state = s; });
        Run(0.5f);
        return state;
    }

    std::string dir;
    std::unique_ptr<World> world;
};
}  // namespace

TEST_F(RemoteConfigTest, FetchedValuesBecomeActiveOnlyOnActivationAndStayForTheNextLaunch) {
    Serve(R"({"DisableAllAds": true, "InGame_AdShowTime": 45, "_moreGameLink": "market://details?id=x"})");
    std::optional<TaskState> state;
    config().FetchAsync(0, [&](TaskState s) { state = s; });
    EXPECT_FALSE(state) << "the answer never comes inside the call";
    // One frame is 1/60 s, less than the service's delay; the half second run next is enough for
    // the answer.
    world->Step(1.f / 60);
    EXPECT_FALSE(state) << "nor before the service's latency";
    Run(0.5f);
    ASSERT_EQ(state, TaskState::Completed);
    EXPECT_EQ(config().info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_FALSE(config().info().fetchTime.empty());
    EXPECT_EQ(config().GetValue("DisableAllAds").text, "") << "fetched is not active yet";

    Launch();
    EXPECT_EQ(config().GetValue("DisableAllAds").text, "") << "a fetch alone changes no later launch";
    std::optional<bool> activated;
    // Fetches again because the values fetched in the launch before were not activated and did not
    // carry over.
    config().FetchAndActivateAsync([&](bool a) { activated = a; });
    Run(0.5f);
    ASSERT_EQ(activated, true);
    EXPECT_EQ(config().GetValue("InGame_AdShowTime").text, "45");

    Serve(R"({"DisableAllAds": false})");  // the server changes; this launch does not fetch
    Launch();
    // Still true although the server now says false: the value comes from the set activated in the
    // launch before, and its source remains Remote.
    EXPECT_EQ(config().GetValue("DisableAllAds").BooleanValue(), true);
    EXPECT_EQ(config().GetValue("DisableAllAds").source, ValueSource::Remote);
    // A key with neither a fetched value nor a default reports Static; once SetDefaults supplies
    // one, the same key reads as 7.
    EXPECT_EQ(config().GetValue("missing").source, ValueSource::Static);
    config().SetDefaults({{"missing", "7"}});
    EXPECT_EQ(config().GetValue("missing").IntValue(), 7);
}

TEST_F(RemoteConfigTest, ADamagedFileFailsTheFetchWithOneLineAndKeepsTheActiveValues) {
    Serve(R"({"DisableAllAds": true})");
    config().FetchAndActivateAsync(nullptr);
    Run(0.5f);
    ASSERT_EQ(config().GetValue("DisableAllAds").text, "true");

    // Covers text that breaks off, valid JSON whose top level is not an object, and a file one
    // byte over the size limit.
    const std::string bad[] = {
        "{\"DisableAllAds\": fal",  // cut off
        "[1, 2, 3]",
        "\"just text\"",
        "",
        std::string(RemoteConfig::kMaxFileBytes + 1, ' '),
    };
    for (const std::string& text : bad) {
        // A new launch for each bad file means the surviving "true" is read back from storage and
        // is not just left in memory. The failed fetch must therefore leave the stored set alone
        // as well.
        Launch();
        Serve(text);
        LogCapture log;
        std::optional<bool> activated;
        config().FetchAndActivateAsync([&](bool a) { activated = a; });
        Run(0.5f);
        // The callback still runs when the fetch fails and reports false, so a caller waiting on
        // it is not left hanging.
        EXPECT_EQ(activated, false) << text.substr(0, 30);
        EXPECT_EQ(config().info().lastFetchFailureReason, FetchFailureReason::Error);
        EXPECT_EQ(log.Count("remoteconfig: "), 1u) << text.substr(0, 30);
        EXPECT_EQ(config().GetValue("DisableAllAds").text, "true");
    }
    Launch();
    fs::remove(dir + "/remote.json");
    LogCapture log;
    EXPECT_EQ(Fetch(), TaskState::Faulted);
    EXPECT_TRUE(log.Contains("no such file"));
}

TEST_F(RemoteConfigTest, ValuesThatAreNotPlainDataAreLeftOutOneByOne) {
    // The object, the list, the null and the text one character too long are dropped; ok, n and
    // big remain, which gives the count of 3. The four losses share one log line.
    Serve(R"({"a": {"nested": 1}, "b": [1], "c": null, "d": ")" + std::string(RemoteConfig::kMaxValueLength + 1, 'x') +
          R"(", "ok": "yes", "n": 2.5, "big": 3000000000})");
    LogCapture log;
    config().FetchAndActivateAsync(nullptr);
    Run(0.5f);
    EXPECT_EQ(log.Count("remoteconfig: "), 1u);
    EXPECT_EQ(config().active().size(), 3u);
    EXPECT_EQ(config().GetValue("ok").BooleanValue(), true);
    EXPECT_EQ(config().GetValue("n").DoubleValue(), 2.5);
    // The number keeps its plain digits as text, not an exponent form. At 3000000000 it is above
    // the largest 32-bit int, 2147483647, so IntValue is empty while the text stays readable.
    EXPECT_EQ(config().GetValue("big").text, "3000000000");
    EXPECT_EQ(config().GetValue("big").IntValue(), std::nullopt);
}

TEST_F(RemoteConfigTest, NoNetworkOrTooManyFetchesFailWithTheirReason) {
    test::ExpectErrorLine("remoteconfig: the network is unreachable");
    Serve(R"({"k": "v"})");
    Application::SetNetworkReachable(false);
    EXPECT_EQ(Fetch(), TaskState::Faulted);
    EXPECT_EQ(config().info().lastFetchFailureReason, FetchFailureReason::Error);
    Application::SetNetworkReachable(true);

    Launch();
    // Uses up the whole allowance. Each Fetch also runs half a second of world time, and all of
    // them must still fall inside one window for the next to be refused.
    for (int i = 0; i < RemoteConfig::kMaxFetchesPerWindow; ++i) ASSERT_EQ(Fetch(), TaskState::Completed) << i;
    EXPECT_EQ(Fetch(), TaskState::Faulted);
    EXPECT_EQ(config().info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_FALSE(config().info().throttledEndTime.empty());
    // Steps the world through a full window counted from the last fetch, so even the newest of the
    // counted fetches has aged out.
    Run(static_cast<float>(RemoteConfig::kThrottleWindow));
    EXPECT_EQ(Fetch(), TaskState::Completed) << "the window has passed";
}

TEST_F(RemoteConfigTest, ADamagedStoreOfActiveValuesStartsOnDefaults) {
    Serve(R"({"k": "v"})");
    config().FetchAndActivateAsync(nullptr);
    Run(0.5f);
    // Shuts the service down before its files are overwritten, so that the damage is what the next
    // launch finds. The loop spoils whatever files are there and so needs no file name.
    world.reset();
    for (auto& e : fs::directory_iterator(dir + "/store")) std::ofstream(e.path()) << "{garbage";
    LogCapture log;
    Launch();
    // Asks the new world for the service before the log is counted, as the line about the damaged
    // store comes from the service.
    config();
    EXPECT_EQ(log.Count("remoteconfig: "), 1u);
    EXPECT_TRUE(config().active().empty());
}

TEST_F(RemoteConfigTest, AMissingServiceAnswersTheDependencyCheckOnALaterFrame) {
    RemoteConfig::SetDependencyStatus(DependencyStatus::Missing);
    std::optional<DependencyStatus> status;
    // The answer is delivered while the world steps even when the service is missing, so callers
    // can rely on the callback not running inside the call.
    config().CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status);
    Run(0.5f);
    EXPECT_EQ(status, DependencyStatus::Missing);
    RemoteConfig::SetDependencyStatus(DependencyStatus::Available);
}
