/*
 * Counts down from 5 each time the dialog is enabled, with a task that handles one second and
 * starts its successor; at zero it requests an interstitial, hides the dialog and restores normal
 * time.
 */
#include "services/MAdDialog.h"

#include <string>

#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"

namespace cr {

void MAdDialog::OnEnable() {
    t = 5;
    ShowCount();
    StartTask("Countdown", Countdown());
}

void MAdDialog::ShowCount() {
    if (auto* text = adText.get()) text->text = "AD SHOWING IN <color=red>" + std::to_string(t) + "</color>";
}

Task MAdDialog::Countdown() {
    co_await Seconds(1);
    t -= 1;
    ShowCount();
    if (t == 0) {
        if (AdManager::Instance) AdManager::Instance->ShowInterstitialAd();
        entity().SetActive(false);
        Time::SetTimeScale(1);
        co_return;
    }
    StartTask("Countdown", Countdown());
}

}  // namespace cr
