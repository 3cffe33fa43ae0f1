#pragma once
// The autopilot of `cityrush --demo`: it plays the open world as a player would, through the
// same input a player gives (axes and buttons, HUD presses), prints one status line per second
// and a summary, and reports which of its stages happened.
#include <string>
#include <vector>

namespace cr {

class GameApp;

class Demo {
public:
    explicit Demo(GameApp& app);
    /// Called once per frame after the world stepped.
    void Frame();
    /// Prints the summary; returns 0 when every stage happened, else 1.
    int Finish();

    struct Stage {
        std::string name;
        bool done = false;
    };
    const std::vector<Stage>& stages() const { return stages_; }

private:
    void Mark(const std::string& name);
    void Status();

    GameApp& app_;
    std::vector<Stage> stages_;
    double nextStatus_ = 1;
    double lastWall_ = 0;
    long lastFrame_ = 0;
    int phase_ = 0;
    double phaseStart_ = 0;
};

}  // namespace cr
