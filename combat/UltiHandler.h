#pragma once
// On each super-power avatar: the events of its ultimate animation ("power6") arrive here as
// named messages and go on to the gameplay controller's steps of the same names.
#include "platform/scene/Component.h"

namespace cr {

class UltiHandler : public Component {
public:
    void UltiStartEffect();
    void UltiEndEffect();
    void SpawnLeftHandFireBall();
    void SpawnRightHandFireBall();
    void SpawnBigBang();

    void OnMessage(const Message& m) override;
};

}  // namespace cr
