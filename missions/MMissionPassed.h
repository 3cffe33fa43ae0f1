#pragma once
// The mission-passed banner (the gameplay controller's missionCompleteDialog). On opening it
// shows the reward as "$<reward>", plays the jingle and tells the running mission to clean up
// (MissionPassedEvent); 3 s later it closes and brings the dealers back. The reward is shown,
// not credited.
#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"

namespace cr {
namespace ui {
class CanvasGroup;
class Text;
}  // namespace ui

class MMissionPassed : public Component {
public:
    Ref<ui::CanvasGroup> missionPassedText;
    Ref<ui::Text> rewardText;
    static Event MissionPassedEvent;

    void DeActivateMe();

    void OnEnable() override;
    void OnDisable() override;

    static constexpr float kShowSeconds = 3.f;
};

/// A completion marker placed in the scene: it points an indicator at itself while active,
/// passes the mission when the scene's binding calls MissionDone, and removes itself when the
/// mission fails or is abandoned.
class MMissionCompleteEvent : public Component {
public:
    void MissionDone();
    void DestroyMe();

    void OnEnable() override;
    void OnDisable() override;
};

/// Opens `endDialog` 5 s after it comes on.
class EnableEndDialog : public Component {
public:
    Ref<Entity> endDialog;

    void Active();
    void OnEnable() override;
};

}  // namespace cr
