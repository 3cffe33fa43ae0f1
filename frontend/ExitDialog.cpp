#include "frontend/ExitDialog.h"

#include "platform/app/Application.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

namespace cr {

void ExitDialog::OnEnable() {
    if (auto* g = cg.get()) tween::Alpha(g, 1, 1);
    Invoke("ShowInter", 1.1f, [this] { ShowInter(); });
}

void ExitDialog::YesButton() { Application::Quit(); }

void ExitDialog::NoButton() {
    if (auto* g = cg.get()) tween::Alpha(g, 0, 1);
    Invoke("DeActivate", 1.1f, [this] { DeActivate(); });
}

// The dialog's ad slot: nothing is shown while the player decides.
void ExitDialog::ShowInter() {}

void ExitDialog::DeActivate() { entity().SetActive(false); }

}  // namespace cr
