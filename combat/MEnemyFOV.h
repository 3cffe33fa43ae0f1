#pragma once
// A gang member's eyes: four times a second, a ray from this node toward the player's chest (one
// unit above his feet), up to 100 units, through the `ignoreMask` layers. Meeting the player (or
// his car) inside the view band, where the line to him lies between 60 and 120 degrees off this
// node's forward axis, starts an attack; meeting anything else while attacking sends the member
// after him. The check uses the forward axis of the node it sits on, so the band is placed by
// turning that node: on a member's child node whose forward axis points to the member's side,
// the band covers the ground ahead of him (and behind).
#include <cstdint>

#include "platform/physics/Physics.h"
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class MEnemyAI;

// What every pair of eyes in the game (a gang member's, a mission target's) works out the same.

/// The line from `eye` to the player's chest (one unit above his feet), and the angle in degrees
/// between it and `eye`'s forward axis (0 when either vector is zero).
struct SightLine {
    Vec3 toChest;
    float angle = 0;
};
/// False (and `out` untouched) when there is no player.
bool LineToPlayer(const Node& eye, SightLine& out);
/// The first entity a ray from `from` along `dir` meets within `range` through the `mask`
/// layers, passing over `self` and its children; triggers block no view. Null when nothing.
Entity* FirstSeen(Vec3 from, Vec3 dir, float range, uint32_t mask, const Node& self);

class MEnemyFOV : public Component {
public:
    /// The layers the sight ray can hit (it selects them, whatever its name says).
    uint32_t ignoreMask = Physics::kAllLayers;
    /// The member this check serves.
    Ref<MEnemyAI> enemyAI;

    void OnEnable() override;

    /// Seconds between two checks.
    static constexpr float kCheckPeriod = 0.25f;
    static constexpr float kSightRange = 100;
    /// The band: |90 - angle| below this, degrees.
    static constexpr float kBandHalfWidth = 30;

    /// One check now (the task runs it every kCheckPeriod).
    void Check();
    /// Angle in degrees between this node's forward axis and the line to the player's chest;
    /// 0 when there is no player or either vector is zero.
    float AngleToPlayer() const;

private:
    Task FOVCheck();
};

}  // namespace cr
