// The debug log asked for at the console: `log on` from the start of a launch survives the boot
// scene switching the log off 8 s in, and `log off` takes the request back.
#include <gtest/gtest.h>

#include <string>

#include "support/ConsoleRun.h"

namespace {
using cr::test::Outcome;
using LogRun = cr::test::ConsoleTest;

TEST_F(LogRun, ALogAskedForAtStartOutlivesTheBootsSwitch) {
    // From the boot scene, as a launch goes; the carousel's switch writes a line each press.
    Outcome r = Game("-e \"log on; wait 10; state scene; tap SwitchCharacter; wait 0.5; log off; "
                     "tap SwitchCharacter; wait 0.5\"");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("{\"scene\":\"MainMenu\"}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nzero running\n"), std::string::npos) << "the log went off at 8 s:\n" << r.out;
    EXPECT_EQ(r.out.find("one running"), std::string::npos) << "`log off` did not stop it:\n" << r.out;
}

}  // namespace
