#pragma once
// A trace on a jetpack's trigger: logs the player walking into it.
#include "platform/scene/Component.h"

namespace cr {

class MJetPack : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace cr
