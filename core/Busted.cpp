/*
 * Moves the bar by the same step in both directions, and a missing controller counts as not
 * busting; at 0.25 per second a fill of 1 drains in 4 s.
 */
#include "core/Busted.h"

#include <algorithm>

#include "core/MGameController.h"
#include "platform/scene/Entity.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

namespace cr {

Busted* Busted::Instace = nullptr;

void Busted::Awake() { Instace = this; }

void Busted::OnDestroy() {
    // Another bar may have taken the slot since.
    if (Instace == this) Instace = nullptr;
}

void Busted::Update() {
    ui::Image* bar = bustedBar.get();
    if (!bar) return;
    MGameController* gc = MGameController::Instance;
    float step = bustedSpeed * Time::deltaTime();
    if (gc && gc->isBusting) {
        bar->SetFillAmount(bar->fillAmount() + step);
    } else {
        bar->SetFillAmount(bar->fillAmount() - step);
        if (bar->fillAmount() <= 0) entity().SetActive(false);
    }
}

}  // namespace cr
