// Console state of the gameplay controller: the wanted level and the busted bar.
#include "app/GameApp.h"
#include "core/Busted.h"
#include "core/MGameController.h"
#include "platform/ui/Image.h"

namespace cr {

void RegisterGameplayCommands(GameApp& app) {
    Console& c = app.console();
    c.RegisterState("police", [] {
        MGameController* gc = MGameController::Instance;
        if (!gc) return Json(nullptr);
        float fill = 0;
        if (Busted::Instace && Busted::Instace->bustedBar) fill = Busted::Instace->bustedBar->fillAmount();
        bool active = gc->policeController && gc->policeController->activeSelf();
        return Json{{"active", active},
                    {"cars", gc->policeCarCount},
                    {"killed", gc->normalPeopleKilled},
                    {"busting", gc->isBusting},
                    {"bustedFill", Rounded(fill, 3)}};
    });
}

}  // namespace cr
