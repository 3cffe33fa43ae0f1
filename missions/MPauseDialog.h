#pragma once
// The pause menu: it fades in and pauses the game 1.1 s later (an interstitial is asked for
// then). Closing it abandons the running mission; restarting reloads the open scene.
#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"

namespace cr {
namespace ui {
class CanvasGroup;
}

class MPauseDialog : public Component {
public:
    Ref<ui::CanvasGroup> cGroup;
    /// Raised when the player abandons the mission from the pause menu.
    static Event OnMissionRestart;

    void PauseGame();
    void ResumeGam();
    void CloseDialog();
    void Restart();
    void GoHome();
    void DeActivateMe();

    void OnEnable() override;

private:
    void Leave();
};

}  // namespace cr
