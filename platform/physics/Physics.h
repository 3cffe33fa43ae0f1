#pragma once
// The game's physics queries and settings, on the current world's PhysicsWorld. Main thread
// only. Results come in a stable order: nearest first, ties by the colliders' creation order.
//
// Queries see the colliders where they were at the last physics step or the last query of this
// frame; after moving nodes by hand, call SyncTransforms() to have a query see the new places.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Math.h"

namespace cr {

class Collider;
class Entity;
class Node;
class Rigidbody;

enum class QueryTriggerInteraction : uint8_t {
    UseGlobal,  // as Physics::queriesHitTriggers says (true unless changed)
    Ignore,
    Collide,
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;        // surface normal at the point, facing the ray
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null

    Entity& entity() const;
    Node& node() const;
};

namespace Physics {
constexpr uint32_t kAllLayers = ~0u;
constexpr uint32_t kDefaultRaycastLayers = kAllLayers;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Farthest a query reaches, whatever maxDistance says.
constexpr float kMaxQueryDistance = 1.0e5f;

/// Mask bit of one layer (0..31).
constexpr uint32_t LayerBit(int layer) { return 1u << (layer & 31); }

bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
             float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
             uint32_t layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// Every collider on the ray, one hit each, nearest first.
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                   float maxDistance = kInfinity,
                                   uint32_t layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// Sweeps a sphere along the ray. Colliders the sphere already overlaps at the start are not
/// reported.
bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// Every collider touching or inside the sphere, nearest surface first.
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                     uint32_t layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

/// The layer collision matrix (symmetric; every pair collides until told otherwise).
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
/// The layers that `layer` collides with.
uint32_t GetLayerCollisionMask(int layer);

/// Stops (or with ignore = false, restores) contacts between two colliders. Kept while either
/// is disabled; forgotten when either is destroyed.
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
bool GetIgnoreCollision(const Collider& a, const Collider& b);

Vec3 gravity();
void SetGravity(const Vec3& g);
/// Whether queries with QueryTriggerInteraction::UseGlobal see triggers (default true).
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
/// Brings the physics world up to date with nodes moved since the last step.
void SyncTransforms();
}  // namespace Physics

}  // namespace cr
