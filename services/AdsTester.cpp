/*
 * Ties a test panel to the ad manager's static Instance. Banner presses look the manager up each
 * time, and the reward listener is added on enable and removed on disable, so the two must stay
 * paired.
 */
#include "services/AdsTester.h"

#include <string>

#include "platform/log/Debug.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"

namespace cr {
namespace {
// Gives null after the warning when no manager exists, so callers must test the result.
AdManager* Manager(const char* button) {
    if (!AdManager::Instance) Debug::LogWarning(std::string("ads: no ad manager; ") + button + " ignored");
    return AdManager::Instance;
}
}  // namespace

// Every listener hears every reward, so the panel listens only while it is on screen.
void AdsTester::OnEnable() { AdManager::RewardedAdDoneEvent.Add(this, &AdsTester::OnRewardedDone); }

void AdsTester::OnDisable() { AdManager::RewardedAdDoneEvent.Remove(this, &AdsTester::OnRewardedDone); }

void AdsTester::OnRewardedDone() {
    if (auto* text = rewardText.get()) text->text = "Reward Done";
}

void AdsTester::ShowBannerAd() {
    if (AdManager* m = Manager("ShowBannerAd")) m->ShowBannerAd();
}

void AdsTester::HideBannerAd() {
    if (AdManager* m = Manager("HideBannerAd")) m->HideBannerAd();
}

void AdsTester::ShowInterstitial() {}

void AdsTester::ShowRewardedAd() {}

}  // namespace cr
