#pragma once
// The game's scenes, registered by name with the world.
namespace cr {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kTutorialScene = "Tutorial";
inline constexpr const char* kOpenWorldScene = "OpenWorld";

/// Registers "Boot", "MainMenu", "Tutorial" and "OpenWorld" (and their templates).
void RegisterScenes();

}  // namespace cr
