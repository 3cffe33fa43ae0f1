#pragma once
// What the city sounds like around the player: the hum of the traffic always, and a siren far
// off while the police are after him. It is the radio's background sound: switched off while
// the radio plays, on again when the radio is closed.
//
//   Entity* ambience = BuildCityAmbience(world);
//   radio->bgmusic = ambience;
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class AudioSource;

class CityAmbience : public Component {
public:
    static constexpr float kHumVolume = 0.45f;
    static constexpr float kSirenVolume = 0.3f;
    /// Seconds a sound takes to fade fully in or out.
    static constexpr float kFadeSeconds = 2.f;

    Ref<AudioSource> hum;
    Ref<AudioSource> siren;
    /// The police are after the player (between onPoliceActivate and onPoliceDActivate).
    bool wanted = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void PoliceOn() { wanted = true; }
    void PoliceOff() { wanted = false; }
};

/// Adds "CityAmbience" with its two looping sources, playing.
Entity* BuildCityAmbience(World& w);

}  // namespace cr
