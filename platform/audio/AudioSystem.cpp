/*
 * Turns the playing sources of one world into a block of interleaved stereo once per frame.
 * AfterLateUpdate works out how many frames the elapsed real time needs, clears the mix, lets
 * MixSource add each source's clip and one-shots through MixVoice, then measures, clamps and
 * submits the result. The statistics are reset at the start of each pass, so they describe one
 * frame only.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"

namespace cr {

AudioSystem::AudioSystem(World& world) : world_(world), backend_(MakeSilentAudioBackend()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> b) {
    backend_ = b ? std::move(b) : MakeSilentAudioBackend();
    // The carried fraction was counted at the old device's rate.
    pendingFrames_ = 0;
}

void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.emplace_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
    std::erase_if(sources_, [s](const Ref<AudioSource>& r) { return r.get() == s || !r; });
}

void AudioSystem::SceneUnloaded() {
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
}

namespace {
// Mixes one voice into `out`; returns false when the voice has run off the end of its clip.
bool MixVoice(const AudioClip& clip, double& pos, double step, bool loop, float gain, float* out,
              size_t frames) {
    const size_t n = clip.frames();
    if (n == 0 || clip.frequency() <= 0) return false;
    const float* s = clip.samples().data();
    const int ch = clip.channels();
    const double len = double(n);
    for (size_t f = 0; f < frames; ++f) {
        if (pos >= len || pos < 0) {
            if (!loop) return false;
            // fmod keeps the fraction, so a loop stays in time: in a 100-frame clip 100.5 becomes
            // 0.5, and played backwards -0.25 becomes 99.75.
            pos = std::fmod(pos, len);
            if (pos < 0) pos += len;
        }
        size_t i = size_t(pos);
        size_t j = i + 1 < n ? i + 1 : (loop ? 0 : i);
        float k = float(pos - double(i));
        // A silent voice skips the sums but still moves on, so unmuting finds it where it would
        // have been.
        if (gain != 0) {
            float l = s[i * ch] + (s[j * ch] - s[i * ch]) * k;
            float r = ch == 2 ? s[i * ch + 1] + (s[j * ch + 1] - s[i * ch + 1]) * k : l;
            out[2 * f] += l * gain;
            out[2 * f + 1] += r * gain;
        }
        pos += step;
    }
    return loop || (pos < len && pos >= 0);
}
}  // namespace

void AudioSystem::Heard(const AudioClip& clip, float gain) {
    if (gain <= 0) return;
    if (std::find(heard_.begin(), heard_.end(), clip.name()) == heard_.end()) heard_.push_back(clip.name());
}

void AudioSystem::MixSource(AudioSource& src, size_t frames, int rate, float gain) {
    float g = src.mute ? 0.f : src.volume_ * gain;
    if (src.playing_ && !src.paused_ && src.clip) {
        // Clip frames per output frame: a 22050 Hz clip on a 48000 Hz device at pitch 1 moves
        // 0.459375.
        double step = double(src.clip->frequency()) / rate * src.pitch_;
        bool alive = MixVoice(*src.clip, src.position_, step, src.loop, g, mix_.data(), frames);
        ++lastVoices_;
        Heard(*src.clip, g);
        if (!alive) {
            src.playing_ = false;
            src.position_ = 0;
        }
    }
    for (auto& v : src.oneShots_) {
        double step = double(v.clip->frequency()) / rate * src.pitch_;
        // Must come before the mix step, which may drop the clip the name is read from.
        Heard(*v.clip, g * v.volumeScale);
        if (!MixVoice(*v.clip, v.position, step, false, g * v.volumeScale, mix_.data(), frames))
            v.clip.reset();
        ++lastVoices_;
    }
    std::erase_if(src.oneShots_, [](const AudioSource::Voice& v) { return !v.clip; });
}

void AudioSystem::AfterLateUpdate() {
    const int rate = backend_->sampleRate();
    // At 48000 Hz a 0.0101 s frame gives 484.8: 484 are mixed and 0.8 is carried, so no time is
    // lost to rounding.
    pendingFrames_ += double(world_.clock().unscaledDeltaTime()) * rate;
    const size_t frames = size_t(pendingFrames_);
    pendingFrames_ -= double(frames);
    mix_.assign(frames * 2, 0.f);
    lastVoices_ = 0;
    heard_.clear();
    const float gain = AudioListener::effectiveVolume();
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    for (auto& ref : sources_)
        if (AudioSource* s = ref.get())
            MixSource(*s, frames, rate, s->ignoreListenerVolume ? (AudioListener::held() ? 0.f : 1.f) : gain);
    float peak = 0;
    for (float& x : mix_) {
        // Taken before the clamp, so lastPeak can exceed 1 when the mix is too loud.
        peak = std::max(peak, std::fabs(x));
        x = std::clamp(x, -1.f, 1.f);
    }
    lastPeak_ = peak;
    if (frames > 0) backend_->Submit(mix_.data(), frames);
}

}  // namespace cr
