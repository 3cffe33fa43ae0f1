// Opening links: only sane http(s) links reach the opener, always as one untouched argument.
// The opener here is a small script that records what it was given; no browser ever starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../storage/TempDir.h"
#include "platform/app/Application.h"
#include "platform/log/Debug.h"

namespace cr {
namespace {
namespace fs = std::filesystem;

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        opener = dir / "opener.sh";
        // One file per start: the argument count, each argument, then where stdout went.
        std::ofstream(opener) << "#!/bin/sh\n"
                              << "out='" << dir.path() << "/argv'\n"
                              << "stdout=$(readlink /proc/$$/fd/1)\n"
                              << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;"
                              << " printf '%s\\n' \"$stdout\"; } > \"$out.tmp.$$\"\n"
                              << "mv \"$out.tmp.$$\" \"$out.$$\"\n";
        chmod(opener.c_str(), 0755);
        Application::SetUrlOpener(opener);
    }
    void TearDown() override { Application::SetUrlOpener(""); }

    std::vector<std::string> Recorded() const {
        std::vector<std::string> files;
        for (auto& e : fs::directory_iterator(dir.path())) {
            std::string name = e.path().filename().string();
            if (name.rfind("argv.", 0) == 0 && name.find(".tmp.") == std::string::npos)
                files.push_back(e.path().string());
        }
        return files;
    }

    // The lines the opener recorded for its one start, waiting for it to finish.
    std::vector<std::string> WaitForOpener() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<std::string> files;
        while ((files = Recorded()).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (files.size() != 1) {
            ADD_FAILURE() << "opener started " << files.size() << " times";
            return {};
        }
        std::ifstream in(files[0]);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        fs::remove(files[0]);
        return lines;
    }

    test::TempDir dir;
    std::string opener;
};

TEST_F(OpenUrlTest, AcceptedLinksReachTheOpenerAsOneUntouchedArgument) {
    const std::string pwned = dir / "pwned";
    const std::string links[] = {
        "https://example.com",
        "http://example.com/path/page.html?q=1&r=two#part",
        "HTTPS://EXAMPLE.COM/",
        "https://play.example.com/store/apps/details?id=com.cityrush.game",
        "https://[::1]:8080/x",
        "http://127.0.0.1:80/",
        "https://example.com/a%20b%2F",
        "https://example.com/@player/",
        // Harmless without a shell: these must arrive as text, never run.
        "https://example.com/a;touch$IFS'" + pwned + "';b",
        "https://example.com/?x=$(touch$IFS" + pwned + ")&y=*",
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link);
        LogCapture log;
        ASSERT_TRUE(Application::OpenURL(link));
        auto argv = WaitForOpener();
        ASSERT_EQ(argv.size(), 3u);
        EXPECT_EQ(argv[0], "1");
        EXPECT_EQ(argv[1], link);
        EXPECT_EQ(argv[2], "/dev/null") << "the opener writes nothing into the game's output";
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(OpenUrlTest, AnythingElseIsRefusedWithOneLineAndNothingStarts) {
    const std::string links[] = {
        "",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://example.com/",
        "intent://scan/#Intent;scheme=zxing;end",
        "http:/example.com",
        "--help",
        " https://example.com",
        "http://",
        "https://",
        "https:///path",
        "https://exa mple.com",
        "https://example.com/a b",
        "https://example.com/\n",
        std::string("https://example.com/\0x", 22),
        "https://example.com/\"quoted\"",
        "https://example.com/<script>",
        "https://example.com/`id`",
        "https://example.com/{x}",
        "https://example.com/a\\b",
        "https://example.com/|cat",
        "https://user:pass@example.com/",
        "https://ex\xc3\xa4mple.com/",
        "https://example.com/%zz",
        "https://example.com/%4",
        "https://-example.com/",
        "https://exam_ple.com/",
        "https://example.com:/",
        "https://example.com:99999/",
        "https://example.com:0/",
        "https://example.com:8o/",
        "https://[::1/",
        "https://[::1]x/",
        "https://example.com/" + std::string(2100, 'a'),
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link);
        LogCapture log;
        EXPECT_FALSE(Application::OpenURL(link));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].rfind("application: refused", 0), 0u) << log.Lines()[0];
        EXPECT_EQ(log.Lines()[0].find('\n'), std::string::npos);
    }
    // Refusal never starts a process, so nothing can have been recorded, now or later.
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(OpenUrlTest, AMissingOpenerIsReportedNotHidden) {
    Application::SetUrlOpener(dir / "no-such-opener");
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("application: cannot start the link opener"));

    Application::SetUrlOpener("cityrush-no-such-program-in-path");
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace cr
