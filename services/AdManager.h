#pragma once
// All advertising goes through the one AdManager: banners, interstitials and rewarded videos on
// the ad network. Gameplay and menus call a handful of operations and, for rewarded videos,
// listen to RewardedAdDoneEvent while their screen is showing. The first manager created wins
// and survives scene loads; later copies remove themselves.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/tasks/Task.h"

namespace cr {

class AdManager : public Component {
public:
    static AdManager* Instance;
    bool _isRewardedAvailable = false;
    bool _isBannerAvailable = true;
    static Event RewardedAdDoneEvent;
    bool DisableAllAds = false;
    std::string InGame_AdShowTime = "90";
    bool disableSecondNetwork = false;
    bool topBannerPriority = false;
    bool appOpenPriority = false;
    bool disableAppOpenOnResume = true;
    bool bigBannerPriority = false;
    bool rewardedPriority = false;
    bool menuPriority = true;
    bool gameplayPriority = true;
    std::string _moreGameLink;
    bool isShowingAd = false;
    bool isTestMode = false;
    int memory = 0;
    static Event OnInterstitialSucess;

    void ShowBannerAd();
    void HideBannerAd();
    void showBigbanner();
    void destroyBannerAd();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    bool isRewardedReady() const;
    void LoadAdsUnits();
    void ResetAdShowVar();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// The longest wait between two tries of a banner that failed to load, real seconds.
    static constexpr float kBannerRetryMaxSeconds = 60.f;

private:
    void RetryBanner();
    Task BannerRetry(float seconds);
    int bannerFailures_ = 0;  // in a row, since the last banner loaded
};

}  // namespace cr
