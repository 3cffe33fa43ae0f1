#pragma once
// What losing and regaining the application's focus does, read off a run's four `state time`
// lines: one in the menu away and back, one in the open world away and back.
#include <gtest/gtest.h>

#include "support/ConsoleRun.h"

namespace cr::test {

// Focus lost: still and silent; regained: the menu unpauses itself (its own handler sets the time
// scale to 1), while the open world goes on at the pace it had.
inline void ExpectFocusPausesAndResumes(const Outcome& r) {
    std::vector<nlohmann::json> t = r.Sections("time");
    ASSERT_EQ(t.size(), 4u) << r.out;
    EXPECT_EQ(t[0]["timeScale"], 0);
    EXPECT_EQ(t[0]["volume"], 0);
    EXPECT_EQ(t[1]["timeScale"], 1) << "the menu's focus handler was not called";
    EXPECT_EQ(t[1]["volume"], 1);
    EXPECT_EQ(t[2]["timeScale"], 0);
    EXPECT_EQ(t[2]["volume"], 0);
    EXPECT_EQ(t[3]["timeScale"], 0.5);
    EXPECT_EQ(t[3]["volume"], 1);
    EXPECT_LT(t[3]["game"].get<double>() - t[2]["game"].get<double>(), 0.3) << "game time ran while away";
}

}  // namespace cr::test
