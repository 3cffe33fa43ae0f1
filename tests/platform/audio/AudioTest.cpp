#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {

// A clip holding one constant level: what the mix peaks at is exactly the sum of the levels
// playing, so a test can hear which clips sound.
ClipPtr Level(float level, float seconds, int rate = 22050) {
    return std::make_shared<AudioClip>("level", rate, 1,
                                       std::vector<float>(size_t(seconds * rate), level));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioListener::SetVolume(1);
        source = world.CreateEntity("extraAudioSource")->AddComponent<AudioSource>();
        world.Step(1.f / 60);
    }
    void TearDown() override { AudioListener::SetVolume(1); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.f / 60);
    }
    float Peak() { return world.System<AudioSystem>().lastPeak(); }

    World world;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, AOneShotOverlapsWhileAReplaceCutsOff) {
    source->clip = Level(0.2f, 10);
    source->Play();
    Frames(1);
    EXPECT_NEAR(Peak(), 0.2f, 1e-5);

    source->PlayOneShot(Level(0.3f, 0.5f));
    Frames(1);
    EXPECT_NEAR(Peak(), 0.5f, 1e-5);  // both sound
    EXPECT_TRUE(source->isPlaying());

    source->PlayOneShot(Level(0.3f, 0.5f), 0.5f);  // two jingles in a row overlap too
    Frames(1);
    EXPECT_NEAR(Peak(), 0.65f, 1e-5);
    EXPECT_EQ(source->oneShotCount(), 2u);

    // Replacing the clip cuts the old one off at once; the one-shots go on.
    source->clip = Level(0.05f, 10);
    source->Play();
    Frames(1);
    EXPECT_NEAR(Peak(), 0.05f + 0.3f + 0.15f, 1e-5);
    Frames(40);  // the one-shots have ended
    EXPECT_NEAR(Peak(), 0.05f, 1e-5);
    EXPECT_EQ(source->oneShotCount(), 0u);
    EXPECT_EQ(world.System<AudioSystem>().lastVoiceCount(), 1);
}

TEST_F(AudioTest, GlobalVolumeZeroSilencesEverythingWhileTimeGoesOn) {
    source->clip = Level(0.5f, 10);
    source->Play();
    auto* other = world.CreateEntity("hitAudioSource")->AddComponent<AudioSource>();
    Frames(1);
    other->PlayOneShot(Level(0.4f, 5));
    Frames(1);
    EXPECT_NEAR(Peak(), 0.9f, 1e-5);

    AudioListener::SetVolume(0);
    world.clock().SetTimeScale(0);  // the game's pause: both go to zero
    float before = source->time();
    Frames(30);
    EXPECT_EQ(Peak(), 0.f);
    for (float x : world.System<AudioSystem>().lastMix()) ASSERT_EQ(x, 0.f);
    EXPECT_NEAR(source->time() - before, 0.5f, 0.01f);  // the mixer still runs
    EXPECT_TRUE(source->isPlaying());

    AudioListener::SetVolume(1);
    world.clock().SetTimeScale(1);
    Frames(1);
    EXPECT_NEAR(Peak(), 0.9f, 1e-5);

    AudioListener::SetVolume(0.5f);
    Frames(1);
    EXPECT_NEAR(Peak(), 0.45f, 1e-5);
}

TEST_F(AudioTest, ClipsEndLoopsWrapAndPitchSetsTheSpeed) {
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        double after;      // seconds of frames
        bool playing;
        float time;        // expected position, seconds
    };
    const Case cases[] = {
        {"half way", 1, false, 0.5, true, 0.5f},
        {"ended", 1, false, 1.2, false, 0.f},
        {"looped round", 1, true, 1.25, true, 0.25f},
        {"twice as fast", 2, false, 0.25, true, 0.5f},
        {"twice as fast, ended", 2, false, 0.6, false, 0.f},
        {"backwards from the end", -1, false, 0.25, true, 0.75f},
        {"backwards, ended", -1, false, 1.1, false, 0.f},
    };
    for (const Case& c : cases) {
        source->Stop();
        source->clip = Level(0.2f, 1.f);
        source->loop = c.loop;
        source->SetPitch(c.pitch);
        source->Play();
        Frames(int(std::lround(c.after * 60)));
        EXPECT_EQ(source->isPlaying(), c.playing) << c.what;
        EXPECT_NEAR(source->time(), c.time, 0.01f) << c.what;
    }
}

