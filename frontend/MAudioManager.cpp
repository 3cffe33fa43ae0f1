/*
 * Plays the game's sounds by picking a clip, at random where there is a list, and handing it to
 * one of a few shared sources. Events that share a source and go through Replace cut each other
 * off, while mission and pickup sounds are played as one-shots. Songs take a longer path: a method
 * sets songIndex, the LoadSong task fetches that clip by name, and radioAudioSource plays it. The
 * radio panel drives this path through the static Instance, which Awake sets, and skips the sound
 * calls while there is none.
 */
#include "frontend/MAudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cr {

MAudioManager* MAudioManager::Instance = nullptr;

namespace {
const ClipPtr& RandomClip(const std::vector<ClipPtr>& list) {
    // The function returns a reference, so the empty result needs storage that outlives the call.
    static const ClipPtr none;
    if (list.empty()) return none;
    // Relies on the upper bound being exclusive: with 3 clips the index must come out as 0, 1 or
    // 2.
    return list[Random::Range(0, static_cast<int>(list.size()))];
}
// Assigns the clip and restarts the source, cutting off what it played.
void Replace(AudioSource* src, const ClipPtr& clip) {
    // An empty clip list arrives here as a null clip and leaves the current sound playing.
    if (!src || !clip) return;
    src->clip = clip;
    src->Play();
}
void OneShot(AudioSource* src, const ClipPtr& clip) {
    if (src && clip) src->PlayOneShot(clip);
}
}  // namespace

void MAudioManager::Awake() { Instance = this; }
void MAudioManager::OnEnable() { activeScene = world().sceneName(); }
void MAudioManager::OnDestroy() {
    // A newer manager may have taken Instance in its Awake before this one is destroyed; clearing
    // it unconditionally would lose the newer one.
    if (Instance == this) Instance = nullptr;
}

void MAudioManager::PlayMenDieAudio() { Replace(hitAudioSource.get(), RandomClip(menDieClips)); }
void MAudioManager::PlayWomenDieAudio() { Replace(hitAudioSource.get(), RandomClip(womenDieClips)); }
void MAudioManager::PlayCarExplosionClip() { Replace(audioSource.get(), RandomClip(explosionClips)); }
void MAudioManager::OpenCarDoorClip() { Replace(audioSource.get(), RandomClip(doorCarOpenClips)); }
void MAudioManager::CloseCarDoorClip() { Replace(audioSource.get(), RandomClip(doorCarCloseClips)); }
void MAudioManager::PlayExitCarFrictionClip() { Replace(extraAudioSource.get(), exitCarFrictionClip); }
void MAudioManager::PlayMissionCompleteAudio() { OneShot(extraAudioSource.get(), missionCompleteClip); }
void MAudioManager::PlayObjectCollectedAudio() { OneShot(extraAudioSource.get(), objectCollectClip); }
void MAudioManager::PlayCarSound() { Replace(CillisionAudioSouce.get(), RandomClip(CarSounds)); }
void MAudioManager::PlayBikeSound() { Replace(CillisionAudioSouce.get(), RandomClip(BikeSounds)); }

void MAudioManager::PlayRadioSong() {
    if (songsName.empty()) return;
    songIndex = Random::Range(0, static_cast<int>(songsName.size()));
    StartTask("LoadSong", LoadSong());
}

void MAudioManager::PlayNextSong() {
    if (songsName.empty()) return;
    songIndex += 1;
    // Wraps past the end: with 3 songs, index 2 becomes 3 and then 0.
    if (songIndex >= static_cast<int>(songsName.size())) songIndex = 0;
    StartTask("LoadSong", LoadSong());
}

void MAudioManager::PlayPreviousSong() {
    if (songsName.empty()) return;
    songIndex -= 1;
    // Wraps before the start: with 3 songs, index 0 becomes -1 and then 2.
    if (songIndex < 0) songIndex = static_cast<int>(songsName.size()) - 1;
    StartTask("LoadSong", LoadSong());
}

void MAudioManager::StopRadio() {
    if (auto* src = radioAudioSource.get()) src->Stop();
}

// Loads the current song in the background and plays it when it is there. A newer request
// replaces the pending one; an earlier task still waiting then plays the newer song too.
Task MAudioManager::LoadSong() {
    resourcesRequest = ClipLibrary::LoadAsync(songsName[songIndex]);
    // Reads the member at each check, so a task already waiting follows a request that has
    // replaced its own.
    auto done = [this] { return resourcesRequest.isDone(); };
    co_await Until(done);
    ClipPtr clip = resourcesRequest.clip();
    // A request that yields no clip leaves the source with the song it had.
    if (auto* src = radioAudioSource.get(); src && clip) {
        src->clip = clip;
        src->Play();
    }
}

void MRadio::OnEnable() {
    // Switched on, the radio plays: the button offers to pause it.
    isPaused = false;
    ShowPauseState();
    if (MAudioManager::Instance) MAudioManager::Instance->PlayRadioSong();
    if (Entity* bg = bgmusic.get()) bg->SetActive(false);
}

void MRadio::OnDisable() {
    if (MAudioManager::Instance) MAudioManager::Instance->StopRadio();
    if (Entity* bg = bgmusic.get()) bg->SetActive(true);
}

void MRadio::NextSong() {
    if (MAudioManager::Instance) MAudioManager::Instance->PlayNextSong();
}
void MRadio::PreviousSong() {
    if (MAudioManager::Instance) MAudioManager::Instance->PlayPreviousSong();
}

namespace {
AudioSource* RadioSource() {
    return MAudioManager::Instance ? MAudioManager::Instance->radioAudioSource.get() : nullptr;
}
}  // namespace

void MRadio::VolumeUp() {
    // The level is kept on the source and a song change swaps only the clip, so a step from 0.5 to
    // 0.6 carries over to later songs.
    if (auto* src = RadioSource()) src->SetVolume(src->volume() + 0.1f);
}
void MRadio::VolumeDown() {
    if (auto* src = RadioSource()) src->SetVolume(src->volume() - 0.1f);
}

// The flag and the button change even when there is no source to pause or resume.
void MRadio::PauseOrResume() {
    AudioSource* src = RadioSource();
    if (isPaused) {
        isPaused = false;
        if (auto* img = ResumePauseImage.get()) img->sprite = resumeSprite;
        if (src) src->UnPause();
    } else {
        isPaused = true;
        if (auto* img = ResumePauseImage.get()) img->sprite = pauseSprite;
        if (src) src->Pause();
    }
    ShowPauseState();
}

// The button shows what pressing it does: "||" pauses the playing radio; a lit ">" plays the
// paused one.
void MRadio::ShowPauseState() {
    ui::Image* img = ResumePauseImage.get();
    if (!img) return;
    // The original colour is taken once, before the first tint. Taken again while paused, it would
    // record the paused colour as the playing one.
    if (!playingColorKept_) {
        playingColor_ = img->color;
        playingColorKept_ = true;
    }
    img->color = isPaused ? kPausedColor : playingColor_;
    if (auto* label = img->entity().GetComponentInChildren<ui::Text>()) label->text = isPaused ? ">" : "||";
}

// Deactivating the panel runs OnDisable, which stops the song and brings the background music
// back.
void MRadio::CloseRadio() { entity().SetActive(false); }

}  // namespace cr
