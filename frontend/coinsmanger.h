#pragma once
// The coin balance: 1000 coins (and full volume) on the first run, 500 more for every rewarded
// video watched to the end while the balance is on screen. Coins are earned and shown; nothing
// spends them.
#include "platform/scene/Entity.h"

namespace cr {
namespace ui {
class Text;
}

class coinsmanger : public Component {
public:
    Ref<ui::Text> coin;
    Ref<ui::Text> COINS2;
    Ref<Entity> REWARDEDPANEL;
    Ref<Entity> PLAYERS;

    static constexpr int kFirstRunCoins = 1000;
    static constexpr int kRewardCoins = 500;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void watchad();
    void OnRewardedAdCompleted();

private:
    void ShowBalance();
};

}  // namespace cr
