#pragma once
// The three playable characters ("Tommy", "Megan", "RopeHero"), each with its seated-driver
// figure (N + "CarDriver") and jetpack rider (N + "JetDriver"), registered in the template
// store; and the player's gun item sets 0-4.
namespace cr {

/// Registers the nine character templates (once per process; later calls do nothing).
void RegisterCharacterTemplates();

/// Item sets of every character, by index: 0 fists, 1 and 2 pistol, 3 rifle, 4 sniper.
inline constexpr int kItemSetCount = 5;

}  // namespace cr
