#pragma once
// A UI group: fades a panel and everything below it (the alphas of nested groups multiply),
// and can make the whole panel ignore touches.
#include "platform/scene/Component.h"

namespace cr::ui {

class CanvasGroup : public Component {
public:
    /// 0..1 (values outside are read clamped); multiplies into every graphic below.
    float alpha = 1.f;
    /// False makes every button and slider below unclickable.
    bool interactable = true;
    /// False lets touches pass through the whole panel to what lies beneath.
    bool blocksRaycasts = true;
    /// True stops the groups above from affecting this one.
    bool ignoreParentGroups = false;
};

/// Product of the alphas of the active, enabled groups on `e` and its ancestors (up to a group
/// that ignores its parents). 1 when there is none.
float GroupAlpha(const Entity& e);
/// False when an active, enabled group on `e` or above is not interactable.
bool GroupInteractable(const Entity& e);
/// False when an active, enabled group on `e` or above does not block raycasts.
bool GroupBlocksRaycasts(const Entity& e);

}  // namespace cr::ui
