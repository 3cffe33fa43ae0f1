#pragma once
// The tank's turret and tracks. While the player drives the tank (its drive source enables this
// on entering and disables it on leaving), every frame:
//   - the turret (`gun`) turns to the car camera's heading;
//   - the barrel points at what lies under the aiming cross-hair: the first hit of an unbounded
//     ray from the camera through the cross-hair's screen point on the `ignoreMask` layers, or
//     the spot 99 units straight ahead of the camera when the ray hits nothing;
//   - the road wheels spin with the driven wheel's rpm (the angle grows once per road wheel per
//     frame, each wheel taking the value reached after its own step);
//   - the track texture scrolls by 1/1000 of the driven wheel's accumulated angle.
// Switched off, the turret and wheels keep their last pose.
#include <string>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class CarWheel;
class WheelCollider;

/// One material of a mesh: named texture offsets (texture-space units, wrapping at 1).
struct Material {
    std::vector<std::pair<std::string, Vec2>> textureOffsets;
    void SetTextureOffset(const std::string& property, Vec2 offset);
    /// Zero for a property never set.
    Vec2 GetTextureOffset(const std::string& property) const;
};

/// The tank's track mesh: its materials, the second of which carries the scrolling tread.
class TrackRenderer : public Component {
public:
    std::vector<Material> materials;
};

class TankWheels : public Component {
public:
    /// The driven wheel whose rolling angle scrolls the track.
    Ref<CarWheel> wheelCollider;
    /// Its physics wheel (found on creation); its rpm spins the road wheels.
    Ref<WheelCollider> collider;
    /// The visible road wheels.
    std::vector<NodeRef> tankWheels;
    /// Accumulated road-wheel angle, degrees.
    float wheelRotation = 0;
    Ref<TrackRenderer> track;
    float trackScrollSpeedMultiplier = 1;
    /// The car camera's view (the gameplay controller's Camera_Car, taken on creation).
    Ref<Camera> cam;
    /// The on-screen cross-hair; its position is a screen point (pixels from bottom-left).
    NodeRef crossHair;
    /// The turret (turned about the vertical axis) and the barrel (pointed at the aim point).
    Ref<Entity> gun;
    Ref<Entity> barrel;
    uint32_t ignoreMask = Physics::kAllLayers;
    Vec3 hitPos{};
    Ray ray{};
    RaycastHit hit{};
    Vec3 direction{};

    /// Within this distance of the camera when the cross-hair is over nothing.
    static constexpr float kMissDistance = 99.f;

    void Awake() override;
    void Update() override;

private:
    Vec2 CrossHairScreenPoint() const;
    void Aim();
    void SpinWheels(float dt);
    bool reportedMissing_ = false;
};

}  // namespace cr
