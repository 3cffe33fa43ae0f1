/*
 * Opening the panel sends the stored quality choice through the same range check as a new one, and
 * takes the volume from the slider, not from the store. Only volumesetting writes the volume back.
 */
#include "frontend/settingpanel.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Slider.h"

namespace cr {

void settingpanel::OnEnable() {
    qualitysetting(StoredSettings::GetInt("ticks"));
    if (auto* s = voulmeslider.get()) AudioListener::SetVolume(s->value());
}

void settingpanel::qualitysetting(int num) {
    if (num < 0 || static_cast<size_t>(num) >= ticks.size()) {
        Debug::LogWarning("settings: no quality option " + std::to_string(num) + " (the panel has " +
                          std::to_string(ticks.size()) + ")");
        return;
    }
    // The loop switches off tick num too, so its own switch-on has to come afterwards.
    for (auto& t : ticks)
        if (Entity* e = t.get()) e->SetActive(false);
    if (Entity* e = ticks[num].get()) e->SetActive(true);
    StoredSettings::SetInt("ticks", num);
}

void settingpanel::volumesetting() {
    auto* s = voulmeslider.get();
    if (!s) return;
    AudioListener::SetVolume(s->value());
    StoredSettings::SetFloat("volume", s->value());
}

}  // namespace cr
