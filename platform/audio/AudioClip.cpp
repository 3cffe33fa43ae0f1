/*
 * Holds a clip's samples, with the frequency kept from going negative and the channels limited to
 * one or two.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace cr {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(std::max(0, frequency)),
      channels_(std::clamp(channels, 1, 2)),
      samples_(std::move(samples)) {
    samples_.resize(frames() * size_t(channels_));  // drop a half frame at the end
}

// An empty clip gives 0, as silence does.
float AudioClip::peak() const {
    float m = 0;
    for (float s : samples_) m = std::max(m, std::fabs(s));
    return m;
}

}  // namespace cr
