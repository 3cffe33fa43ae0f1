#pragma once
// The briefing every mission opens with, and the way every mission hears that it is over.
//
// While the briefing runs the player's controls are away and the mission's statements show one
// after another in the statement box (the parent entity of the gameplay controller's
// `dialogText`): the first stays the mission's `delay` seconds (game time), every later one
// `delay` again, or a fixed time for a mission that sets one. The shared skip button is hidden
// as the briefing starts and shows 2 s in. After the last statement, or at the skip, the dealers
// go (with their cut-scene camera), the box goes and the player gets his controls back.
//
// A mission that ends while its briefing still runs (a death, the pause menu) gets the player's
// controls and camera back here too, but leaves the dealers alone: the failure brings them back.
//
// Each mission owns one briefing and keeps its own fields (`missionStatment`, `delay`, `index`),
// which the briefing reads and writes, and its own operation names, which the briefing calls.
#include <string>
#include <vector>

#include "missions/MDeadDialog.h"
#include "missions/MMissionPassed.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"

namespace cr {

class Entity;

class MissionBriefing {
public:
    /// Seconds into the briefing at which the skip button shows.
    static constexpr float kSkipButtonDelay = 2.f;

    /// `laterDelay` above 0: once the second statement shows, `delay` becomes `laterDelay` (so
    /// every later statement, and the first one of the mission's next run, stays that long);
    /// 0 leaves `delay` as the scene set it.
    MissionBriefing(Component& mission, const std::vector<std::string>& statements, float& delay,
                    int& index, float laterDelay = 0)
        : mission_(mission), statements_(statements), delay_(delay), index_(index),
          laterDelay_(laterDelay) {}
    MissionBriefing(const MissionBriefing&) = delete;
    MissionBriefing& operator=(const MissionBriefing&) = delete;

    /// Starts the briefing, in this order: the statement box on and cleared; `skip` the skip
    /// button's click listener (once, however often the mission comes on), the button hidden
    /// and `showSkip` called 2 s later; statement 0 shown and `index` at 1; `cycle` started as
    /// the mission's task "UpdateMissionStatment".
    template <class M>
    void Begin(M& mission, void (M::*skip)(), void (M::*showSkip)(), Task (M::*cycle)()) {
        OpenBox();
        if (ui::Button* button = SkipButton()) {
            button->onClick.Remove(&mission, skip);
            button->onClick.Add(&mission, skip);
            button->entity().SetActive(false);
        }
        mission.Invoke("ActivateSkipButton", kSkipButtonDelay, [&mission, showSkip] { (mission.*showSkip)(); });
        index_ = 0;
        Show(0);
        index_ = 1;
        running_ = true;
        mission.StartTask("UpdateMissionStatment", (mission.*cycle)());
    }
    /// The mission goes off: `skip` stops listening to the skip button.
    template <class M>
    void Close(M& mission, void (M::*skip)()) {
        if (ui::Button* button = SkipButton()) button->onClick.Remove(&mission, skip);
    }

    /// The statement cycle: waits `delay`, shows statement `index` and moves `index` on, until
    /// none is left; then the briefing ends.
    Task Statements();
    /// Ends a running briefing at once (its task stops); nothing once it is over.
    void Skip();
    /// A mission has ended: a briefing still running stops, the box goes, the player's controls
    /// and camera come back and the cut-scene camera goes off; the dealers are left as they are.
    void Abandon();
    /// The briefing is on screen (from Begin until its end, the skip or Abandon).
    bool running() const { return running_; }

    /// Shows the shared skip button.
    static void ShowSkipButton();
    /// Hides the mission clock. A mission given up from the dead dialog or the pause menu calls
    /// it as it ends: its clock would otherwise run on and open the out-of-time dialog over free
    /// play (a pass or a time-out has stopped it already).
    static void StopClock();

    /// `onEnded` listens to the four events that end a mission, in this order: out of time,
    /// mission passed, death, restart from the pause menu.
    template <class M>
    static void ListenForEnd(M& mission, void (M::*onEnded)()) {
        MOutOfTimeDialog::OnMissionFailed.Add(&mission, onEnded);
        MMissionPassed::MissionPassedEvent.Add(&mission, onEnded);
        MDeadDialog::OnMissionFailed.Add(&mission, onEnded);
        MPauseDialog::OnMissionRestart.Add(&mission, onEnded);
    }
    template <class M>
    static void StopListeningForEnd(M& mission, void (M::*onEnded)()) {
        MOutOfTimeDialog::OnMissionFailed.Remove(&mission, onEnded);
        MMissionPassed::MissionPassedEvent.Remove(&mission, onEnded);
        MDeadDialog::OnMissionFailed.Remove(&mission, onEnded);
        MPauseDialog::OnMissionRestart.Remove(&mission, onEnded);
    }

private:
    static ui::Button* SkipButton();
    static Entity* StatementBox();
    /// The statement box on, its text cleared.
    static void OpenBox();
    /// Statement i in the box (the text cleared first; left empty outside the list).
    void Show(int i);
    /// After the last statement or the skip: dealers off, box off, controls back.
    void End();

    Component& mission_;
    const std::vector<std::string>& statements_;
    float& delay_;
    int& index_;
    const float laterDelay_;
    bool running_ = false;
};

}  // namespace cr
