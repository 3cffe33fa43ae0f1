/*
 * Schedules three delayed calls in Start, each tied to this component, and returns at once.
 */
#include "services/BootStarter.h"

#include "platform/graphics/Camera.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/log/Debug.h"
#include "services/AdManager.h"

namespace cr {

void BootStarter::Start() {
    if (!(AdManager::Instance && AdManager::Instance->isTestMode))
        Invoke("ShowBanner", kBannerDelay, [this] { ShowBanner(); });
    Invoke("ShowAppOpen", kReleaseDelay, [this] { ShowAppOpen(); });
    Invoke("LoadNextScene", kLoadDelay, [this] { LoadNextScene(); });
}

void BootStarter::LoadNextScene() { LoadingScreen::Load(world(), nextSceneName); }

void BootStarter::ShowBanner() {
    AdManager* ads = AdManager::Instance;
    // Tested again when the delay ends, because the manager may have gone, or its test mode or
    // DisableAllAds may have changed since Start.
    if (ads && !ads->DisableAllAds && !ads->isTestMode) ads->ShowBannerAd();
}

void BootStarter::ShowAppOpen() {
    Debug::SetEnabled(false);
    Screen::SetSleepTimeout(-1);
}

}  // namespace cr
