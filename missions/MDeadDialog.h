#pragma once
// The dialog that opens when the player dies. Time keeps running behind it (a mission clock can
// still run out) while the sound is off; a rewarded video revives the player where he fell,
// giving up fails the mission and brings him back at his start point. Its waits are in real time, so they also run out while the game is paused.
#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"

namespace cr {
class MGameController;
namespace ui {
class CanvasGroup;
}

class MDeadDialog : public Component {
public:
    Ref<ui::CanvasGroup> cGroup;
    /// Stands in for the flight camera while the player died in the air.
    Ref<Entity> DummyCamera;
    /// Raised when the player gives up (a different event from the out-of-time dialog's).
    static Event OnMissionFailed;

    void RefillHealth();
    void OnRewardedAdCompleted();
    void ResumeGame();
    void DeActivateMe();
    void CloseDialog();
    void Restart();
    void GoHome();
    void PauseGame();

    void OnEnable() override;
    void OnDisable() override;

    /// Seconds of real time from the reward to the revive, and from resuming to closing.
    static constexpr float kReviveDelay = 1.f;
    static constexpr float kCloseDelay = 0.5f;

private:
    void StartClosing();
    void Revive();
    /// After a death in the air: the craft's holder back in the world, the flight camera back.
    void BackFromTheAir(MGameController& gc);
    Task ReviveAfterReward();
    Task Closing();
};

}  // namespace cr
