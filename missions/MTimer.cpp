/*
 * Counts a mission clock down from a stored start time instead of adding up frame times. StartTime
 * arms it, and each Update derives the seconds left and writes the text; at zero it disarms itself
 * and reports the failure to the controller.
 */
#include "missions/MTimer.h"

#include "core/MGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace cr {

void MTimer::StartTime(int min, int sec) {
    minutes = min;
    seconds = sec;
    current_time = static_cast<int>(Time::time());
    minutes_prefix.clear();
    seconds_prefix.clear();
    isTimeStart = true;
    warned_ = false;
}

void MTimer::Update() {
    if (isTimeStart) Timer();
}

void MTimer::Timer() {
    int now = static_cast<int>(Time::time());
    // Started at 1:30, after 20 s this gives 30 - 20 = 10, shown as 01:10.
    int temp = seconds - (now - current_time);
    if (minutes <= 0 && temp <= 0) {
        if (auto* beep = beepAudioSource.get()) beep->Stop();
        // Cleared before the controller is told, so a clock restarted from that call would stay
        // running.
        isTimeStart = false;
        if (MGameController::Instance) MGameController::Instance->MissionFailed();
        return;
    }
    if (temp == 0) {
        minutes -= 1;
        seconds = 59;
        temp = 59;
        current_time = now;
    }
    CalculatePrefix(temp);
    shownSeconds_ = temp;
    if (auto* text = mission_time_text.get()) {
        text->text = Display();
        // The value stays at 10 for a whole second of frames; without the flag the blinking and
        // the beep would start again on each.
        if (!warned_ && temp == 10 && minutes == 0) {
            warned_ = true;
            tween::Alpha(text, 0, 1).SetLoops(-1, LoopType::PingPong);
            text->color = Color{1, 0, 0, 1};
            if (auto* beep = beepAudioSource.get()) beep->Play();
        }
    }
}

void MTimer::CalculatePrefix(int temp_seconds) {
    // A leading zero below ten ("" or "0").
    seconds_prefix.assign(temp_seconds > 9 ? 0 : 1, '0');
    minutes_prefix.assign(minutes > 9 ? 0 : 1, '0');
}

std::string MTimer::Display() const {
    // The prefixes of the last tick; before any tick, the same rule on the values themselves.
    std::string mp = isTimeStart || !minutes_prefix.empty() ? minutes_prefix : (minutes > 9 ? "" : "0");
    std::string sp = isTimeStart || !seconds_prefix.empty() ? seconds_prefix : (shownSeconds_ > 9 ? "" : "0");
    return mp + std::to_string(minutes) + ":" + sp + std::to_string(shownSeconds_);
}

// Silences only the beep; the countdown stays armed and, on re-enabling, counts the time spent
// disabled.
void MTimer::OnDisable() {
    if (auto* beep = beepAudioSource.get()) beep->Stop();
}

}  // namespace cr
