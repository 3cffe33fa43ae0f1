// What sound costs: mixing a frame of many playing sources, and synthesising clips.
#include <benchmark/benchmark.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Sounds.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {

// One frame (1/60 s at 48 kHz) of `n` looping sources, each with a one-shot on top.
void BM_MixFrame(benchmark::State& state) {
    World w;
    std::vector<AudioSource*> sources;
    // All sources share this one song clip and, below, one shot clip, so fetching the clips stays
    // outside the timed loop.
    ClipPtr song = ClipLibrary::Get("RadioSong1");
    ClipPtr shot = ClipLibrary::Get("GunShot");
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = w.CreateEntity("Source")->AddComponent<AudioSource>();
        s->clip = song;
        s->loop = true;
        // Each source gets its own pitch: the first plays at 0.8, and the last of 64 at 0.8 + 0.63
        // = 1.43.
        s->SetPitch(0.8f + 0.01f * float(i));
        sources.push_back(s);
    }
    w.Step(1.f / 60);
    for (auto* s : sources) s->Play();
    auto& mixer = w.System<AudioSystem>();
    for (auto _ : state) {
        // A shot is started again only once the source has none left, so the load stays steady
        // however long the loop runs. The restart is part of the measured time.
        for (auto* s : sources)
            if (s->oneShotCount() == 0) s->PlayOneShot(shot);
        w.Step(1.f / 60);
        benchmark::DoNotOptimize(mixer.lastPeak());
    }
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// Calls sounds::Make on every pass instead of going through ClipLibrary, so each pass asks for the
// clip to be made anew.
void BM_SynthesiseClip(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(sounds::Make(name));
}
BENCHMARK_CAPTURE(BM_SynthesiseClip, door, "DoorOpen1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SynthesiseClip, explosion, "Explosion2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SynthesiseClip, song, "RadioSong1")->Unit(benchmark::kMillisecond);

// One iteration goes through the whole list of names, so the reported time is for the full set,
// not per clip.
void BM_SynthesiseEverything(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& n : sounds::Names()) benchmark::DoNotOptimize(sounds::Make(n));
}
BENCHMARK(BM_SynthesiseEverything)->Unit(benchmark::kMillisecond);

}  // namespace
