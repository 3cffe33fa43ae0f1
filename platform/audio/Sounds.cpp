/*
 * Makes the game's sounds from code: a table gives each name a length, loop flag, peak level and a
 * recipe that layers tones and noise into a buffer. Make looks the name up, seeds a random
 * generator from it, runs the recipe, normalises the result and returns it as a mono clip. The
 * table is built once, on first use, and only read afterwards, so the main thread and the clip
 * worker can share it. Nothing made is kept here: ClipLibrary does the caching.
 */
#include "platform/audio/Sounds.h"

#include <array>
#include <functional>
#include <map>

#include "platform/audio/Synth.h"

namespace cr::sounds {
namespace {

using namespace cr::synth;
using Recipe = std::function<void(Buffer&, Rng&)>;

// One row of the table. `seconds` has to leave room for the recipe's latest tone and its release,
// unless `loop` lets the tail wrap. Gains inside a recipe only set the balance between its layers,
// as the sum is scaled to `peak` afterwards.
struct Sound {
    std::string name;
    float seconds;
    bool loop;
    float peak;  // normalised to this
    Recipe make;
};

Tone Noise(float gain, float hold, float lowpass, Envelope env) {
    Tone t;
    t.wave = Wave::Noise;
    t.gain = gain;
    t.hold = hold;
    t.lowpassHz = lowpass;
    t.env = env;
    return t;
}

// An `endHz` of 0 is passed for a steady pitch; another value makes a glide. Vibrato and duty are
// not parameters: recipes that need them set them on the returned tone before adding it.
Tone Osc(Wave w, float hz, float endHz, float gain, float hold, Envelope env, float lowpass = 0) {
    Tone t;
    t.wave = w;
    t.hz = hz;
    t.endHz = endHz;
    t.gain = gain;
    t.hold = hold;
    t.env = env;
    t.lowpassHz = lowpass;
    return t;
}

constexpr Envelope kHit{0.001f, 0.05f, 0.0f, 0.05f};
constexpr Envelope kPluck{0.004f, 0.15f, 0.3f, 0.12f};
constexpr Envelope kFlat{0.01f, 0.0f, 1.0f, 0.08f};

// A car door: the latch click and, opening, a short creak; closing, a body thump.
Recipe Door(bool open, float pitch) {
    // Captured by copy, because the lambda lives in the static table long after the parameters are
    // gone.
    return [=](Buffer& b, Rng& r) {
        b.Add(Noise(0.7f, 0.02f, 3500, kHit), 0, r);
        if (open) {
            Tone creak = Osc(Wave::Saw, 170 * pitch, 140 * pitch, 0.25f, 0.3f, {0.04f, 0.1f, 0.7f, 0.1f}, 1200);
            creak.vibratoHz = 23;
            creak.vibratoDepth = 0.6f;
            b.Add(creak, 0.05f, r);
        } else {
            b.Add(Osc(Wave::Sine, 95 * pitch, 45 * pitch, 0.9f, 0.12f, {0.002f, 0.1f, 0.2f, 0.1f}), 0.0f, r);
            b.Add(Noise(0.4f, 0.04f, 900, kHit), 0.01f, r);
        }
    };
}

// A horn: two detuned square reeds a third apart.
Recipe Horn(float hz, float hold) {
    return [=](Buffer& b, Rng& r) {
        b.Add(Osc(Wave::Square, hz, 0, 0.3f, hold, kFlat, 2500), 0, r);
        // 1.26 is close to 2^(4/12), four semitones: a 392 Hz horn gets a second reed near 494 Hz.
        b.Add(Osc(Wave::Square, hz * 1.26f, 0, 0.25f, hold, kFlat, 2500), 0, r);
    };
}

// A cry: a falling voiced saw with a shaky vibrato and breath.
Recipe Scream(float hz, float seed) {
    // `seed` is no random seed: it is added to the vibrato rate, so the voices in the table shake
    // at 6 to 8 Hz.
    return [=](Buffer& b, Rng& r) {
        Tone v = Osc(Wave::Saw, hz, hz * 0.7f, 0.5f, 0.7f, {0.03f, 0.2f, 0.8f, 0.25f}, 1800);
        v.vibratoHz = 6 + seed;
        v.vibratoDepth = 0.8f;
        b.Add(v, 0, r);
        // Copied after the vibrato is set, so both layers shake together. The factor 2.01 puts the
        // copy just off the octave, 643.2 Hz over 320 rather than 640, so the two beat against
        // each other instead of fusing.
        Tone f = v;
        f.hz *= 2.01f;
        f.endHz *= 2.01f;
        f.gain = 0.2f;
        b.Add(f, 0, r);
        b.Add(Noise(0.12f, 0.7f, 3000, {0.05f, 0.2f, 0.6f, 0.25f}), 0, r);
    };
}

Recipe Explosion(float cutoff, float length) {
    return [=](Buffer& b, Rng& r) {
        // `length` stretches only the tail: 1.6 gives times of 0.64 s and 0.96 s here, while the
        // onset stays at 2 ms.
        b.Add(Noise(1.0f, 0.05f, cutoff, {0.002f, length * 0.4f, 0.3f, length * 0.6f}), 0, r);
        b.Add(Osc(Wave::Sine, 70, 28, 0.9f, 0.2f, {0.002f, 0.3f, 0.3f, length * 0.5f}), 0, r);
        b.Add(Noise(0.3f, 0.02f, 6000, kHit), 0, r);
    };
}

Recipe Crash(float cutoff, float ring, float thump) {
    return [=](Buffer& b, Rng& r) {
        b.Add(Noise(0.8f, 0.05f, cutoff, {0.001f, 0.15f, 0.2f, 0.2f}), 0, r);
        // The bike crashes pass 0 and so get no low body.
        if (thump > 0) b.Add(Osc(Wave::Sine, thump, thump * 0.5f, 0.7f, 0.05f, {0.001f, 0.1f, 0.2f, 0.1f}), 0, r);
        b.Add(Osc(Wave::Square, ring, 0, 0.08f, 0.05f, {0.001f, 0.2f, 0.0f, 0.1f}, 5000), 0.01f, r);
        // The factor 1.43 is no simple ratio, so the pair sounds like struck metal rather than a
        // musical interval.
        b.Add(Osc(Wave::Square, ring * 1.43f, 0, 0.06f, 0.05f, {0.001f, 0.25f, 0.0f, 0.1f}, 5000), 0.02f, r);
    };
}

// Plays the notes `step` seconds apart, each doubled an octave lower. With `chordAtEnd` the list
// must not be empty, since the last note becomes the chord's root.
Recipe Jingle(std::vector<float> notes, float step, Wave wave, bool chordAtEnd) {
    return [=](Buffer& b, Rng& r) {
        float t = 0;
        for (float n : notes) {
            b.Add(Osc(wave, NoteHz(n), 0, 0.3f, step * 0.8f, kPluck, 3000), t, r);
            b.Add(Osc(Wave::Triangle, NoteHz(n - 12), 0, 0.2f, step * 0.8f, kPluck), t, r);
            t += step;
        }
        if (chordAtEnd) {
            float root = notes.back();
            // MissionPassed ends its run on note 84 and reaches this at 0.56 s, four steps of
            // 0.14: the offsets, less 12, give the major chord 72, 76, 79, 84.
            for (float k : {0.f, 4.f, 7.f, 12.f})
                b.Add(Osc(Wave::Triangle, NoteHz(root + k - 12), 0, 0.2f, 0.6f, {0.01f, 0.3f, 0.5f, 0.4f}), t, r);
        }
    };
}

// A song of four bars, one chord each, that loops without a seam: every note that rings past
// the end is wrapped into the start.
struct SongPlan {
    float bpm;
    int root;                  // MIDI note of the key
    bool minor;
    std::array<int, 4> chords; // scale degrees 0..6
    bool fourOnTheFloor;
    Wave lead;
};

// Four bars of four beats: 16 beats at 120 bpm last 8 s. Song places its notes by the same count,
// so changing the number of bars there means changing this as well.
float SongSeconds(const SongPlan& p) { return 16 * 60.f / p.bpm; }

Recipe Song(SongPlan p) {
    return [p](Buffer& b, Rng& r) {
        static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
        static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
        const int* scale = p.minor ? kMinor : kMajor;
        // Turns a scale degree into a MIDI note, each 7 degrees adding an octave. In RadioSong1,
        // root 57 minor, chord 5 with k = 4 is degree 9: scale step 2 is 3 semitones, plus 12,
        // giving note 72.
        auto degree = [&](int d) { return p.root + scale[((d % 7) + 7) % 7] + 12 * ((d < 0 ? d - 6 : d) / 7); };
        const float beat = 60.f / p.bpm;
        for (int bar = 0; bar < 4; ++bar) {
            const int c = p.chords[size_t(bar)];
            const float t0 = bar * 4 * beat;
            // Pad: the triad held over the bar.
            for (int k : {0, 2, 4})
                b.Add(Osc(Wave::Triangle, NoteHz(float(degree(c + k))), 0, 0.09f, 4 * beat - 0.1f,
                          {0.15f, 0.3f, 0.8f, 0.3f}, 1600), t0, r);
            for (int q = 0; q < 8; ++q) {
                const float t = t0 + q * beat * 0.5f;
                // Bass: root and fifth on eighths.
                int bassNote = degree(c) - 24 + ((q % 4 == 3) ? 7 : 0);
                // Two octaves under the chord, with every fourth note 7 semitones up: 33, 33, 33,
                // 40 for degree 0 of root 57.
                b.Add(Osc(Wave::Saw, NoteHz(float(bassNote)), 0, 0.28f, beat * 0.35f, kPluck, 500), t, r);
                // Drums.
                bool onBeat = q % 2 == 0;
                // Kick on all four beats (q = 0, 2, 4, 6), or on the first and third only (0 and
                // 4).
                if (onBeat && (p.fourOnTheFloor || q % 4 == 0))
                    b.Add(Osc(Wave::Sine, 130, 45, 0.8f, 0.05f, {0.001f, 0.18f, 0.0f, 0.05f}), t, r);
                if (q % 4 == 2) {
                    b.Add(Noise(0.3f, 0.03f, 5000, {0.001f, 0.12f, 0.0f, 0.05f}), t, r);
                    b.Add(Osc(Wave::Triangle, 190, 150, 0.2f, 0.03f, kHit), t, r);
                }
                // Hi-hat halfway between the eighths, 0.125 s after each at 120 bpm.
                b.Add(Noise(0.07f, 0.005f, 9000, {0.001f, 0.03f, 0.0f, 0.02f}), t + beat * 0.25f, r);
                // Lead: chord tones on the beat, passing notes between, some rests.
                if (r.Range(0, 8) < 6) {
                    // Doubling the draw keeps to even steps, which stack thirds on the chord's
                    // root. This draw happens only when a note is played, so altering a condition
                    // or a draw changes the melody from there on.
                    int step = onBeat ? 2 * r.Range(0, 3) : r.Range(0, 7);
                    int note = degree(c + step) + 12;
                    Tone lead = Osc(p.lead, NoteHz(float(note)), 0, 0.13f, beat * 0.4f, kPluck, 2800);
                    lead.duty = 0.25f;
                    b.Add(lead, t, r);
                }
            }
        }
    };
}

const std::vector<Sound>& All() {
    // A function-local static is initialised once even if two threads arrive together. The vector
    // is not changed after that, so the pointers FindSound returns stay valid.
    static const std::vector<Sound> sounds = [] {
        std::vector<Sound> s = {
            {"DoorOpen1", 0.5f, false, 0.8f, Door(true, 1.0f)},
            {"DoorOpen2", 0.5f, false, 0.8f, Door(true, 1.2f)},
            {"DoorClose1", 0.35f, false, 0.9f, Door(false, 1.0f)},
            {"DoorClose2", 0.35f, false, 0.9f, Door(false, 0.85f)},
            {"Horn1", 0.7f, false, 0.8f, Horn(392, 0.55f)},
            {"Horn2", 0.5f, false, 0.8f, Horn(330, 0.35f)},
            {"Horn3", 1.0f, false, 0.8f, Horn(466, 0.85f)},
            {"ManScream1", 1.1f, false, 0.8f, Scream(320, 0.0f)},
            {"ManScream2", 1.1f, false, 0.8f, Scream(260, 1.5f)},
            {"WomanScream1", 1.1f, false, 0.8f, Scream(680, 0.5f)},
            {"WomanScream2", 1.1f, false, 0.8f, Scream(560, 2.0f)},
            {"Explosion1", 2.0f, false, 0.95f, Explosion(700, 1.6f)},
            {"Explosion2", 2.4f, false, 0.95f, Explosion(450, 2.0f)},
            {"RocketHit", 1.2f, false, 0.9f, Explosion(1200, 0.9f)},
            {"CarCrash1", 0.7f, false, 0.9f, Crash(1500, 1100, 80)},
            {"CarCrash2", 0.7f, false, 0.9f, Crash(1100, 850, 65)},
            {"BikeCrash1", 0.5f, false, 0.8f, Crash(3000, 1700, 0)},
            {"BikeCrash2", 0.5f, false, 0.8f, Crash(2500, 2100, 0)},
            {"ExitCarFriction", 0.9f, false, 0.7f,
             [](Buffer& b, Rng& r) {
                 Tone squeal = Osc(Wave::Square, 950, 780, 0.25f, 0.55f, {0.02f, 0.1f, 0.8f, 0.3f}, 3000);
                 squeal.vibratoHz = 13;
                 squeal.vibratoDepth = 0.5f;
                 b.Add(squeal, 0, r);
                 b.Add(Noise(0.25f, 0.55f, 2500, {0.02f, 0.1f, 0.8f, 0.3f}), 0, r);
             }},
            {"Beep", 0.2f, false, 0.7f,
             [](Buffer& b, Rng& r) { b.Add(Osc(Wave::Sine, 1000, 0, 0.5f, 0.12f, {0.003f, 0, 1, 0.03f}), 0, r); }},
            {"MissionPassed", 1.9f, false, 0.8f, Jingle({72, 76, 79, 84}, 0.14f, Wave::Square, true)},
            {"MissionFailed", 1.6f, false, 0.8f, Jingle({67, 66, 65, 64}, 0.28f, Wave::Saw, false)},
            // The moment of death: a deep boom, then a minor chord sinking a fifth.
            {"Wasted", 2.4f, false, 0.85f,
             [](Buffer& b, Rng& r) {
                 b.Add(Osc(Wave::Sine, 90, 30, 0.9f, 0.25f, {0.002f, 0.4f, 0.3f, 0.6f}), 0, r);
                 b.Add(Noise(0.5f, 0.05f, 900, {0.002f, 0.3f, 0.2f, 0.4f}), 0, r);
                 // Notes 57, 60 and 64 slide to 50, 53 and 57, seven semitones down, entering 0.15
                 // s after the boom.
                 for (float k : {0.f, 3.f, 7.f}) {
                     Tone t = Osc(Wave::Saw, NoteHz(57 + k), NoteHz(50 + k), 0.14f, 1.3f,
                                  {0.05f, 0.3f, 0.7f, 0.6f}, 1400);
                     t.vibratoHz = 5;
                     t.vibratoDepth = 0.15f;
                     b.Add(t, 0.15f, r);
                 }
             }},
            {"ObjectCollect", 0.45f, false, 0.7f, Jingle({83, 88}, 0.08f, Wave::Sine, false)},
            {"GunShot", 0.35f, false, 0.95f,
             [](Buffer& b, Rng& r) {
                 b.Add(Noise(1.0f, 0.01f, 4500, {0.0005f, 0.08f, 0.0f, 0.1f}), 0, r);
                 b.Add(Osc(Wave::Sine, 140, 55, 0.8f, 0.02f, {0.001f, 0.08f, 0.0f, 0.08f}), 0, r);
             }},
            {"Reload", 0.6f, false, 0.7f,
             [](Buffer& b, Rng& r) {
                 for (float t : {0.0f, 0.18f, 0.42f}) b.Add(Noise(0.8f, 0.01f, 5000, kHit), t, r);
                 b.Add(Noise(0.3f, 0.12f, 2000, {0.02f, 0.05f, 0.6f, 0.04f}), 0.22f, r);
             }},
            {"RocketLaunch", 1.0f, false, 0.85f,
             [](Buffer& b, Rng& r) {
                 b.Add(Noise(0.7f, 0.5f, 1400, {0.01f, 0.2f, 0.6f, 0.3f}), 0, r);
                 b.Add(Osc(Wave::Saw, 220, 90, 0.25f, 0.5f, {0.01f, 0.2f, 0.6f, 0.3f}, 800), 0, r);
             }},
            {"Spark", 0.15f, false, 0.7f,
             [](Buffer& b, Rng& r) { b.Add(Noise(0.8f, 0.01f, 8000, {0.0005f, 0.05f, 0.0f, 0.05f}), 0, r); }},
            {"Footstep1", 0.15f, false, 0.6f,
             [](Buffer& b, Rng& r) {
                 b.Add(Noise(0.6f, 0.01f, 700, kHit), 0, r);
                 b.Add(Osc(Wave::Sine, 110, 70, 0.4f, 0.02f, kHit), 0, r);
             }},
            {"Footstep2", 0.15f, false, 0.6f,
             [](Buffer& b, Rng& r) {
                 b.Add(Noise(0.6f, 0.01f, 900, kHit), 0, r);
                 b.Add(Osc(Wave::Sine, 95, 60, 0.4f, 0.02f, kHit), 0, r);
             }},
            {"ButtonNext", 0.12f, false, 0.6f,
             [](Buffer& b, Rng& r) { b.Add(Osc(Wave::Sine, 880, 1320, 0.5f, 0.05f, {0.002f, 0.03f, 0.5f, 0.03f}), 0, r); }},
            {"ButtonBack", 0.12f, false, 0.6f,
             [](Buffer& b, Rng& r) { b.Add(Osc(Wave::Sine, 660, 440, 0.5f, 0.05f, {0.002f, 0.03f, 0.5f, 0.03f}), 0, r); }},
            // Loops: whole cycles per second, so they join without a click.
            {"EngineLoop", 1.0f, true, 0.6f,
             [](Buffer& b, Rng& r) {
                 b.Add(Osc(Wave::Saw, 55, 0, 0.5f, 1.0f, {0.05f, 0, 1, 0.05f}, 400), 0, r);
                 b.Add(Osc(Wave::Square, 110, 0, 0.2f, 1.0f, {0.05f, 0, 1, 0.05f}, 300), 0, r);
             }},
            {"RotorLoop", 1.0f, true, 0.7f,
             [](Buffer& b, Rng& r) {
                 // Twelve beats at exact twelfths of the second, so the gap across the seam equals
                 // the others.
                 for (int i = 0; i < 12; ++i)
                     b.Add(Noise(0.6f, 0.01f, 600, {0.005f, 0.05f, 0.0f, 0.02f}), i / 12.f, r);
                 b.Add(Osc(Wave::Sine, 40, 0, 0.3f, 1.0f, {0.05f, 0, 1, 0.05f}), 0, r);
             }},
            // The city heard from the pavement: a low roar of traffic with cars swelling past
            // now and then, and a police siren far off, its wail dulled by the buildings.
            {"CityHumLoop", 8.0f, true, 0.5f,
             [](Buffer& b, Rng& r) {
                 b.Add(Noise(0.5f, 8.0f, 180, {0, 0, 1, 0}), 0, r);
                 b.Add(Osc(Wave::Saw, 46, 0, 0.12f, 8.0f, {0, 0, 1, 0}, 140), 0, r);
                 for (int i = 0; i < 5; ++i) {
                     // The cars come about 1.6 s apart with a random delay. The last starts no
                     // earlier than 6.4 s, so its tail can run past 8 s and relies on the looping
                     // buffer to wrap it.
                     const float at = i * 1.6f + r.Range(0, 6) * 0.1f;
                     b.Add(Noise(0.35f, 1.4f, 420 + 60 * r.Range(0, 5), {0.7f, 0.2f, 0.6f, 0.5f}), at, r);
                 }
             }},
            {"DistantSirenLoop", 4.0f, true, 0.35f,
             [](Buffer& b, Rng& r) {
                 b.Add(Osc(Wave::Triangle, 620, 880, 0.3f, 1.9f, {0.3f, 0, 1, 0.1f}, 1100), 0, r);
                 // The fall ends on 620 Hz, where the rise begins, so the pitch meets itself at
                 // the seam.
                 b.Add(Osc(Wave::Triangle, 880, 620, 0.3f, 1.9f, {0.1f, 0, 1, 0.3f}, 1100), 2.0f, r);
             }},
            {"SirenLoop", 1.0f, true, 0.6f,
             [](Buffer& b, Rng& r) {
                 b.Add(Osc(Wave::Square, 650, 1000, 0.3f, 0.48f, {0.01f, 0, 1, 0.02f}, 2500), 0, r);
                 b.Add(Osc(Wave::Square, 1000, 650, 0.3f, 0.48f, {0.01f, 0, 1, 0.02f}, 2500), 0.5f, r);
             }},
        };
        const std::pair<const char*, SongPlan> songs[] = {
            {"RadioSong1", {120, 57, true, {0, 5, 2, 6}, true, Wave::Square}},
            {"RadioSong2", {96, 60, false, {0, 4, 5, 3}, false, Wave::Triangle}},
            {"RadioSong3", {132, 52, true, {0, 3, 4, 0}, true, Wave::Saw}},
            {"RadioSong4", {108, 62, false, {0, 5, 3, 4}, false, Wave::Square}},
            {"MenuMusic", {84, 55, false, {0, 3, 5, 4}, false, Wave::Triangle}},
        };
        for (auto& [name, plan] : songs) s.push_back({name, SongSeconds(plan), true, 0.8f, Song(plan)});
        return s;
    }();
    return sounds;
}

const Sound* FindSound(std::string_view name) {
    for (const Sound& s : All())
        if (s.name == name) return &s;
    return nullptr;
}

uint64_t Seed(std::string_view name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a: the same clip on every run
    // The cast stops a negative char from spreading its sign over the upper bits, which would make
    // the seed depend on the platform's char type; overflow of the unsigned product just wraps.
    for (char c : name) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h;
}

}  // namespace

bool Has(std::string_view name) { return FindSound(name) != nullptr; }

ClipPtr Make(std::string_view name) {
    const Sound* s = FindSound(name);
    if (!s) return nullptr;
    Buffer b(s->seconds, s->loop);
    Rng rng(Seed(name));
    s->make(b, rng);
    b.Normalize(s->peak);
    // 2 ms, about 44 frames at 22050 Hz, against clicks. A loop is left alone, because a fade
    // would be heard as a dip at every repeat.
    if (!s->loop) b.FadeEdges(0.002f);
    return std::make_shared<AudioClip>(s->name, kRate, 1, b.Take());
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const Sound& s : All()) out.push_back(s.name);
    return out;
}

// A separate list: MenuMusic loops like these but is left out, and a new radio song has to be
// added both here and to the table.
std::vector<std::string> SongNames() {
    return {"RadioSong1", "RadioSong2", "RadioSong3", "RadioSong4"};
}

}  // namespace cr::sounds
