#pragma once
// The settings panel: the graphics quality choice (a tick mark per option, remembered in
// "ticks") and the master volume slider (remembered in "volume"). The quality choice is stored
// for whoever adapts the graphics to it; the panel itself changes no graphics setting.
#include <vector>

#include "platform/scene/Entity.h"

namespace cr {
namespace ui {
class Slider;
}

class settingpanel : public Component {
public:
    std::vector<Ref<Entity>> ticks;
    Ref<ui::Slider> voulmeslider;

    void OnEnable() override;
    /// Shows tick `num` alone and stores it. An option the panel does not have is refused with
    /// a warning and changes nothing.
    void qualitysetting(int num);
    void volumesetting();
};

}  // namespace cr
