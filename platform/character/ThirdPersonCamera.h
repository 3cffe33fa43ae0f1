#pragma once
// The on-foot camera: orbits the character from the "Mouse X" / "Mouse Y" axes, looks over his
// shoulder from `distance` behind a pivot `pivotHeight` above his feet, and moves in front of
// walls and buildings between the pivot and its wanted place (sphere casts of `collisionRadius`,
// out to the shoulder first and then back, so a wall behind him brings the camera closer but
// keeps it over the shoulder). His own colliders and those he passes through (a vehicle he is
// getting into) do not stop it: the pack of a jetpack once held it inside his head. It sits on an entity that also carries a Camera; the character uses this
// entity as his look source.
//
// Field of view: eased with a smooth step over `fieldOfViewDamping` seconds toward
// `fieldOfView`, toward `zoomFieldOfView` while the "zoom" button is held, or toward
// `sniperZoom` while zooming with `isSniperActive` set (the sniper rifle sets it while
// equipped). All of that happens only while the process-wide `fieldOfViewSwitch` is on (it is
// at start); off, the camera leaves the field of view to whoever else sets it.
//
// Looking through a scope (the sniper zoom on and the view narrower than `scopeFieldOfView`),
// the camera sits at the character's eye, `scopeForward` ahead of the pivot, instead of over his
// shoulder, so that his own figure does not fill the narrowed view.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class Camera;

class ThirdPersonCamera : public Component {
public:
    /// On at start; while on, the camera recomputes its field of view at every move.
    static bool fieldOfViewSwitch;

    Ref<Entity> character;
    float distance = 4.8f;
    float pivotHeight = 1.6f;
    /// To the right of the pivot: far enough that the figure (about 0.3 either side of its
    /// middle) stays clear of the screen's centre, where the gun aims.
    float shoulderOffset = 0.8f;
    float lookSpeed = 180.f;       // degrees per second at full axis
    float minPitch = -35.f;
    float maxPitch = 65.f;
    float collisionRadius = 0.2f;
    uint32_t collisionMask = ~0u;
    float fieldOfView = 60.f;
    float zoomFieldOfView = 40.f;
    float fieldOfViewDamping = 0.25f;
    bool isSniperActive = false;
    float sniperZoom = 15.f;
    float scopeFieldOfView = 25.f;
    float scopeForward = 0.35f;
    /// Read the look axes and the zoom button (the player's camera).
    bool useInput = true;

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    void SetYawPitch(float yawDegrees, float pitchDegrees);
    /// The field of view being eased toward this frame.
    float targetFieldOfView() const { return easeTarget_; }
    Camera* camera() const;
    /// Places the camera at once (after a teleport), without easing.
    void Snap();
    /// The view is through a scope this frame (see above).
    bool scoped() const;

    void Awake() override;
    void LateUpdate() override;

private:
    void Follow(float dt);
    void EaseFieldOfView(float dt);

    float yaw_ = 0, pitch_ = 10;
    float easeFrom_ = 60, easeTarget_ = 60, easeTime_ = 0;
    bool easeStarted_ = false;
};

}  // namespace cr
