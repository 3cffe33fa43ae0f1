/*
 * Marks the player's camera controller as using the sniper rifle while this component is enabled,
 * and switches the rifle's mesh off and on as the camera's field of view crosses the scope limit.
 */
#include "combat/MSniperRifle.h"

#include "platform/character/ThirdPersonCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"

namespace cr {

void MSniperRifle::Awake() { FindCamera(); }

void MSniperRifle::FindCamera() {
    if (!cameraController) cameraController = world().FindObjectOfType<ThirdPersonCamera>(true);
    // The camera is looked up through the controller, so the controller has to be found first.
    if (!cam)
        if (ThirdPersonCamera* c = cameraController.get()) cam = c->entity().GetComponent<Camera>();
}

void MSniperRifle::OnEnable() {
    // A rifle carried by a character made before the scene's camera finds it now.
    FindCamera();
    if (ThirdPersonCamera* c = cameraController.get()) c->isSniperActive = true;
    Debug::Log("Sniper Active");
}

void MSniperRifle::OnDisable() {
    if (ThirdPersonCamera* c = cameraController.get()) c->isSniperActive = false;
}

void MSniperRifle::Update() {
    Camera* c = cam.get();
    MeshRenderer* mesh = sniperRenderer.get();
    if (!c || !mesh) return;
    // isRenderOff limits the writes to actual crossings. At exactly 25 degrees neither branch
    // applies and the mesh stays as it was.
    if (c->fieldOfView < kScopeFieldOfView && !isRenderOff) {
        mesh->visible = false;
        isRenderOff = true;
    } else if (c->fieldOfView > kScopeFieldOfView && isRenderOff) {
        mesh->visible = true;
        isRenderOff = false;
    }
}

}  // namespace cr
