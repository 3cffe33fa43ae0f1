#pragma once
// The open world's sound board: one operation per game event (a driver thrown out, a door, a
// mission passed, ...) on the sources that play them, and the in-car radio, whose songs are
// loaded by name in the background when asked for.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/scene/Entity.h"

namespace cr {

class AudioSource;
namespace ui {
class Image;
}

class MAudioManager : public Component {
public:
    static MAudioManager* Instance;

    std::vector<ClipPtr> menDieClips;
    std::vector<ClipPtr> womenDieClips;
    std::vector<ClipPtr> explosionClips;
    std::vector<ClipPtr> doorCarOpenClips;
    std::vector<ClipPtr> doorCarCloseClips;
    ClipPtr missionCompleteClip;
    ClipPtr exitCarFrictionClip;
    ClipPtr objectCollectClip;
    Ref<AudioSource> audioSource;
    Ref<AudioSource> hitAudioSource;
    Ref<AudioSource> extraAudioSource;
    Ref<AudioSource> radioAudioSource;
    std::string activeScene;
    Ref<AudioSource> CillisionAudioSouce;
    std::vector<ClipPtr> CarSounds;
    std::vector<ClipPtr> BikeSounds;
    std::vector<ClipPtr> songs;
    std::vector<std::string> songsName;
    int songIndex = 0;
    ClipRequest resourcesRequest;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void PlayMenDieAudio();
    void PlayWomenDieAudio();
    void PlayCarExplosionClip();
    void OpenCarDoorClip();
    void CloseCarDoorClip();
    void PlayExitCarFrictionClip();
    void PlayMissionCompleteAudio();
    void PlayObjectCollectedAudio();
    void PlayCarSound();
    void PlayBikeSound();
    void PlayRadioSong();
    void PlayNextSong();
    void PlayPreviousSong();
    void StopRadio();

private:
    Task LoadSong();
};

/// The radio panel shown while the player drives: next, previous, volume, pause, close.
class MRadio : public Component {
public:
    Ref<Entity> bgmusic;
    std::string pauseSprite = "radio_pause";
    std::string resumeSprite = "radio_resume";
    Ref<ui::Image> ResumePauseImage;
    bool isPaused = false;

    void OnEnable() override;
    void OnDisable() override;

    void NextSong();
    void PreviousSong();
    void VolumeUp();
    void VolumeDown();
    void PauseOrResume();
    void CloseRadio();

private:
    static constexpr Color kPausedColor{0.2f, 0.6f, 0.3f, 1};
    void ShowPauseState();
    Color playingColor_{};
    bool playingColorKept_ = false;
};

}  // namespace cr
