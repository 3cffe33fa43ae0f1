/*
 * Keeps two looping sources running and changes only their volumes, so neither sound has to be
 * started or stopped when the chase state changes. The controller's police events set or clear a
 * flag, and each update moves both volumes towards the targets that follow from it.
 */
#include "scenes/openworld/CityAmbience.h"

#include <algorithm>

#include "core/MGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace cr {

void CityAmbience::OnEnable() {
    MGameController::onPoliceActivate.Add(this, &CityAmbience::PoliceOn);
    MGameController::onPoliceDActivate.Add(this, &CityAmbience::PoliceOff);
    for (AudioSource* s : {hum.get(), siren.get()})
        if (s && !s->isPlaying()) s->Play();
}

void CityAmbience::OnDisable() {
    MGameController::onPoliceActivate.Remove(this, &CityAmbience::PoliceOn);
    MGameController::onPoliceDActivate.Remove(this, &CityAmbience::PoliceOff);
}

void CityAmbience::Update() {
    // Real time: under a pause the global volume is 0 anyway, and the fade should not stall.
    const float step = Time::unscaledDeltaTime() / kFadeSeconds;
    // Moves the volume by at most 0.5 per second and stops it exactly at the target: the siren
    // climbs from 0 to 0.3 in 0.6 seconds.
    auto fade = [step](AudioSource* s, float to) {
        if (!s) return;
        const float v = s->volume();
        s->SetVolume(v < to ? std::min(to, v + step) : std::max(to, v - step));
    };
    fade(hum.get(), kHumVolume);
    fade(siren.get(), wanted ? kSirenVolume : 0.f);
}

Entity* BuildCityAmbience(World& w) {
    Entity* e = w.CreateEntity("CityAmbience");
    auto* ambience = e->AddComponent<CityAmbience>();
    auto source = [e](const char* clip, float volume) {
        auto* s = e->AddComponent<AudioSource>();
        s->clip = ClipLibrary::Get(clip);
        s->loop = true;
        s->SetVolume(volume);
        return s;
    };
    ambience->hum = source("CityHumLoop", CityAmbience::kHumVolume);
    // Starts at volume 0, so the first chase fades it in.
    ambience->siren = source("DistantSirenLoop", 0.f);
    return e;
}

}  // namespace cr
