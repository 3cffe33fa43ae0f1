#pragma once
// Short-lived debris: switched off 2 seconds after it is switched on.
#include "platform/scene/Component.h"

namespace cr {

class MTRigid : public Component {
public:
    static constexpr float kLifetime = 2.f;  // game seconds

    void OnEnable() override;
    void DeActivate();
};

}  // namespace cr
