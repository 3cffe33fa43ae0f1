/*
 * Stops the world's clock and, with audio built in, silences the listener, until Resume.
 */
#include "render/PauseState.h"

#include "platform/scene/World.h"

#if CR_RENDER_WITH_AUDIO
#include "platform/audio/AudioSource.h"
#endif

namespace cr::render {

void PauseState::Pause(World& world) {
    // A second Pause would save the zeros as the values to restore.
    if (paused_) return;
    paused_ = true;
    savedScale_ = world.clock().timeScale();
    world.clock().SetTimeScale(0);
#if CR_RENDER_WITH_AUDIO
    savedVolume_ = AudioListener::volume();
    AudioListener::SetVolume(0);
#endif
}

void PauseState::Resume(World& world) {
    if (!paused_) return;
    paused_ = false;
    // Anything but 0 was set during the pause and is kept.
    if (world.clock().timeScale() == 0) world.clock().SetTimeScale(savedScale_);
#if CR_RENDER_WITH_AUDIO
    if (AudioListener::volume() == 0) AudioListener::SetVolume(savedVolume_);
#endif
}

}  // namespace cr::render
