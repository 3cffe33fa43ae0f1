#pragma once
// The dialog that opens when the player dies. Time keeps running behind it (a mission clock can
// still run out) while the sound is off; a rewarded video revives the player, giving up fails
// the mission. Its waits are in real time, so they also run out while the game is paused.
#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"

namespace cr {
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
    Task ReviveAfterReward();
    Task Closing();
};

}  // namespace cr
