#pragma once
// The sniper rifle's scope. It sits on the rifle item, so it runs exactly while the rifle is
// equipped: then zooming eases the player's camera to its sniper field of view (about 15
// degrees) instead of the usual zoom, and while the view is narrower than 25 degrees (looking
// through the scope) the rifle's own model is hidden.
#include "platform/scene/Entity.h"

namespace cr {

class Camera;
class MeshRenderer;
class ThirdPersonCamera;

class MSniperRifle : public Component {
public:
    /// The player's camera controller, found in the scene.
    Ref<ThirdPersonCamera> cameraController;
    /// The camera on the camera controller's entity.
    Ref<Camera> cam;
    /// The rifle's visible mesh.
    Ref<MeshRenderer> sniperRenderer;
    /// The mesh is hidden (scope view).
    bool isRenderOff = false;

    /// Below this field of view, degrees, the view is through the scope.
    static constexpr float kScopeFieldOfView = 25;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void FindCamera();
};

}  // namespace cr
