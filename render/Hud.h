#pragma once
// Draws the UI model (panels, buttons, text, filled images, sliders, groups, dialogs, the
// busted bar, stars and clock the scenes build) into ImGui's background draw list, plus the
// touch stick and the minimap: the UI entity named "Minimap" gets the city's ground and the
// marks of the minimap package drawn over it, turning with the player (the entity tagged
// "Player"; HudMinimap.cpp). Images whose sprite names a picture are drawn as vector shapes
// (HudShapes.h). Everything is generic: the HUD is whatever UI entities the scene holds.
// Private to render/.
#include <vector>

#include "platform/math/Math.h"

struct ImDrawList;
struct ImFont;

namespace cr {
class Entity;
class World;
}  // namespace cr
namespace cr::ui {
class TouchControls;
}  // namespace cr::ui

namespace cr::render {

struct HudStats {
    int images = 0;
    int texts = 0;
};


class Hud {
public:
    /// The screen is `width` x `height` pixels.
    void Draw(World& world, ImDrawList& list, ImFont* font, int width, int height,
              const ui::TouchControls& touch);
    const HudStats& stats() const { return stats_; }

    /// The polygon (screen pixels, y up) of a rectangle cut by a fill; empty when nothing shows.
    /// Exposed for tests: the busted bar and radial timers depend on it.
    static std::vector<Vec2> FillPolygon(Vec2 min, Vec2 max, int method, int origin,
                                         bool clockwise, float amount);

    /// The part of the disc (centre `c`, radius `r`) that lies on the map's disc (`mapCentre`,
    /// `mapRadius`) as a convex polygon, counter-clockwise, its round edges in `segments`
    /// steps a full turn; empty when they do not meet. Exposed for tests: the minimap's areas.
    static std::vector<Vec2> DiscOnMap(Vec2 c, float r, Vec2 mapCentre, float mapRadius, int segments = 64);

    /// World units from the player to the minimap's rim.
    float minimapRadius = 150.f;

private:
    void DrawMinimap(World& world, Entity& map, ImDrawList& list);
    void DrawMapAreas(World& world, Vec2 c, float rpx, const Vec3& centre, float yaw, ImDrawList& list);
    HudStats stats_;
};

}  // namespace cr::render
