/*
 * Thin, stateless wrappers through which the mission dialogs reach the clock, the audio listener,
 * tweens, ads and the loading screen.
 */
#include "missions/internal/DialogCommon.h"

#include "platform/audio/AudioSource.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "services/AdManager.h"

namespace cr::dialogs {

void SetPlay(float timeScale, float volume) {
    Time::SetTimeScale(timeScale);
    AudioListener::SetVolume(volume);
}

// A fade started while the time scale is 0 makes no progress until game time runs again.
void Fade(ui::CanvasGroup* group, float alpha, float seconds) {
    if (group) tween::Alpha(group, alpha, seconds);
}

void RequestInterstitial() {
    if (AdManager::Instance) AdManager::Instance->ShowInterstitialAd();
}

void RequestRewarded() {
    if (AdManager::Instance) AdManager::Instance->ShowRewardedAd();
}

void LoadScene(const Component& from, std::string_view scene) { LoadingScreen::Load(from.world(), scene); }

}  // namespace cr::dialogs
