#pragma once
// The power panel of the HUD: three buttons, one per super power, each with a stored count of
// uses ("P_SuperP_1".."P_SuperP_3"; 3 each for a new player). A press uses one and performs the
// power; a press on a used-up power (its badge shows) asks for a rewarded video instead, and a
// granted reward refills the power chosen last with 2 or 3 uses. One press is accepted per
// 2.5 s of game time, across all three buttons.
#include <array>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace ui {
class Button;
class Text;
}  // namespace ui

struct ButtonPowerup {
    Ref<ui::Button> PowerUpB;
    NodeRef Ads;            // the badge shown while the count is 0
    Ref<ui::Text> Count;
    float inputHoldTime = 2.5f;  // real seconds the power holds, passed to perform
};

class RewardedPowerHandler : public Component {
public:
    int powerSelectState = 0;
    std::vector<ButtonPowerup> PowerUps;
    NodeRef ButtonCallMGameController;
    static RewardedPowerHandler* inst;
    bool InputFlag = true;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The press of power button `state` (0, 1, 2).
    void ShowRewardedAd(int state);
    /// A granted rewarded video (listened to while the panel is active).
    void OnRewardedAdDone();
    /// One more use of each power.
    void rewardoncheats();

    /// The stored key of power `state` ("P_SuperP_1" for 0), or "" for another value.
    static const char* KeyOf(int state);
    /// The stored uses left of the three powers.
    static std::array<int, 3> StoredCounts();

private:
    void ShowCount(int i, int count);
    void ShowBadge(int i, bool on);
};

}  // namespace cr
