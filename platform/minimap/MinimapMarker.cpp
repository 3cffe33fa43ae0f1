/*
 * Keeps the list of minimap marks and turns it into what is drawn. Markers enter the Registry in
 * OnEnable and leave it in OnDisable or Remove; Visible() filters and sorts them, and ToMap()
 * places a world position on the round map.
 */
#include "platform/minimap/MinimapMarker.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Entity.h"

namespace cr {

void MinimapMarker::Remove() {
    if (removed_) return;
    // Set before the rest, so a later OnEnable cannot list the mark again.
    removed_ = true;
    if (auto* reg = world().FindSystem<minimap::Registry>()) reg->Remove(this);
    world().Destroy(this);
}

bool MinimapMarker::isVisible() const {
    return active_ && shown_ && !removed_ && isActiveAndEnabled();
}

void MinimapMarker::OnEnable() {
    if (!removed_) world().System<minimap::Registry>().Add(this);
}

void MinimapMarker::OnDisable() {
    if (auto* reg = world().FindSystem<minimap::Registry>()) reg->Remove(this);
}

namespace minimap {

void Registry::Add(MinimapMarker* m) {
    // A mark is listed once, however often it is added.
    if (std::find(marks_.begin(), marks_.end(), m) == marks_.end()) marks_.emplace_back(m);
}

void Registry::Remove(MinimapMarker* m) {
    // Also sweeps out references whose marker is gone.
    std::erase_if(marks_, [m](const Ref<MinimapMarker>& r) { return !r || r.get() == m; });
}

void Registry::SceneUnloaded() {
    std::erase_if(marks_, [](const Ref<MinimapMarker>& r) { return !r; });
}

std::vector<MarkView> Visible(World& world) {
    std::vector<MarkView> out;
    Registry* reg = world.FindSystem<Registry>();
    if (!reg) return out;
    for (const auto& ref : reg->marks()) {
        const MinimapMarker* m = ref.get();
        if (!m || !m->isVisible()) continue;
        const Node& n = m->node();
        out.push_back({m, n.position(), n.eulerAngles().y, m->icon, m->color, m->size, m->clampToBorder});
    }
    // Stable, so marks of equal order keep their registry order.
    std::stable_sort(out.begin(), out.end(),
                     [](const MarkView& a, const MarkView& b) { return a.marker->order < b.marker->order; });
    return out;
}

MapPoint ToMap(const Vec3& world, const Vec3& centre, float yawDeg, float radius, bool clamp) {
    // Refuses a zero, negative or NaN radius before the division.
    if (!(radius > 0)) return {{0, 0}, false};
    float dx = world.x - centre.x, dz = world.z - centre.z;
    // Turn the offset into the player's frame: his forward (+z turned by yaw) is the map's up.
    float a = -yawDeg * kDeg2Rad;
    // With yaw 90 and radius 20, a point 10 units along +x lands at (0, 0.5), straight ahead.
    float x = dx * std::cos(a) + dz * std::sin(a);
    float y = -dx * std::sin(a) + dz * std::cos(a);
    Vec2 p{x / radius, y / radius};
    float len = p.Length();
    bool inside = len <= 1.f;
    // `inside` stays false for a clamped point: (2, 0) becomes (1, 0).
    if (!inside && clamp) p = p / len;
    return {p, inside};
}

}  // namespace minimap
}  // namespace cr
