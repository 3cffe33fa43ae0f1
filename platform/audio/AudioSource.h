#pragma once
// A sound player on an entity. It plays one clip at a time (Play replaces what it played,
// cutting it off) and any number of one-shots on top (PlayOneShot overlaps). Everything it
// plays is mixed by the world's AudioSystem each frame; playing never blocks the frame.
// Disabling the source or deactivating its entity stops it; a stopped source keeps its clip.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace cr {

class AudioSource : public Component {
public:
    ClipPtr clip;
    bool loop = false;
    bool mute = false;
    /// Plays `clip` when the source first becomes active.
    bool playOnAwake = false;
    /// Not silenced by the global volume (the game's pause turns it to 0): a dialog's sting
    /// still sounds as the dialog opens. A full-screen ad holding the listener still silences it;
    /// the source's own volume carries the player's chosen level.
    bool ignoreListenerVolume = false;

    /// 0..1 (values outside are clamped).
    float volume() const { return volume_; }
    void SetVolume(float v);
    /// Playback speed and pitch together: 1 = as recorded, 2 = an octave up and twice as fast,
    /// negative plays backwards; clamped to -3..3.
    float pitch() const { return pitch_; }
    void SetPitch(float p);

    /// Plays `clip` from the start (from the end when the pitch is negative), cutting off
    /// whatever the source played; one-shots go on. Nothing without a clip.
    void Play();
    /// Stops the clip and every one-shot; the position goes back to the start.
    void Stop();
    /// Holds the clip where it is (one-shots keep playing); UnPause goes on from there.
    void Pause();
    void UnPause();
    /// Plays a clip once on top of what the source plays, at volume x `volumeScale`. Does
    /// nothing for a null clip.
    void PlayOneShot(const ClipPtr& oneShot, float volumeScale = 1.f);

    /// The clip is playing (not paused, not finished). One-shots do not count.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    /// Position in the clip, seconds.
    float time() const;
    void SetTime(float seconds);
    size_t oneShotCount() const { return oneShots_.size(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Voice {
        ClipPtr clip;
        double position = 0;  // frames into the clip (fractional)
        float volumeScale = 1;
    };
    void RegisterWithMixer();
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool playing_ = false;
    bool paused_ = false;
    bool registered_ = false;
    double position_ = 0;
    std::vector<Voice> oneShots_;
};

/// The global volume: scales everything the game plays; 0 silences all (the game's pause
/// sets it to 0 with the time scale).
class AudioListener {
public:
    /// The game's own global volume (what it last set).
    static float volume();
    /// Clamped to 0..1.
    static void SetVolume(float v);
    /// Held silent from outside the game (a full-screen ad over it), whatever its volume;
    /// letting go leaves that volume as the game last set it.
    /// `why` as the clock's (Clock::Hold): the listener is silent while any reason holds.
    static void SetHeld(bool held, uint8_t why = 1);
    static bool held();
    /// The volume everything is mixed at now: 0 while held.
    static float effectiveVolume();
};

}  // namespace cr
