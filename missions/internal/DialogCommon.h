#pragma once
// What the mission dialogs share: pausing (time scale and global volume together), fading their
// panel, and leaving for another scene behind the loading screen.
#include <string_view>

#include "platform/scene/Component.h"

namespace cr {
namespace ui {
class CanvasGroup;
}

namespace dialogs {

/// Time scale and global audio volume: (0, 0) pauses, (1, 1) resumes.
void SetPlay(float timeScale, float volume);
/// Fades the dialog's group (may be null) to `alpha` over `seconds` of game time.
void Fade(ui::CanvasGroup* group, float alpha, float seconds);
/// Asks the ad manager for an interstitial / a rewarded video; nothing without an ad manager.
void RequestInterstitial();
void RequestRewarded();
/// Loads a scene by name behind the loading screen.
void LoadScene(const Component& from, std::string_view scene);

}  // namespace dialogs
}  // namespace cr
