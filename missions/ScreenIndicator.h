#pragma once
// An objective marker on the HUD: it sits on its objective while that is on screen and slides
// along an inset of the screen border, pointing toward it, while it is not; a label shows the
// distance in whole metres.
#include "platform/math/Math.h"
#include "platform/scene/Entity.h"

namespace cr {

class Camera;
namespace ui {
class Text;
class RectTransform;
class Image;
}  // namespace ui

class ScreenIndicator : public Component {
public:
    Ref<Camera> cam;
    NodeRef target;
    NodeRef player;
    Ref<ui::Text> distanceText;
    Color onScreenColor{1, 1, 1, 1};
    Color offScreenColor{1, 0.6f, 0, 1};
    float indicatorOffscreenBorder = 0.075f;
    Ref<ui::RectTransform> indicator;
    Ref<ui::Image> IndicatorImage;
    bool _isElementOnScreen = false;
    float _distance = 0;
    bool onScreenColorChanged = false;
    bool offScreenColorChanged = false;

    void SetValues(Camera* camera, Node* objective);
    void OnCameraChangedDone();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Where the marker goes for a projected point (pixels from the bottom-left, z = depth):
    /// the point itself when on screen, else the border point toward it.
    static Vec2 MarkerPoint(Vec3 projected, Vec2 screen, float border, bool& onScreen);
};

/// A cut-scene camera that hovers at a placed position, bobbing its height, looking at its
/// objective.
class MObjectiveCamera : public Component {
public:
    NodeRef target;
    NodeRef camPosition;
    float upValue = 10;
    float time = 5;

    void SetTarget(Node* t, Node* p);
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace cr
