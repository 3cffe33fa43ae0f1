/*
 * Projects the objective through the current camera each frame and places a HUD marker at the
 * resulting point, or at an inset border point when it lies outside the view. The camera comes
 * from SetValues and is replaced whenever the game controller announces a change. The second
 * component here moves a cut-scene camera with an endless tween on its height while Update keeps
 * it turned to its target.
 */
#include "missions/ScreenIndicator.h"

#include <cmath>

#include "core/MGameController.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cr {

void ScreenIndicator::SetValues(Camera* camera, Node* objective) {
    cam = camera;
    target = objective;
}

void ScreenIndicator::OnEnable() {
    if (!player && MGameController::Instance) player = MGameController::Instance->player;
    indicator = GetComponent<ui::RectTransform>();
    IndicatorImage = GetComponent<ui::Image>();
    MGameController::onCameraChanged.Add(this, &ScreenIndicator::OnCameraChangedDone);
}

void ScreenIndicator::OnDisable() {
    MGameController::onCameraChanged.Remove(this, &ScreenIndicator::OnCameraChangedDone);
}

void ScreenIndicator::OnCameraChangedDone() {
    Debug::Log("Camear Change");
    if (MGameController::Instance) cam = MGameController::Instance->ModeProjectionCamera();
}

Vec2 ScreenIndicator::MarkerPoint(Vec3 p, Vec2 screen, float border, bool& onScreen) {
    onScreen = p.z > 0 && p.x > 0 && p.x < screen.x && p.y > 0 && p.y < screen.y;
    if (onScreen) return {p.x, p.y};
    // A point behind the camera projects mirrored through the screen centre, so both axes are
    // flipped back before the direction is taken.
    if (p.z < 0) {
        p.x = screen.x - p.x;
        p.y = screen.y - p.y;
    }
    Vec2 c{screen.x / 2, screen.y / 2};
    float b = std::min(c.x, c.y) * mathf::Clamp01(border);
    float a = std::atan2(p.y - c.y, p.x - c.x) - kPi / 2;
    float s = std::sin(a), k = std::cos(a);
    float m = k / -s;  // -s is 0 only straight up or down, where the first branch below holds
    // The marker is first put on the top or bottom edge, with dx following from the slope m; if
    // that overshoots a side, it moves to the side edge and dy is recomputed. On a 1920x1080
    // screen with border 0.075, b is 40.5. A point 1920 right of and 960 above the centre has m =
    // 0.5, so dy = 499.5 and dx = 999; dx is cut to 919.5, dy becomes 459.75, and the result is
    // (1879.5, 999.75).
    float dy = k > 0 ? c.y - b : -(c.y - b);
    float dx = std::isfinite(m) && m != 0 ? dy / m : 0;
    if (dx > c.x - b) {
        dx = c.x - b;
        dy = m * dx;
    } else if (dx < -(c.x - b)) {
        dx = -(c.x - b);
        dy = m * dx;
    }
    return {c.x + dx, c.y + dy};
}

void ScreenIndicator::Update() {
    Node* t = target.get();
    if (!t) {
        world().Destroy(&entity());
        return;
    }
    Camera* c = cam.get();
    if (!c) return;
    Vec3 p = c->WorldToScreenPoint(t->position());
    Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    bool visible = false;
    Vec2 at = MarkerPoint(p, screen, indicatorOffscreenBorder, visible);
    _isElementOnScreen = visible;
    if (Node* pl = player.get()) {
        Vec3 d = pl->position() - t->position();
        // Ground distance only, height is ignored. Without a player the last value stays.
        _distance = std::sqrt(d.x * d.x + d.z * d.z);
    }
    // The two flags both start false, so the first frame sets a colour; after that it is written
    // only when the marker crosses the screen edge.
    if (!visible && !offScreenColorChanged) {
        if (auto* img = IndicatorImage.get()) img->color = offScreenColor;
        offScreenColorChanged = true;
        onScreenColorChanged = false;
    } else if (visible && !onScreenColorChanged) {
        if (auto* img = IndicatorImage.get()) img->color = onScreenColor;
        onScreenColorChanged = true;
        offScreenColorChanged = false;
    }
    if (auto* text = distanceText.get()) text->text = std::to_string(static_cast<int>(_distance)) + "m";
    if (auto* rt = indicator.get()) rt->SetScreenPosition(at);
}

// The position is read only in OnEnable, so set it before the component comes on; the target is
// read every frame.
void MObjectiveCamera::SetTarget(Node* t, Node* p) {
    target = t;
    camPosition = p;
}

void MObjectiveCamera::OnEnable() {
    if (Node* p = camPosition.get()) node().SetPosition(p->position());
    tween::MoveY(&entity(), upValue, time).SetLoops(-1, LoopType::PingPong);
}

void MObjectiveCamera::Update() {
    if (Node* t = target.get()) node().LookAt(t->position());
}

// The loop count of -1 never finishes by itself, and OnEnable starts a new tween each time.
void MObjectiveCamera::OnDisable() { tween::Kill(&entity()); }

}  // namespace cr
