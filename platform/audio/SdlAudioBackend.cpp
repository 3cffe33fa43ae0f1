// The SDL2 audio device of the windowed game. We push each frame's mix into SDL's queue
// (no callback of ours runs on SDL's audio thread), keeping about 50-150 ms queued: enough to
// ride over a slow frame, little enough that a door slam is heard with its door.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/log/Debug.h"

namespace cr {
namespace {

constexpr int kRate = 48000;
constexpr size_t kFrameBytes = 2 * sizeof(float);
constexpr size_t kPrimeFrames = kRate / 20;       // 50 ms of silence up front
constexpr size_t kMaxQueuedFrames = kRate * 3 / 20;  // beyond 150 ms a frame is dropped

class SdlAudioBackend final : public AudioBackend {
public:
    explicit SdlAudioBackend(SDL_AudioDeviceID dev, int rate) : dev_(dev), rate_(rate) {
        std::vector<float> silence(kPrimeFrames * 2, 0.f);
        SDL_QueueAudio(dev_, silence.data(), Uint32(silence.size() * sizeof(float)));
        SDL_PauseAudioDevice(dev_, 0);
    }
    ~SdlAudioBackend() override {
        SDL_CloseAudioDevice(dev_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }
    int sampleRate() const override { return rate_; }
    void Submit(const float* data, size_t frames) override {
        if (queuedFrames() > kMaxQueuedFrames) return;
        if (SDL_QueueAudio(dev_, data, Uint32(frames * kFrameBytes)) != 0 && !warned_) {
            Debug::LogWarning(std::string("audio: cannot queue sound: ") + SDL_GetError());
            warned_ = true;
        }
    }
    size_t queuedFrames() const override { return SDL_GetQueuedAudioSize(dev_) / kFrameBytes; }

private:
    SDL_AudioDeviceID dev_;
    int rate_;
    bool warned_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        Debug::LogWarning(std::string("audio: cannot open the sound device (") + SDL_GetError() +
                          "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioBackend>(dev, have.freq);
}

}  // namespace cr
