/*
 * Runs a mission's opening lines as a coroutine that belongs to the mission component. A briefing
 * ends when Statements runs out of lines, or earlier through Skip or Abandon; `running_` makes
 * those two do nothing once it is over. The box, text and button are looked up through
 * MGameController at each call, so a missing controller leaves the helpers with nothing to do.
 */
#include "missions/MissionBriefing.h"

#include "core/MGameController.h"
#include "missions/MDealers.h"
#include "missions/MTimer.h"
#include "platform/scene/Entity.h"
#include "platform/ui/Text.h"

namespace cr {

ui::Button* MissionBriefing::SkipButton() {
    MGameController* gc = MGameController::Instance;
    return gc ? gc->skipButton.get() : nullptr;
}

Entity* MissionBriefing::StatementBox() {
    MGameController* gc = MGameController::Instance;
    ui::Text* text = gc ? gc->dialogText.get() : nullptr;
    Node* parent = text ? text->node().parent() : nullptr;
    return parent ? &parent->entity() : nullptr;
}

void MissionBriefing::OpenBox() {
    if (Entity* box = StatementBox()) box->SetActive(true);
    MGameController* gc = MGameController::Instance;
    if (ui::Text* text = gc ? gc->dialogText.get() : nullptr) text->text.clear();
}

void MissionBriefing::Show(int i) {
    MGameController* gc = MGameController::Instance;
    ui::Text* text = gc ? gc->dialogText.get() : nullptr;
    if (!text) return;
    text->text.clear();
    if (i >= 0 && i < static_cast<int>(statements_.size())) text->text = statements_[i];
}

Task MissionBriefing::Statements() {
    for (;;) {
        co_await Seconds(delay_);
        // Tested after the wait, so the last line also gets its full time. With three lines, Begin
        // shows 0, the loop shows 1 and 2, and the third wait leads to End. An empty list still
        // waits once.
        if (index_ >= static_cast<int>(statements_.size())) break;
        Show(index_);
        ++index_;
        if (laterDelay_ > 0) delay_ = laterDelay_;
    }
    End();
}

void MissionBriefing::End() {
    running_ = false;
    if (MDealers* dealers = MDealers::Instance) dealers->DeActivateDealers();
    if (Entity* box = StatementBox()) box->SetActive(false);
    if (MGameController* gc = MGameController::Instance) gc->DisableOrEnablePlayer(true);
}

void MissionBriefing::Skip() {
    if (!running_) return;
    // Without this the cycle would go on changing the text and reach End a second time.
    mission_.StopAllTasks();
    End();
}

void MissionBriefing::Abandon() {
    if (!running_) return;
    running_ = false;
    mission_.StopAllTasks();
    if (Entity* box = StatementBox()) box->SetActive(false);
    if (MGameController* gc = MGameController::Instance) {
        if (Entity* cam = gc->objectCamera.get()) cam->SetActive(false);
        gc->DisableOrEnablePlayer(true);
    }
}

void MissionBriefing::StopClock() {
    MGameController* gc = MGameController::Instance;
    if (MTimer* timer = gc ? gc->timer.get() : nullptr) timer->entity().SetActive(false);
}

void MissionBriefing::ShowSkipButton() {
    if (ui::Button* button = SkipButton()) button->entity().SetActive(true);
}

}  // namespace cr
