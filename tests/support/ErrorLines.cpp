// Linked into every test program: an error-level line logged during a test fails it, unless it
// is one of the game's own, the test said it expects it, or the test captures the log at that
// moment (it then checks its own lines).
#include "support/ErrorLines.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/log/Debug.h"

namespace cr::test {
namespace {

std::mutex gMutex;
std::vector<std::string> gExpected;

// What the small worlds of the unit tests provoke by their make-up, not a fault of the game:
// a gameplay controller wakes as a fixture adds it, before the fixture hands it its start
// points; no remote configuration file and no ads key file are set up for them.
bool IsAFixturesMakeUp(const std::string& line) {
    static const char* const kMakeUp[] = {"MGameController: start point ",
                                          "remoteconfig: no configuration file is set",
                                          "ads: the app key is not a"};
    for (const char* m : kMakeUp)
        if (line.rfind(m, 0) == 0) return true;
    return false;
}

class ErrorLines : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        sink_ = Debug::AddSink([](LogLevel level, std::string_view line) {
            if (level != LogLevel::Error || LogCapture::Alive() > 0) return;
            std::string text(line);
            if (IsTheGamesOwnErrorLine(text) || IsAFixturesMakeUp(text)) return;
            {
                std::lock_guard lock(gMutex);
                for (const std::string& e : gExpected)
                    if (text.find(e) != std::string::npos) return;
            }
            ADD_FAILURE() << "an error-level line the test did not expect: " << text;
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (sink_ >= 0) Debug::RemoveSink(sink_);
        sink_ = -1;
        std::lock_guard lock(gMutex);
        gExpected.clear();
    }
    int sink_ = -1;
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ErrorLines);
    return true;
}();

}  // namespace

void ExpectErrorLine(const std::string& part) {
    std::lock_guard lock(gMutex);
    gExpected.push_back(part);
}

}  // namespace cr::test
