#include "combat/RocketPools.h"

#include <string>

#include "combat/ProjectileMoveScript.h"
#include "core/MGameController.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

namespace cr::rockets {

Entity* TakeOrCreate(Node* pool, const Template* fallback, const Vec3& position, const Quat& rotation,
                     const char* what) {
    if (pool && pool->childCount() > 0) {
        Node* n = pool->GetChild(0);
        n->SetParent(nullptr, true);
        n->SetPositionAndRotation(position, rotation);
        n->entity().SetActive(true);
        return &n->entity();
    }
    if (!fallback) {
        Debug::LogError(std::string("rockets: no ") + what + " template and an empty pool");
        return nullptr;
    }
    return Instantiate(fallback, position, rotation);
}

Entity* LaunchRocket(MGameController& gc, const Vec3& position, const Quat& rotation, Entity* shooter) {
    Node* pool = gc.redRocketObjectPool.get();
    // The shooter is known before the rocket wakes, so a pooled one is told while still off.
    if (pool && pool->childCount() > 0) {
        if (auto* p = pool->GetChild(0)->entity().GetComponent<ProjectileMoveScript>()) p->shooter = shooter;
    }
    Entity* rocket = TakeOrCreate(pool, gc.rocketTemplate, position, rotation, "rocket");
    if (rocket) {
        ++Counts().fired;
        if (auto* p = rocket->GetComponent<ProjectileMoveScript>()) {
            p->shooter = shooter;
            p->IgnoreShooter();
        }
    }
    return rocket;
}

Entity* LockOnCast(const Node& origin, float radius, float range, uint32_t layers, std::span<const char* const> tags,
                   const Node* own, RaycastHit& hit) {
    constexpr int kMaxPasses = 8;        // things passed over before the sweep gives up
    constexpr float kPastGap = 0.05f;    // the next pass starts this far beyond the last hit
    constexpr float kBelowAxis = 0.1f;   // units under the axis that count as below it
    const Vec3 d = origin.forward();
    Vec3 o = origin.position();
    float left = range, travelled = 0;
    for (int pass = 0; pass < kMaxPasses && left > 0; ++pass) {
        RaycastHit h;
        if (!Physics::SphereCast(o, radius, d, h, left, layers, QueryTriggerInteraction::Ignore)) return nullptr;
        Entity& e = h.entity();
        for (const char* tag : tags)
            if (e.CompareTag(tag)) {
                hit = h;
                hit.distance += travelled;
                return &e;
            }
        // Met below the sweep's axis (a kerb, the sidewalk, the ground): it hides nothing that
        // stands on the axis.
        const Vec3 centre = o + d * h.distance;
        const bool under = h.point.y < centre.y - kBelowAxis;
        const bool ownPart = own && h.node().IsChildOf(own);
        if (!under && !ownPart) return nullptr;
        // A pass starts clear of what it came from: the sweep leaves out what it starts inside.
        const float step = h.distance + kPastGap;
        o += d * step;
        travelled += step;
        left -= step;
    }
    return nullptr;
}

bool InsideLockCone(const Node& origin, const Vec3& target) {
    const Vec3 to = target - origin.position();
    const Vec3 fwd = origin.forward();
    if (to.SqrLength() < 1e-12f || fwd.SqrLength() < 1e-12f) return true;
    return Angle(to, fwd) < kLockConeDegrees;
}

void ShowMarker(const NodeRef& marker, const Camera* cam, const Vec3& target) {
    Entity* e = marker.entity();
    if (!e) return;
    if (!e->activeSelf()) e->SetActive(true);
    if (!cam) return;
    const Vec3 p = cam->WorldToScreenPoint(target);
    if (auto* rect = e->GetComponent<ui::RectTransform>())
        rect->SetScreenPosition({p.x, p.y});
    else
        e->node().SetPosition(p);
}

void HideMarker(const NodeRef& marker) {
    if (Entity* e = marker.entity(); e && e->activeSelf()) e->SetActive(false);
}

Tally& Counts() {
    static Tally tally;
    return tally;
}

void ClearCounts() { Counts() = Tally{}; }

MGameController* Controller() {
    if (MGameController::Instance) return MGameController::Instance;
    World* w = World::Current();
    return w ? w->FindObjectOfType<MGameController>() : nullptr;
}

}  // namespace cr::rockets
