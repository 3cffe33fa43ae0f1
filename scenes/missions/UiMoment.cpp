/*
 * Plays a HUD element's entrance whenever its entity is enabled, and on disabling stops the tweens
 * and restores full size, so a moment cut short leaves no half-scaled element behind.
 */
#include "scenes/missions/UiMoment.h"

#include "platform/audio/AudioSource.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/Tween.h"

namespace cr {

void UiMoment::OnEnable() {
    node().SetLocalScale({fromScale, fromScale, 1});
    tween::Scale(&entity(), {1, 1, 1}, seconds).SetEase(Ease::OutBack).SetIgnoreTimeScale();
    if (Entity* b = band.get()) {
        b->node().SetLocalScale({0, 1, 1});
        // With the default 0.6 seconds the band is open after 0.48, before the element has
        // settled.
        tween::ScaleX(b, 1, seconds * 0.8f).SetEase(Ease::OutCubic).SetIgnoreTimeScale();
    }
    if (AudioSource* a = audio.get()) {
        a->ignoreListenerVolume = true;
        a->SetVolume(StoredSettings::GetFloat("volume", 1));
        a->PlayOneShot(sting);
    }
}

// The next moment starts from the beginning again.
void UiMoment::OnDisable() {
    tween::Kill(&entity());
    node().SetLocalScale({1, 1, 1});
    if (Entity* b = band.get()) {
        tween::Kill(b);
        b->node().SetLocalScale({1, 1, 1});
    }
}

}  // namespace cr
