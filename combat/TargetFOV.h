#pragma once
// A mission target's eyes: a second after it comes into play and then once a second, a ray from
// this node toward the player's chest (one unit above his feet), up to 100 units, through the
// `ignoreMask` layers. When the first thing the ray meets is the player on foot (tag "Player";
// his car does not count) and the line to him lies between 60 and 120 degrees off this node's
// forward axis, the target is told (OnHit) and the checks end for good. Like the gang members'
// eyes, the band is placed by turning the node the check sits on.
#include <cstdint>

#include "platform/physics/Physics.h"
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class MTargetEnemeyAI;

class TargetFOV : public Component {
public:
    /// The layers the sight ray can hit.
    uint32_t ignoreMask = Physics::kAllLayers;
    /// The target this check serves.
    Ref<MTargetEnemeyAI> enemyAI;

    void OnEnable() override;

    /// One check now; true when it saw the player (and told the target).
    bool Check();
    /// Angle in degrees between this node's forward axis and the line to the player's chest;
    /// 0 when there is no player or either vector is zero.
    float AngleToPlayer() const;
    /// The checks have ended: the target saw the player.
    bool spotted() const { return spotted_; }

    /// Seconds before the first check and between two checks.
    static constexpr float kCheckPeriod = 1;
    static constexpr float kSightRange = 100;
    /// The band: |90 - angle| below this, degrees.
    static constexpr float kBandHalfWidth = 30;

private:
    Task FOVCheck();
    bool spotted_ = false;
};

}  // namespace cr
