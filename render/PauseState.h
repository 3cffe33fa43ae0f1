#pragma once
// Pausing while the game is not in front: time scale 0 and global volume 0, the values the
// game had put back on return. If the game changed one of them meanwhile (a dialog resumed
// play by itself), the game's value stands. Private to render/.
namespace cr {
class World;
}

namespace cr::render {

class PauseState {
public:
    void Pause(World& world);
    void Resume(World& world);
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
    float savedScale_ = 1, savedVolume_ = 1;
};

}  // namespace cr::render
