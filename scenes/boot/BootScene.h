#pragma once
// The "Boot" scene, the first of every launch.
namespace cr {

class World;

/// Builds the boot scene: a camera and the "AdManager" entity, kept across scene loads, that
/// carries the ad manager, the remote-config fetcher, analytics start-up and, below it, the
/// rating prompt and the boot starter (next scene: "MainMenu"). When an ad manager already runs
/// (the boot scene loaded again), only a starter is built.
void BuildBootScene(World& world);

}  // namespace cr
