/*
 * Builds a hold-to-zoom button that starts hidden, along with a component that copies the player
 * camera's sniper flag into the button's active state on every update.
 */
#include "scenes/openworld/ZoomButton.h"

#include "core/MGameController.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchControls.h"
#include "scenes/openworld/UiKit.h"

namespace cr {

using namespace uikit;

void ZoomButtonVisibility::Update() {
    Entity* b = button.get();
    if (!b) return;
    bool sniper = false;
    if (MGameController* gc = MGameController::Instance)
        if (Entity* cam = gc->playerCamera.get())
            if (auto* tp = cam->GetComponent<ThirdPersonCamera>()) sniper = tp->isSniperActive;
    // Calls SetActive only when the state differs. With no controller, camera or
    // ThirdPersonCamera, sniper stays false and the button hides.
    if (b->activeSelf() != sniper) b->SetActive(sniper);
}

void BuildZoomButton(Node* panel) {
    ui::Button* zoom = MakeButton(panel, "ZoomButton", kBottomRight, {-110, 280}, {120, 120}, "ZOOM", nullptr);
    zoom->entity().AddComponent<ui::HoldInput>()->button = "zoom";
    zoom->entity().SetActive(false);
    // The keeper sits on the panel, so it runs while the button itself is hidden.
    auto* keeper = panel->entity().AddComponent<ZoomButtonVisibility>();
    keeper->button = &zoom->entity();
}

}  // namespace cr
