#pragma once
// The first scene's starter: loads the next scene 0.1 s after start through the loading screen,
// asks for the first banner at 5 s (unless the ads are off by remote config or in test mode)
// and at 8 s puts the process into its release settings: the debug log off for good and a
// screen that never sleeps. Each call runs only if the starter still exists when it falls due.
#include <string>

#include "platform/scene/Component.h"

namespace cr {

class BootStarter : public Component {
public:
    std::string nextSceneName = "AdsTesting";

    static constexpr float kLoadDelay = 0.1f;
    static constexpr float kBannerDelay = 5.f;
    static constexpr float kReleaseDelay = 8.f;

    void LoadNextScene();
    void ShowBanner();
    void ShowAppOpen();

    void Start() override;
};

/// An older starter that only carries a scene name.
class Starter : public Component {
public:
    std::string sceneName = "SampleScene";
};

}  // namespace cr
