/*
 * Renders tones into a float buffer by stepping one oscillator per tone through time, sample by
 * sample. Buffer::Add asks Envelope::At for the loudness at each moment and mixes the result over
 * what is already there, so calls add up and the sum may pass 1. Normalize therefore belongs after
 * the last Add, and Take comes at the end because it moves the samples out.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace cr::synth {

float NoteHz(float midi) { return 440.f * std::exp2((midi - 69.f) / 12.f); }

float Envelope::At(float t, float hold) const {
    // Before the start the envelope is silent; from `hold` on, the release overrides whichever
    // phase was running.
    if (t < 0) return 0;
    float level;
    if (t < attack) {
        level = attack > 0 ? t / attack : 1.f;
    } else if (t < attack + decay) {
        float k = decay > 0 ? (t - attack) / decay : 1.f;
        level = 1.f + (sustain - 1.f) * k;
    } else {
        level = sustain;
    }
    if (t >= hold) {
        // Release from wherever the envelope was when the note let go.
        float atHold = At(std::min(hold, std::nextafter(hold, 0.f)), hold + 1e9f);
        // With attack 0.1 and hold 0.05 the release starts from 0.5, not from the sustain level.
        float k = release > 0 ? (t - hold) / release : 1.f;
        level = k >= 1 ? 0.f : atHold * (1.f - k);
    }
    return level;
}

Buffer::Buffer(float seconds, bool loop)
    : samples_(size_t(std::max(1.f, std::round(seconds * kRate))), 0.f), loop_(loop) {}

void Buffer::Add(const Tone& tone, float start, Rng& rng) {
    const float length = tone.env.Length(tone.hold);
    const size_t n = size_t(std::ceil(length * kRate));
    const long long first = std::llround(start * kRate);
    const size_t size = samples_.size();
    // Share of the gap to the input closed per sample: about 0.25 at 1000 Hz, and 1 without a
    // filter.
    const float lp = tone.lowpassHz > 0 ? 1.f - std::exp(-2.f * kPi * tone.lowpassHz / kRate) : 1.f;
    double phase = 0;
    float filtered = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float hz = tone.hz;
        // Glides by ratio, so 400 to 100 Hz passes 200 Hz halfway.
        if (tone.endHz > 0) hz = tone.hz * std::pow(tone.endHz / tone.hz, std::min(1.f, t / length));
        if (tone.vibratoHz > 0) hz *= std::exp2(tone.vibratoDepth / 12.f * std::sin(2 * kPi * tone.vibratoHz * t));
        float p = float(phase - std::floor(phase));
        float x = 0;
        switch (tone.wave) {
            case Wave::Sine: x = std::sin(2 * kPi * p); break;
            case Wave::Square: x = p < tone.duty ? 1.f : -1.f; break;
            case Wave::Saw: x = 2.f * p - 1.f; break;
            case Wave::Triangle: x = 1.f - 4.f * std::fabs(p - 0.5f); break;
            case Wave::Noise: x = rng.Range(-1.f, 1.f); break;
        }
        // Summing the phase keeps the wave continuous while the frequency changes.
        phase += double(hz) / kRate;
        filtered += lp * (x - filtered);
        float v = filtered * tone.gain * tone.env.At(t, tone.hold);
        long long at = first + (long long)i;
        if (loop_) {
            at %= (long long)size;
            // The remainder of a negative index is negative; -1 in 100 samples becomes 99.
            if (at < 0) at += (long long)size;
        } else if (at < 0 || at >= (long long)size) {
            continue;
        }
        samples_[size_t(at)] += v;
    }
}

void Buffer::Normalize(float peak) {
    float m = 0;
    for (float s : samples_) m = std::max(m, std::fabs(s));
    // Silence has no peak to divide by.
    if (m <= 0) return;
    float k = peak / m;
    for (float& s : samples_) s *= k;
}

void Buffer::FadeEdges(float seconds) {
    // At most half the buffer, so the two fades cannot overlap.
    size_t n = std::min(samples_.size() / 2, size_t(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        float k = float(i) / float(n);
        samples_[i] *= k;
        samples_[samples_.size() - 1 - i] *= k;
    }
}

}  // namespace cr::synth
