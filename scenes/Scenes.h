#pragma once
// The game's scenes, registered by name with the world.
#include <string>
namespace cr {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kTutorialScene = "Tutorial";
inline constexpr const char* kOpenWorldScene = "OpenWorld";

/// Registers "Boot", "MainMenu", "Tutorial", "OpenWorld" and the ad test scene "AdsTesting" (and
/// their templates).
void RegisterScenes();

/// The game's data folder (the city map, ads.json): $CITYRUSH_DATA when set, else the data/
/// folder of the source tree the game was built from.
std::string GameDataFolder();

}  // namespace cr
