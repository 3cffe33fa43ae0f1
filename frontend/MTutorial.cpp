/*
 * Each run of Reveal waits, switches on one control, advances the index and starts the next run
 * until the list ends. The index and the current wait are kept in the component, so they carry
 * over from run to run.
 */
#include "frontend/MTutorial.h"

#include <string>

#include "platform/loading/LoadingScreen.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"

namespace cr {

void MTutorial::StartTutorial() {
    // A second tap while the controls are coming up would reveal them twice as fast.
    if (IsTaskRunning("Reveal")) return;
    StartTask("Reveal", Reveal());
}

Task MTutorial::Reveal() {
    co_await Seconds(delay);
    const int count = static_cast<int>(controls.size());
    if (index < 0 || index >= count) co_return;
    if (Entity* c = controls[index].get()) c->SetActive(true);
    ++index;
    Debug::Log(std::to_string(index));
    if (index < count) {
        // The index has already moved on: after control 0 it is 1, so delays[1] becomes the next
        // wait.
        if (static_cast<size_t>(index) < delays.size())
            delay = delays[index];
        else
            Debug::LogWarning("tutorial: no wait given before control " + std::to_string(index) +
                              "; keeping " + std::to_string(delay) + " s");
        StartTask("Reveal", Reveal());
    }
}

void MTutorial::StartGame() {
    StoredSettings::SetInt("Tutorial", kDoneMarker);
    LoadingScreen::Load(world(), "OpenWorld");
}

void TutorialEnabled::OnEnable() {
    for (auto& o : objs)
        if (Entity* e = o.get()) e->SetActive(true);
}

}  // namespace cr
