#pragma once
// The front-end scenes: "MainMenu" (characters, modes, settings, coins) and "Tutorial" (the
// open world with its controls brought up one at a time).
namespace cr {
class World;

void BuildMainMenu(World& w);
void BuildTutorial(World& w);

}  // namespace cr
