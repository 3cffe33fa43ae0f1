#pragma once
// The open world: the city, the player's cameras, the pools, the sound board, the gameplay
// controller and its HUD.
namespace cr {
class World;
void BuildOpenWorld(World& w);
}  // namespace cr
