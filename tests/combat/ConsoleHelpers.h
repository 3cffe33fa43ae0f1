#pragma once
// Small helpers the combat scenario tests share: where a HUD button is drawn, as `state
// touchable` reports it, for a finger that holds it while the script looks at the game.
#include <string>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

namespace cr::test {

/// The centre of the button `name` among the `touchable` sections of a run (the last one that
/// lists it), as "X Y" screen pixels from the bottom-left; empty when no section lists it.
inline std::string CentreOf(const Outcome& run, const std::string& name) {
    std::string found;
    for (const nlohmann::json& list : run.Sections("touchable"))
        for (const nlohmann::json& b : list)
            if (b["name"] == name) {
                const nlohmann::json& r = b["rect"];
                found = std::to_string(int(r[0].get<double>() + r[2].get<double>() / 2)) + " " +
                        std::to_string(int(r[1].get<double>() + r[3].get<double>() / 2));
            }
    return found;
}

}  // namespace cr::test
