/*
 * Keeps the balance in stored settings rather than in a field: a change is written there first,
 * and ShowBalance then reads it back for the label. The reward handler is registered from OnEnable
 * until OnDisable.
 */
#include "frontend/coinsmanger.h"

#include <climits>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"

namespace cr {

void coinsmanger::OnEnable() { AdManager::RewardedAdDoneEvent.Add(this, &coinsmanger::OnRewardedAdCompleted); }

void coinsmanger::OnDisable() { AdManager::RewardedAdDoneEvent.Remove(this, &coinsmanger::OnRewardedAdCompleted); }

void coinsmanger::Start() {
    // The flag turns 1 here, so later starts keep the stored coins and volume.
    if (StoredSettings::GetInt("myotp") == 0) {
        StoredSettings::SetInt("myotp", 1);
        StoredSettings::SetInt("coins", kFirstRunCoins);
        StoredSettings::SetFloat("volume", 1);
    }
    AudioListener::SetVolume(StoredSettings::GetFloat("volume", 1));
    ShowBalance();
}

void coinsmanger::watchad() {
    if (AdManager::Instance) AdManager::Instance->ShowRewardedAd();
}

void coinsmanger::OnRewardedAdCompleted() {
    // A balance edited near the top of the range stops there instead of wrapping negative.
    const int coins = StoredSettings::GetInt("coins");
    // Compared by subtraction because coins + 500 could itself overflow; from INT_MAX - 499
    // upwards the result is INT_MAX.
    StoredSettings::SetInt("coins", coins > INT_MAX - kRewardCoins ? INT_MAX : coins + kRewardCoins);
    ShowBalance();
    if (Entity* p = REWARDEDPANEL.get()) p->SetActive(false);
    if (Entity* p = PLAYERS.get()) p->SetActive(true);
}

void coinsmanger::ShowBalance() {
    if (ui::Text* t = coin.get()) t->text = std::to_string(StoredSettings::GetInt("coins")) + "$";
}

}  // namespace cr
