#pragma once
// Error-level log lines in tests. Every test program fails a test on an error-level line it did
// not expect (tests/support/ErrorLines.cpp); these are the ones that are expected.
#include <string>

namespace cr::test {

/// The error-level lines the game writes by design (the services' start-up reports, the gun
/// change trace, the helicopter crash rule): never a fault.
inline bool IsTheGamesOwnErrorLine(const std::string& line) {
    static const char* const kOwn[] = {
        "Analytics services are ready", "Fetching data...", "Fetch completed successfully!", "Fetch canceled.",
        "Fetch encountered an error.", "Remote data loaded and ready", "RemoteConfig configured and ready!",
        "Latest Fetch call still pending.", "Fetch throttled until", "Fetch failed for unknown reason",
        "Could not resolve all", " IF GUN NUMBER==", "LAST GUN NUMBR LASET==", "Death Player Heli"};
    for (const char* own : kOwn)
        if (line.rfind(own, 0) == 0) return true;
    return false;
}

/// For the running test only: an error-level line containing `part` is expected (a fixture that
/// builds a scene without some part says which complaint it provokes).
void ExpectErrorLine(const std::string& part);

}  // namespace cr::test
