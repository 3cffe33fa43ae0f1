#pragma once
// The tutorial: the controls come up one at a time, each after its own wait, and the finish
// button marks the tutorial done (stored "Tutorial") and goes on to the open world.
#include <vector>

#include "platform/scene/Entity.h"

namespace cr {

class MTutorial : public Component {
public:
    std::vector<Ref<Entity>> controls;
    /// Seconds between control i - 1 and control i (entry 0 is not used: `delay` is the wait
    /// before the first control).
    std::vector<float> delays;
    int index = 0;
    float delay = 0;

    /// The stored "Tutorial" value; only its presence matters.
    static constexpr int kDoneMarker = 1;

    void StartTutorial();
    void StartGame();

private:
    Task Reveal();
};

/// Switches a set of entities on whenever it comes on itself (a hint brings up the buttons it
/// talks about).
class TutorialEnabled : public Component {
public:
    std::vector<Ref<Entity>> objs;
    void OnEnable() override;
};

}  // namespace cr
