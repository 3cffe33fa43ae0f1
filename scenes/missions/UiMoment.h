#pragma once
// A moment on the HUD (the mission-passed banner, "WASTED"): when its entity comes on, the
// element lands from `fromScale` times its size to its own over `seconds` (real time, so a
// paused game still sees it), a band behind it opens from the middle out, and `sting` plays
// once at the volume the player chose, even under a dialog that silences the game.
#include "platform/audio/AudioClip.h"
#include "platform/scene/Entity.h"

namespace cr {
class AudioSource;

class UiMoment : public Component {
public:
    float fromScale = 1.8f;
    float seconds = 0.6f;
    Ref<Entity> band;  // widens from nothing to its width
    ClipPtr sting;
    Ref<AudioSource> audio;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cr
