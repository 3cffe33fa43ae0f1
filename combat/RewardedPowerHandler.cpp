/*
 * Spends, shows and refills the stored uses of three powers. A press passes a short guard, then
 * either takes one use and performs the power after a delay or, with none left, asks for a video.
 * The delayed tasks are not handed the power's number: they read powerSelectState when they wake,
 * so it must still hold the right choice then. Storage is the source of the counts, and the labels
 * and badges only mirror it.
 */
#include "combat/RewardedPowerHandler.h"

#include <algorithm>
#include <string>

#include "core/MGameController.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"

namespace cr {

RewardedPowerHandler* RewardedPowerHandler::inst = nullptr;

namespace {
constexpr float kPressGuard = 2.5f;  // game seconds between accepted presses
constexpr float kPowerDelay = 0.1f;
constexpr int kFirstUses = 3;

// Reopens input after the wait; the press itself closes it.
Task PressGuard(RewardedPowerHandler* self) {
    Debug::Log("Power Done   " + std::to_string(self->powerSelectState));
    co_await Seconds(kPressGuard);
    self->InputFlag = true;
}

// The guard of 2.5 seconds outlasts this delay of 0.1, so another press cannot change the chosen
// power in between.
Task PerformPower(RewardedPowerHandler* self) {
    co_await Seconds(kPowerDelay);
    int state = self->powerSelectState;
    Node* n = self->ButtonCallMGameController.get();
    MGameController* gc = n ? n->entity().GetComponent<MGameController>() : nullptr;
    if (!gc) {
        Debug::LogError("powers: the power panel has no gameplay controller to call");
        co_return;
    }
    if (state < 0 || state >= static_cast<int>(self->PowerUps.size())) co_return;
    gc->perform(state, self->PowerUps[state].inputHoldTime);
}

// If no power was chosen since the panel was made, powerSelectState is still 0 and the first power
// is refilled.
Task Refill(RewardedPowerHandler* self) {
    co_await Seconds(kPowerDelay);
    int state = self->powerSelectState;
    const char* key = RewardedPowerHandler::KeyOf(state);
    if (!*key) co_return;
    // Every granted reward comes here, whatever asked for the video (a revive, more time, a
    // dropped car): a refill tops the power up to 2 or 3 uses and never takes any away.
    int uses = std::max(Random::Range(2, 4), StoredSettings::GetInt(key));
    StoredSettings::SetInt(key, uses);
    if (state < static_cast<int>(self->PowerUps.size())) {
        if (auto* t = self->PowerUps[state].Count.get()) t->text = std::to_string(uses);
        if (Entity* b = self->PowerUps[state].Ads.entity()) b->SetActive(false);
    }
}
}  // namespace

// The fallback is an empty string rather than null, so callers can test the first character
// directly.
const char* RewardedPowerHandler::KeyOf(int state) {
    switch (state) {
        case 0: return "P_SuperP_1";
        case 1: return "P_SuperP_2";
        case 2: return "P_SuperP_3";
        default: return "";
    }
}

std::array<int, 3> RewardedPowerHandler::StoredCounts() {
    return {StoredSettings::GetInt(KeyOf(0)), StoredSettings::GetInt(KeyOf(1)),
            StoredSettings::GetInt(KeyOf(2))};
}

// A panel set up with fewer than three entries is allowed: the uses are stored all the same, only
// the label is skipped.
void RewardedPowerHandler::ShowCount(int i, int count) {
    if (i < static_cast<int>(PowerUps.size()))
        if (auto* t = PowerUps[i].Count.get()) t->text = std::to_string(count);
}

void RewardedPowerHandler::ShowBadge(int i, bool on) {
    if (i < static_cast<int>(PowerUps.size()))
        if (Entity* b = PowerUps[i].Ads.entity()) b->SetActive(on);
}

void RewardedPowerHandler::OnEnable() {
    inst = this;
    // A guard left closed by an earlier showing must not block the first press.
    InputFlag = true;
    AdManager::RewardedAdDoneEvent.Add(this, &RewardedPowerHandler::OnRewardedAdDone);
    // The mark is stored along with the starting uses, so showing the panel again does not put
    // spent counts back to 3.
    if (StoredSettings::GetInt("P_SuperP_FirstTime") == 0) {
        StoredSettings::SetInt("P_SuperP_FirstTime", 1);
        for (int i = 0; i < 3; ++i) StoredSettings::SetInt(KeyOf(i), kFirstUses);
    }
    for (int i = 0; i < 3; ++i) {
        int count = StoredSettings::GetInt(KeyOf(i));
        if (count < 1) {
            ShowBadge(i, true);
        } else {
            ShowBadge(i, false);
            ShowCount(i, count);
        }
    }
}

void RewardedPowerHandler::OnDisable() {
    AdManager::RewardedAdDoneEvent.Remove(this, &RewardedPowerHandler::OnRewardedAdDone);
    InputFlag = true;
}

void RewardedPowerHandler::OnDestroy() {
    // Another panel may have taken over inst since; it must not be cleared then.
    if (inst == this) inst = nullptr;
}

void RewardedPowerHandler::ShowRewardedAd(int state) {
    if (!InputFlag) return;
    InputFlag = false;
    StartTask("PressGuard", PressGuard(this));

    const char* key = KeyOf(state);
    // An unknown number gives nothing, yet it has already closed the guard for 2.5 seconds.
    if (!*key) return;
    int count = StoredSettings::GetInt(key);
    if (count <= 0) {
        // Stored before the video is asked for, as the refill goes to this power.
        powerSelectState = state;
        if (AdManager::Instance) AdManager::Instance->ShowRewardedAd();
        return;
    }
    // The use is taken at the press, before the power is performed: 1 left becomes 0 and the badge
    // appears at once.
    StoredSettings::SetInt(key, count - 1);
    int left = StoredSettings::GetInt(key);
    if (left == 0) ShowBadge(state, true);
    ShowCount(state, left);
    powerSelectState = state;
    StartTask("PerformPower", PerformPower(this));
}

void RewardedPowerHandler::OnRewardedAdDone() { StartTask("Refill", Refill(this)); }

// When the same reward also starts a refill, that one wakes later and sees these raised counts: a
// chosen power at 0 goes to 1 here, then to 2 or 3.
void RewardedPowerHandler::rewardoncheats() {
    for (int i = 0; i < 3; ++i) {
        int count = StoredSettings::GetInt(KeyOf(i)) + 1;
        StoredSettings::SetInt(KeyOf(i), count);
        ShowCount(i, count);
        ShowBadge(i, false);
    }
}

}  // namespace cr
