// The sound board and the radio.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frontend/MAudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {
// Drives the sound board and the radio panel in a small world with two audio sources and a
// playlist of three songs. Choosing a song changes songIndex at once, while the clip is loaded by
// a background task called LoadSong. Tests therefore ask Playing for the song's name, which first
// lets that task finish.
class SoundBoardTest : public ::testing::Test {
protected:
    SoundBoardTest() {
        world.BeginBuild();
        Entity* e = world.CreateEntity("AudioManager");
        am = e->AddComponent<MAudioManager>();
        am->radioAudioSource = e->AddComponent<AudioSource>();
        am->extraAudioSource = e->AddComponent<AudioSource>();
        am->missionCompleteClip = ClipLibrary::Get("MissionPassed");
        am->songsName = {"RadioSong1", "RadioSong2", "RadioSong3"};
        Entity* bg = world.CreateEntity("BackgroundMusic");
        Entity* panel = world.CreateEntity("Radio");
        radio = panel->AddComponent<MRadio>();
        radio->bgmusic = bg;
        // The panel begins closed, so the radio test can open it and watch what opening does.
        panel->SetActive(false);
        world.EndBuild();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.f / 60);
    }
    // Waits for the background load of the current song: frames go by as in the game, at
    // most a few seconds of wall time (a song takes a while to synthesise in a debug build).
    std::string Playing() {
        for (int i = 0; i < 3000 && am->IsTaskRunning("LoadSong"); ++i) {
            world.Step(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        auto* src = am->radioAudioSource.get();
        // Silence and a missing clip both give an empty name. If the wait above runs out, the
        // result is whatever the source is doing at that moment.
        return src->isPlaying() && src->clip ? src->clip->name() : "";
    }
    World world;
    MAudioManager* am = nullptr;
    MRadio* radio = nullptr;
};
}  // namespace

TEST_F(SoundBoardTest, NextAndPreviousWrapAroundThePlaylist) {
    // Index 2 is the last of three songs, so next leads to 0, and previous from 0 leads back to 2.
    am->songIndex = 2;
    am->PlayNextSong();
    EXPECT_EQ(am->songIndex, 0);
    EXPECT_EQ(Playing(), "RadioSong1");
    am->PlayPreviousSong();
    EXPECT_EQ(am->songIndex, 2);
    EXPECT_EQ(Playing(), "RadioSong3");
}

TEST_F(SoundBoardTest, TwoQuickNextsPlayTheLastChosenSong) {
    am->songIndex = 0;
    am->PlayNextSong();
    // No frame passes between the two calls, so the first song's load is still pending when the
    // second is chosen. The index goes 0, 1, 2 and only RadioSong3 may be heard.
    am->PlayNextSong();
    EXPECT_EQ(Playing(), "RadioSong3");
}

TEST_F(SoundBoardTest, RadioPanelStartsAndStopsTheSongAndTheBackgroundMusic) {
    radio->entity().SetActive(true);
    EXPECT_FALSE(radio->bgmusic->activeSelf());
    // Playing also waits for the load here; pausing before that would find no song to pause.
    EXPECT_NE(Playing(), "");
    radio->PauseOrResume();
    EXPECT_TRUE(am->radioAudioSource->isPaused());
    radio->PauseOrResume();
    EXPECT_TRUE(am->radioAudioSource->isPlaying());
    radio->CloseRadio();
    EXPECT_FALSE(am->radioAudioSource->isPlaying());
    EXPECT_TRUE(radio->bgmusic->activeSelf());
}

TEST_F(SoundBoardTest, MissionJinglesOverlap) {
    am->PlayMissionCompleteAudio();
    // Two frames are far shorter than the jingle, so the second call must add a voice and not
    // replace the first.
    Frames(2);
    am->PlayMissionCompleteAudio();
    EXPECT_EQ(am->extraAudioSource->oneShotCount(), 2u);
}
