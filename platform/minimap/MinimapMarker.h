#pragma once
// Marks on the minimap: dealers, cars to steal, mission targets. A mark is drawn while it is
// active, shown, and its entity is active; the renderer reads them all through
// minimap::Visible(). Removing a mark takes the component off its entity.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace cr {

class MinimapMarker : public Component {
public:
    /// Icon name the renderer looks up ("dealer", "car", "target", ...).
    std::string icon = "marker";
    Color color = Color::White();
    /// Icon size in map pixels at scale 1.
    float size = 16.f;
    /// Kept on the map's rim, pointing the way, when farther than the map shows.
    bool clampToBorder = false;
    /// Higher draws on top.
    int order = 0;

    /// Active marks take part in the map (a dealer whose missions are all done is inactive).
    bool isActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    void Show() { shown_ = true; }
    void Hide() { shown_ = false; }
    bool isShown() const { return shown_; }
    /// Takes the mark off the map for good (the component is destroyed at the end of the
    /// frame and is no longer listed from now on).
    void Remove();
    /// Drawn this frame: active, shown, enabled, on an active entity, not removed.
    bool isVisible() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool active_ = true;
    bool shown_ = true;
    bool removed_ = false;
};

namespace minimap {

/// What the renderer draws for one mark.
struct MarkView {
    const MinimapMarker* marker;
    Vec3 position;    // world position of the marked entity
    float yaw;        // its heading, degrees about y
    std::string icon;
    Color color;
    float size;
    bool clampToBorder;
};

/// Every visible mark of the world, back to front (by order, then by when it came on).
std::vector<MarkView> Visible(World& world);

/// Where a world position falls on a round map centred on `centre` that shows `radius` units
/// and turns with the player (`yawDeg`: the map's up is the player's forward). Map
/// coordinates are -1..1 (x right, y up); `inside` is false past the rim. With `clamp`, a
/// point past the rim is pulled onto it.
struct MapPoint {
    Vec2 point;
    bool inside;
};
MapPoint ToMap(const Vec3& world, const Vec3& centre, float yawDeg, float radius, bool clamp);

/// The registry behind Visible(): marks register when they come on.
class Registry : public EngineSystem {
public:
    explicit Registry(World&) {}
    void Add(MinimapMarker* m);
    void Remove(MinimapMarker* m);
    const std::vector<Ref<MinimapMarker>>& marks() const { return marks_; }
    void SceneUnloaded() override;

private:
    std::vector<Ref<MinimapMarker>> marks_;
};

}  // namespace minimap
}  // namespace cr
