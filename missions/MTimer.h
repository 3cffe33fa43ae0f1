#pragma once
// The mission clock on the HUD: counts down minutes and seconds of game time, blinks red with a
// beep in the last ten seconds, and fails the mission at zero.
#include <string>

#include "platform/scene/Entity.h"
#include "platform/tween/Tween.h"

namespace cr {

class AudioSource;
namespace ui {
class Text;
}

class MTimer : public Component {
public:
    Ref<AudioSource> beepAudioSource;
    Ref<ui::Text> mission_time_text;
    bool isTimeStart = false;
    int current_time = 0;
    int minutes = 0;
    int seconds = 0;
    std::string minutes_prefix;
    std::string seconds_prefix;

    void StartTime(int min, int sec);
    void Timer();
    void CalculatePrefix(int temp_seconds);

    void Update() override;
    void OnDisable() override;

    /// The clock as shown ("01:30").
    std::string Display() const;

private:
    bool warned_ = false;  // the ten-second warning of this run has started
    int shownSeconds_ = 0;
};

}  // namespace cr
