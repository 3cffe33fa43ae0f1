#include "services/Myadscalling.h"

#include <string>

#include "platform/log/Debug.h"
#include "services/AdManager.h"

namespace cr {
namespace {
// A button may be pressed while no ad manager lives (a test scene started on its own after
// the manager was removed): the press is dropped with one line instead of a crash.
AdManager* Manager(const char* button) {
    if (!AdManager::Instance) Debug::LogWarning(std::string("ads: no ad manager; ") + button + " ignored");
    return AdManager::Instance;
}
}  // namespace

void Myadscalling::showIntertital() {
    if (AdManager* m = Manager("showIntertital")) m->ShowInterstitialAd();
}

void Myadscalling::showbanner() {
    if (AdManager* m = Manager("showbanner")) m->ShowBannerAd();
}

void Myadscalling::hidebanner() {
    if (AdManager* m = Manager("hidebanner")) m->HideBannerAd();
}

void Myadscalling::showrewarded() {
    if (AdManager* m = Manager("showrewarded")) m->ShowRewardedAd();
}

void Myadscalling::showbigbanner() {
    if (AdManager* m = Manager("showbigbanner")) m->showBigbanner();
}

void Myadscalling::showappOpen() {}

}  // namespace cr
