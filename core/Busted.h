#pragma once
// The busted bar: fills while a police car is busting the player and drains otherwise; once
// empty it hides its panel (the police show it again when they start busting).
#include "platform/scene/Object.h"
#include "platform/scene/Component.h"

namespace cr {
namespace ui {
class Image;
}

class Busted : public Component {
public:
    static Busted* Instace;

    float bustedSpeed = 0.25f;  // fill per second
    Ref<ui::Image> bustedBar;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

}  // namespace cr
