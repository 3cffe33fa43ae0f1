#pragma once
// What the console does to the player's character: teleport, face, walk to a point on the
// navigation mesh, take the nearest vehicle / leave it, and a description for `state player`.
// Every function reports bad input or a missing character with one "character: ..." line and
// returns false; none of them throws or crashes.
#include <optional>
#include <string>

#include "platform/math/Math.h"

namespace cr {

class Entity;

/// `state player`: mode is "foot", "car" (cars and tanks), "bike" or "flying".
struct PlayerDescription {
    std::string name;
    Vec3 position{};
    std::string tag;
    float health = 0;
    bool alive = true;
    std::string mode = "foot";
    std::string vehicle;  // empty when on foot
    std::string ride;     // "none", "approaching", "entering", "seated", "exiting"
    std::string walk = "none";  // the last walk order: "walking", "arrived", "blocked", "cancelled"
};

namespace PlayerCommands {
/// The player's character: the first active entity tagged "Player" or "CarPlayer" that carries
/// a CharacterLocomotion, or null.
Entity* FindPlayer();
bool Teleport(Entity* character, const Vec3& position);
bool Face(Entity* character, float yawDegrees);
bool WalkTo(Entity* character, float x, float z);
/// Walks to the nearest vehicle within `radius` that one of the character's drive abilities
/// can take, and takes it.
bool EnterNearest(Entity* character, float radius = 30.f);
bool Exit(Entity* character);
std::optional<PlayerDescription> Describe(Entity* character);
}  // namespace PlayerCommands

}  // namespace cr
