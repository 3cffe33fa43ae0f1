#pragma once
// The in-game ad countdown: "AD SHOWING IN 5", 4, 3, 2, 1, then an interstitial.
#include "platform/scene/Entity.h"

namespace cr {
namespace ui {
class Text;
}

class MAdDialog : public Component {
public:
    Ref<ui::Text> adText;
    int t = 5;

    void OnEnable() override;

private:
    void ShowCount();
    Task Countdown();
};

}  // namespace cr
