#pragma once
// The dialog that opens when the mission clock runs out. It fades in, and 1.1 s later pauses
// the game. A rewarded video buys three more minutes; giving up fails the mission.
#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"

namespace cr {
namespace ui {
class CanvasGroup;
}

class MOutOfTimeDialog : public Component {
public:
    Ref<ui::CanvasGroup> cGroup;
    /// Raised when the player gives up: the mission's objects remove themselves, the dealers
    /// come back.
    static Event OnMissionFailed;

    void GetMoreTime();
    void OnRewardedAdCompleted();
    void ResumeGame();
    void CloseDialog();
    void Restart();
    void GoHome();
    void PauseGame();
    void DeActivateMe();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Leave();
};

}  // namespace cr
