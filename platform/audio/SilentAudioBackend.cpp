// The headless audio device: the mix is made and measured, then dropped.
#include "platform/audio/AudioBackend.h"

namespace cr {
namespace {
class SilentAudioBackend final : public AudioBackend {
public:
    explicit SilentAudioBackend(int rate) : rate_(rate > 0 ? rate : 48000) {}
    const char* name() const override { return "silent"; }
    int sampleRate() const override { return rate_; }
    void Submit(const float*, size_t) override {}
    size_t queuedFrames() const override { return 0; }

private:
    int rate_;
};
}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend(int sampleRate) {
    return std::make_unique<SilentAudioBackend>(sampleRate);
}

}  // namespace cr
