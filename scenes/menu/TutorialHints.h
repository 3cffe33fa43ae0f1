#pragma once
// Points a tutorial hint at the control it names: a ring round the control, pulsing, and an
// arrow beside it pointing at it, on whichever side of the control is clear of the other
// buttons. Earlier hints make way when a new one comes up, so only the latest speaks.
//
//   auto* p = hint->AddComponent<HintPointer>();
//   p->targetName = "JumpButton";
//   p->ring = ringRect;   p->arrow = arrowImage;   // under the tutorial's canvas
#include <string>
#include <vector>

#include "platform/scene/Entity.h"

namespace cr {
namespace ui {
class Image;
class RectTransform;
}  // namespace ui

class HintPointer : public Component {
public:
    /// The HUD element the hint names (an entity name); empty: the hint points at nothing.
    std::string targetName;
    Ref<ui::RectTransform> ring;
    Ref<ui::Image> arrow;
    /// The hints shown before this one: they go when it comes.
    std::vector<Ref<Entity>> earlier;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Show(bool on);
    Ref<ui::RectTransform> target_;
    float t_ = 0;
};

}  // namespace cr
