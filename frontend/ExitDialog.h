#pragma once
#include "platform/scene/Entity.h"

namespace cr {
namespace ui {
class CanvasGroup;
}

/// The quit confirmation: fades in when opened; "yes" ends the game, "no" fades it away.
class ExitDialog : public Component {
public:
    Ref<ui::CanvasGroup> cg;

    void OnEnable() override;
    void YesButton();
    void NoButton();
    void ShowInter();
    void DeActivate();
};

}  // namespace cr