TEST_F(AudioTest, PauseHoldsStopRewindsAndDeactivationStops) {
    source->clip = Level(0.2f, 5);
    source->Play();
    Frames(30);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    float held = source->time();
    Frames(30);
    EXPECT_EQ(source->time(), held);
    EXPECT_EQ(Peak(), 0.f);
    source->UnPause();
    Frames(30);
    EXPECT_NEAR(source->time(), held + 0.5f, 0.01f);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.f);

    source->Play();
    source->PlayOneShot(Level(0.1f, 5));
    source->entity().SetActive(false);
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Peak(), 0.f);
    source->Play();  // an inactive source plays nothing
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VolumeAndPitchStayInRange) {
    // The radio's volume buttons step by 0.1; the audio keeps it within 0..1.
    source->SetVolume(0.95f);
    source->SetVolume(source->volume() + 0.1f);
    EXPECT_FLOAT_EQ(source->volume(), 1.f);
    source->SetVolume(-0.3f);
    EXPECT_FLOAT_EQ(source->volume(), 0.f);
    source->SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(source->volume(), 0.f);
    source->SetPitch(10);
    EXPECT_FLOAT_EQ(source->pitch(), 3.f);
    AudioListener::SetVolume(4);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceComesOn) {
    Entity* e = world.CreateEntity("bgmusic");
    e->SetActive(false);
    auto* music = e->AddComponent<AudioSource>();
    music->clip = Level(0.3f, 2);
    music->loop = true;
    music->playOnAwake = true;
    Frames(1);
    EXPECT_FALSE(music->isPlaying());
    e->SetActive(true);
    Frames(1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(Peak(), 0.3f, 1e-5);
}

TEST_F(AudioTest, ClipsOfOtherRatesAndStereoMixAtTheDeviceRate) {
    std::vector<float> lr;
    for (int i = 0; i < 44100; ++i) {
        lr.push_back(0.25f);
        lr.push_back(-0.5f);
    }
    source->clip = std::make_shared<AudioClip>("stereo", 44100, 2, std::move(lr));
    source->Play();
    Frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 0.01f);
    const auto& mix = world.System<AudioSystem>().lastMix();
    ASSERT_FALSE(mix.empty());
    EXPECT_NEAR(mix.size() / 2.0, 48000 / 60.0, 1.0);
    EXPECT_FLOAT_EQ(mix[0], 0.25f);
    EXPECT_FLOAT_EQ(mix[1], -0.5f);
}

// --- The game's clips ---

TEST(AudioClipLibrary, EveryClipIsMadeAudibleAndWithinRange) {
    auto names = ClipLibrary::Names();
    ASSERT_GE(names.size(), 30u);
    for (const std::string& n : names) {
        ClipPtr c = ClipLibrary::Get(n);
        ASSERT_TRUE(c) << n;
        EXPECT_EQ(c->name(), n);
        EXPECT_GT(c->length(), 0.05f) << n;
        float peak = c->peak();
        EXPECT_GT(peak, 0.3f) << n;
        EXPECT_LE(peak, 1.f) << n;
        for (float s : c->samples()) ASSERT_TRUE(std::isfinite(s)) << n;
        EXPECT_EQ(ClipLibrary::Get(n), c) << "made once and shared: " << n;
    }
}

TEST(AudioClipLibrary, SongsAreAFewSecondsLongAndLoopWithoutASeam) {
    auto songs = ClipLibrary::SongNames();
    ASSERT_GE(songs.size(), 3u);
    for (const std::string& n : songs) {
        ClipPtr c = ClipLibrary::Get(n);
        ASSERT_TRUE(c) << n;
        EXPECT_GE(c->length(), 3.f) << n;
        EXPECT_LE(c->length(), 15.f) << n;
        const auto& s = c->samples();
        float largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << "the loop point clicks: " << n;
    }
    // Different songs, not one song four times.
    EXPECT_NE(ClipLibrary::Get(songs[0])->samples(), ClipLibrary::Get(songs[1])->samples());
}

TEST(AudioClipLibrary, AnUnknownNameLogsOneLineAndPlaysNothing) {
    World world;
    auto* src = world.CreateEntity("radioAudioSource")->AddComponent<AudioSource>();
    world.Step(1.f / 60);
    LogCapture log;
    src->clip = ClipLibrary::Get("NoSuchSong");
    src->Play();
    src->PlayOneShot(ClipLibrary::Get("NoSuchJingle"));
    world.Step(1.f / 60);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(world.System<AudioSystem>().lastPeak(), 0.f);
    EXPECT_EQ(log.Count("audio: no clip named"), 2u);
    EXPECT_TRUE(log.Contains("NoSuchSong"));

    log.Clear();
    ClipRequest r = ClipLibrary::LoadAsync("NoSuchSong");
    EXPECT_EQ(log.Count("audio:"), 1u);
    EXPECT_FALSE(r.isDone());
    world.Step(1.f / 60);
    EXPECT_TRUE(r.isDone());
    EXPECT_EQ(r.clip(), nullptr);
}

TEST(AudioClipLibrary, ABackgroundLoadCompletesOnALaterFrame) {
    World world;
    world.Step(1.f / 60);
    ClipPtr made = ClipLibrary::Get("RadioSong2");  // already made: the worker only looks it up
    ClipRequest r = ClipLibrary::LoadAsync("RadioSong2");
    // However long the frame lasts, the load does not land inside it.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(r.isDone()) << "a load never lands on the frame it was asked for";
        ASSERT_EQ(r.clip(), nullptr);
    }
    uint64_t asked = world.clock().frameCount();
    for (int frame = 0; frame < 5000 && !r.isDone(); ++frame) {
        world.Step(1.f / 60);
        if (!r.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(r.isDone());
    EXPECT_GT(world.clock().frameCount(), asked);
    EXPECT_EQ(r.clip(), made);

    // Many loads at once, checked every frame as the radio does.
    std::vector<ClipRequest> requests;
    for (const std::string& n : ClipLibrary::Names()) requests.push_back(ClipLibrary::LoadAsync(n));
    asked = world.clock().frameCount();
    size_t done = 0;
    for (int frame = 0; frame < 20000 && done < requests.size(); ++frame) {
        world.Step(1.f / 60);
        done = 0;
        for (auto& q : requests) done += q.isDone() ? 1 : 0;
        if (done < requests.size()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(world.clock().frameCount(), asked);
    ASSERT_EQ(done, requests.size());
    for (auto& q : requests) EXPECT_EQ(q.clip(), ClipLibrary::Get(q.name())) << q.name();
}

}  // namespace
