#pragma once
// The mixer of one world (World::System<AudioSystem>()): after LateUpdate it mixes the frame's
// worth of sound from every playing source and one-shot, scaled by the global volume, and
// hands it to its backend. Sources advance by real time, so sound plays on at time scale 0
// (the game's pause silences it through the global volume instead).
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace cr {

class AudioClip;

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    /// Swaps the output device (null = back to the silent one). The windowed game calls
    /// UseBackend(OpenSdlAudioBackend()).
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    const AudioBackend& backend() const { return *backend_; }

    // What the last frame's mix held, for tests and the console.
    /// Largest absolute sample of the last mixed frame (after the global volume).
    float lastPeak() const { return lastPeak_; }
    /// The last frame's mix, interleaved stereo.
    const std::vector<float>& lastMix() const { return mix_; }
    /// Clips and one-shots that sounded in the last frame.
    int lastVoiceCount() const { return lastVoices_; }
    /// Names of the clips heard in the last frame (playing at a volume above 0, one-shots
    /// included), in mixing order, each once.
    const std::vector<std::string>& lastHeard() const { return heard_; }
    size_t sourceCount() const { return sources_.size(); }

    void AfterLateUpdate() override;
    void SceneUnloaded() override;

    // Used by AudioSource.
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);

private:
    void MixSource(AudioSource& s, size_t frames, int rate, float gain);
    void Heard(const AudioClip& clip, float gain);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<float> mix_;
    double pendingFrames_ = 0;  // fraction of a frame carried to the next mix
    float lastPeak_ = 0;
    int lastVoices_ = 0;
    std::vector<std::string> heard_;
};

}  // namespace cr
