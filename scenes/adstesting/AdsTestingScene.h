#pragma once
// The "AdsTesting" scene: a screen of ad buttons for trying the ad network by hand or from the
// console. Buttons are named "<panel>/<operation>":
//   Myadscalling/showIntertital, /showbanner, /hidebanner, /showrewarded, /showbigbanner,
//   /showappOpen                       forward to the ad manager (app-open requests nothing)
//   AdsTester/ShowBannerAd, /HideBannerAd, /ShowInterstitial, /ShowRewardedAd
//                                      the test panel (its interstitial and rewarded do nothing)
//   AdsTester/RewardText               reads "Reward Done" once a rewarded video paid out
//   MainMenuButton                     back to the main menu
namespace cr {
class World;

inline constexpr const char* kAdsTestingScene = "AdsTesting";

/// Builds the ad test scene. It brings an ad manager of its own for when it is started
/// directly; behind the boot scene that copy removes itself and the boot's manager serves.
void BuildAdsTesting(World& w);

}  // namespace cr
