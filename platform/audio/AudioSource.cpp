/*
 * Holds what one source is playing, and the process-wide listener volume; it makes no sound
 * itself. Play, PlayOneShot and OnEnable put the source on the world's AudioSystem list, and that
 * system, as a friend, reads these fields each frame, advances the positions and drops finished
 * voices. OnDisable stops playback and takes the source off the list.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace {
std::atomic<float> gListenerVolume{1.f};
std::atomic<uint8_t> gListenerHeld{0};
float Clamp01Safe(float v) { return std::isnan(v) ? 0.f : mathf::Clamp01(v); }
}  // namespace

float AudioListener::volume() { return gListenerVolume.load(std::memory_order_relaxed); }
void AudioListener::SetVolume(float v) { gListenerVolume.store(Clamp01Safe(v), std::memory_order_relaxed); }
// Each bit of `why` is one reason: with bits 1 and 2 held, releasing 1 leaves 2 and the listener
// stays silent.
void AudioListener::SetHeld(bool held, uint8_t why) {
    if (held) gListenerHeld.fetch_or(why, std::memory_order_relaxed);
    else gListenerHeld.fetch_and(uint8_t(~why), std::memory_order_relaxed);
}
bool AudioListener::held() { return gListenerHeld.load(std::memory_order_relaxed) != 0; }
float AudioListener::effectiveVolume() { return held() ? 0.f : volume(); }

void AudioSource::SetVolume(float v) { volume_ = Clamp01Safe(v); }
void AudioSource::SetPitch(float p) { pitch_ = std::isnan(p) ? 1.f : mathf::Clamp(p, -3.f, 3.f); }

void AudioSource::RegisterWithMixer() {
    if (registered_) return;
    world().System<AudioSystem>().Register(this);
    registered_ = true;
}

void AudioSource::Play() {
    // Allowed from another component's OnEnable on the same entity, before this one's.
    if (!clip || !enabled() || !entity().activeInHierarchy()) return;
    playing_ = true;
    paused_ = false;
    // Backwards playback starts on the last frame, 99 of a 100-frame clip, since the mixer treats
    // position 100 as past the end.
    position_ = pitch_ < 0 ? double(clip->frames()) - 1 : 0;
    RegisterWithMixer();
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    position_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const ClipPtr& oneShot, float volumeScale) {
    if (!oneShot || !enabled() || !entity().activeInHierarchy()) return;
    Voice v;
    v.clip = oneShot;
    v.position = pitch_ < 0 ? double(oneShot->frames()) - 1 : 0;
    // There is no upper limit here: a scale above 1 boosts the one-shot, and the final mix is
    // clamped.
    v.volumeScale = std::isnan(volumeScale) ? 0.f : std::max(0.f, volumeScale);
    oneShots_.push_back(std::move(v));
    RegisterWithMixer();
}

float AudioSource::time() const {
    return clip && clip->frequency() > 0 ? float(position_ / clip->frequency()) : 0.f;
}

void AudioSource::SetTime(float seconds) {
    if (!clip || std::isnan(seconds)) return;
    // The top end equals the frame count: the next mix of a playing clip then ends it, or wraps it
    // to 0 when looping.
    position_ = std::clamp(double(seconds) * clip->frequency(), 0.0, double(clip->frames()));
}

void AudioSource::OnEnable() {
    RegisterWithMixer();
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (registered_) {
        if (auto* sys = world().FindSystem<AudioSystem>()) sys->Unregister(this);
        registered_ = false;
    }
}

}  // namespace cr
