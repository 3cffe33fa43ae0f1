#pragma once
// Where the mixed sound goes. A backend takes the frame's mix (interleaved stereo floats at
// its sample rate) and plays it. Two backends: the silent device (headless and tests: the mix
// is made and measured but goes nowhere) and the SDL2 audio device (the windowed game).
#include <cstddef>
#include <memory>

namespace cr {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// Output frames per second.
    virtual int sampleRate() const = 0;
    /// Takes `frames` stereo frames; must not block. May drop them when the device is far
    /// behind (a frame hitch must not grow the latency for ever).
    virtual void Submit(const float* interleavedStereo, size_t frames) = 0;
    /// Frames handed over but not yet heard (0 for the silent device).
    virtual size_t queuedFrames() const = 0;
};

/// The headless device: accepts everything, plays nothing.
std::unique_ptr<AudioBackend> MakeSilentAudioBackend(int sampleRate = 48000);
/// The SDL2 audio device, or null (with a log line) when it cannot be opened or the game
/// was built without SDL.
std::unique_ptr<AudioBackend> OpenSdlAudioBackend();

}  // namespace cr
