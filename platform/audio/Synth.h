#pragma once
// The small synthesiser the game's sounds are made with: oscillators, noise, envelopes, a
// one-pole filter and a note renderer that wraps tails around the end of a loop so songs
// repeat without a click. Everything is deterministic (noise is seeded), so a clip sounds the
// same on every run.
#include <cstdint>
#include <vector>

#include "platform/random/Random.h"

namespace cr::synth {

constexpr int kRate = 22050;  // samples per second of every synthesised clip

enum class Wave { Sine, Square, Saw, Triangle, Noise };

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(float midi);

/// An attack-decay-sustain-release envelope; times in seconds, sustain a level 0..1 held
/// until `hold` seconds have passed since the start.
struct Envelope {
    float attack = 0.005f, decay = 0.1f, sustain = 0.6f, release = 0.1f;
    float At(float t, float hold) const;
    float Length(float hold) const { return hold + release; }
};

/// A tone: a wave whose frequency glides from `hz` to `endHz` over its length, shaped by an
/// envelope, optionally low-passed (cutoff in Hz; 0 = none) and with vibrato.
struct Tone {
    Wave wave = Wave::Sine;
    float hz = 440, endHz = 0;  // 0 = no glide
    float gain = 0.5f;
    Envelope env;
    float hold = 0.1f;          // seconds before the release
    float lowpassHz = 0;
    float vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    float duty = 0.5f;          // square waves
};

/// A mono buffer being written.
class Buffer {
public:
    explicit Buffer(float seconds, bool loop = false);
    /// Adds a tone starting at `start` seconds. In a looping buffer what runs past the end
    /// continues from the start.
    void Add(const Tone& tone, float start, Rng& rng);
    /// Scales the buffer so its peak is `peak`.
    void Normalize(float peak);
    /// Short fades at both ends (not for loops, which join themselves).
    void FadeEdges(float seconds);
    std::vector<float> Take() { return std::move(samples_); }
    size_t size() const { return samples_.size(); }
    std::vector<float>& samples() { return samples_; }

private:
    std::vector<float> samples_;
    bool loop_;
};

}  // namespace cr::synth
