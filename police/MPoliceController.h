#pragma once
// The wanted level and the chase. The entity carrying this component is the gameplay
// controller's `policeController`: it stays inactive until the player is wanted, and its
// activation and deactivation start and end the chase.
//
// While the chase runs, a police car is created every 5 s at a spawn point more than 50 units
// from the player (never more counted cars than stars), and every 5 s the player's distance from
// the escape centre is tested: farther than the escape distance of the current star level and
// he has got away. The escape centre is where the player stood when the chase began; it follows
// him again after every `escapeTime` seconds (in steps of 5) of chase without escape.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"

namespace cr {

namespace ui {
class Image;
}

class MPoliceController : public Component {
public:
    /// Police car templates; entry 0 is the one created.
    std::vector<const Template*> policeCars;
    /// The star icons of the wanted level (at least 5).
    std::vector<Ref<ui::Image>> stars;
    /// Escape distance per star level, units: entry n - 1 for n stars (at least 5 entries).
    std::vector<float> escapeDistance;
    /// Seconds of chase after which the escape centre follows the player.
    float escapeTime = 60;
    /// Current wanted level, 1 to 5.
    int activeStar = 1;
    /// Radius around the player searched for police spawn points, units.
    float spawnRadius = 200;
    /// Layers of the police spawn points (colliders, usually triggers).
    uint32_t ignoreMask = 0;
    /// The escape area marker, placed at the escape centre and scaled to twice the distance.
    Ref<Entity> policeEscapeArea;
    /// Police cars created by this controller and not taken by the player.
    std::vector<Ref<Entity>> activePoliceCars;
    /// The escape centre; created as "Active Police Point" when the scene gives none.
    Ref<Entity> activePoint;
    /// Seconds since the escape centre was last placed, counted in steps of 5.
    int tTime = 0;

    void OnEnable() override;
    void OnDisable() override;

    /// Sets the wanted level: colours stars 0..n-1 blue and scales the marker to the level's
    /// escape distance (diameter = twice the distance), showing it.
    void UpdateStars(int n);
    /// Forgets a car the player has taken, so that the end of the chase leaves it alone.
    void RemoveFromList(Entity* car);

    /// Seconds between two spawning passes and between two escape tests.
    static constexpr float kPassSeconds = 5;
    /// A police car never appears closer to the player than this, units.
    static constexpr float kMinSpawnDistance = 50;

private:
    Task PoliceSpawning();
    Task EscapeCheck();
    void SpawnPass();
    bool EscapePass();
    void PlaceEscapeCentre();
};

/// Stars for the civilians killed when a police check ends: 0 (forgiven) for 0-2, then 1 for
/// 3-5, 2 for 6-7, 3 for 8-9, 4 for 10-12 and 5 from 13 on.
int WantedStarsForKills(int killed);

}  // namespace cr
