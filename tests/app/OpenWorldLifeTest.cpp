// The open world's population as the binary shows it: the walkers on the sidewalks round the
// player in `state pedestrians`, and the governor thinning the traffic on a slow device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ConsoleRun.h"

namespace {
using cr::test::Outcome;
using OpenWorldLife = cr::test::ConsoleTest;

TEST_F(OpenWorldLife, WalkersFillTheSidewalksRoundThePlayerWhereverHeGoes) {
    Outcome r = Play("wait 5; state pedestrians; teleport 70 0 170; wait 15; state pedestrians; state player");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> seen = r.Sections("pedestrians");
    ASSERT_EQ(seen.size(), 2u) << r.out;
    for (const nlohmann::json& p : seen) {
        SCOPED_TRACE(p.dump());
        EXPECT_GE(p["slots"].get<int>(), 30);
        EXPECT_EQ(p["onSidewalk"].get<int>() + p["far"].get<int>(), p["slots"].get<int>());
        EXPECT_GE(p["onSidewalk"].get<int>(), 25);
        ASSERT_TRUE(p["nearest"].is_object());
        EXPECT_LT(p["nearest"]["distance"].get<float>(), 170.f);  // the walkers' outer radius
    }
}

TEST_F(OpenWorldLife, ASlowDeviceThinsTheTrafficAndAFastOneKeepsIt) {
    struct Case {
        int fps;
        int amountAt16, amountAt21;
    };
    for (const Case tc : {Case{20, 10, 7}, Case{40, 50, 50}}) {
        SCOPED_TRACE(tc.fps);
        Outcome r = Game("--seed 3 --fps " + std::to_string(tc.fps) +
                         " --scene OpenWorld -e \"wait 16; state traffic; wait 5; state traffic\"");
        EXPECT_EQ(r.code, 0) << r.out;
        std::vector<nlohmann::json> t = r.Sections("traffic");
        ASSERT_EQ(t.size(), 2u) << r.out;
        EXPECT_EQ(t[0]["amount"], tc.amountAt16);
        EXPECT_EQ(t[1]["amount"], tc.amountAt21);
    }
}

}  // namespace
