#pragma once
// The ad test panel: banner buttons forward to the ad manager, and while the panel is showing
// it listens for rewarded videos and reports a paid reward as "Reward Done". Its interstitial
// and rewarded buttons request nothing (the forwarding buttons beside it do).
#include "platform/scene/Entity.h"

namespace cr {
namespace ui {
class Text;
}

class AdsTester : public Component {
public:
    Ref<ui::Text> rewardText;

    void OnEnable() override;
    void OnDisable() override;

    void OnRewardedDone();
    void ShowBannerAd();
    void HideBannerAd();
    void ShowInterstitial();
    void ShowRewardedAd();
};

}  // namespace cr
