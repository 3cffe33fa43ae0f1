#pragma once
// A sound: PCM float samples (interleaved when stereo), their rate and channel count. Clips
// are immutable once made and shared by pointer, so a worker thread may make one and the
// mixer read it.
#include <memory>
#include <string>
#include <vector>

namespace cr {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    /// Samples per second per channel (22050 for the game's synthesised clips).
    int frequency() const { return frequency_; }
    /// 1 (mono) or 2 (stereo, interleaved left-right).
    int channels() const { return channels_; }
    const std::vector<float>& samples() const { return samples_; }
    /// Sample frames (one sample per channel each).
    size_t frames() const { return channels_ > 0 ? samples_.size() / size_t(channels_) : 0; }
    /// Seconds.
    float length() const { return frequency_ > 0 ? float(frames()) / float(frequency_) : 0.f; }
    /// Largest absolute sample.
    float peak() const;

private:
    std::string name_;
    int frequency_;
    int channels_;
    std::vector<float> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace cr
