#include "app/Demo.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/GameApp.h"
#include "platform/character/PlayerCommands.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace cr {
namespace {
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Demo::Demo(GameApp& app) : app_(app) {
    for (const char* s : {"appear", "walk", "turn", "guns"}) stages_.push_back({s, false});
    lastWall_ = WallSeconds();
}

void Demo::Mark(const std::string& name) {
    for (auto& s : stages_)
        if (s.name == name && !s.done) {
            s.done = true;
            app_.console().Print("demo: " + name);
        }
}

void Demo::Frame() {
    World& w = app_.world();
    double t = w.clock().realtimeSinceStartup();
    Entity* player = PlayerCommands::FindPlayer();
    if (player) Mark("appear");

    // The route: walk, turn while walking, cycle the guns, and walk on.
    double inPhase = t - phaseStart_;
    auto next = [&] {
        ++phase_;
        phaseStart_ = t;
    };
    switch (phase_) {
        case 0:
            if (player && inPhase > 0.5) next();
            break;
        case 1: {
            static Vec3 start;
            if (inPhase < 0.05 && player) start = player->node().position();
            Input::SetAxis(InputSource::Console, "Vertical", 1);
            if (player && Distance(player->node().position(), start) > 5) Mark("walk");
            if (inPhase > 3) next();
            break;
        }
        case 2:
            Input::SetAxis(InputSource::Console, "Horizontal", std::sin(inPhase * 1.5));
            Input::SetAxis(InputSource::Console, "Mouse X", 0.4f);
            if (inPhase > 3) {
                Mark("turn");
                Input::SetAxis(InputSource::Console, "Mouse X", 0);
                Input::SetAxis(InputSource::Console, "Horizontal", 0);
                next();
            }
            break;
        case 3:
            if (inPhase > 0.5) {
                bool ok = true;
                for (int i = 0; i < 5; ++i) ok = ui::PressButton(w, "GunButton") && ok;
                // Five presses go round the whole gun cycle, back to the first icon.
                Entity* icon = w.Find("GunIcon0");
                if (ok && icon && icon->activeInHierarchy()) Mark("guns");
                next();
            }
            break;
        default:
            Input::SetAxis(InputSource::Console, "Vertical", 1);
            Input::SetAxis(InputSource::Console, "Horizontal", std::sin(inPhase * 0.4) * 0.5);
            break;
    }
    if (t + 1e-9 >= nextStatus_) {
        Status();
        nextStatus_ += 1;
    }
}

void Demo::Status() {
    World& w = app_.world();
    double wall = WallSeconds();
    long frames = static_cast<long>(w.clock().frameCount());
    double fps = (frames - lastFrame_) / std::max(1e-6, wall - lastWall_);
    lastWall_ = wall;
    lastFrame_ = frames;
    std::string mode = "foot", vehicle = "-";
    if (Entity* p = PlayerCommands::FindPlayer())
        if (auto d = PlayerCommands::Describe(p)) {
            mode = d->mode;
            if (!d->vehicle.empty()) vehicle = d->vehicle;
        }
    char line[256];
    std::snprintf(line, sizeof line, "demo %6.1fs  %6.0f frames/s  mode %-6s vehicle %s", w.clock().time(), fps,
                  mode.c_str(), vehicle.c_str());
    app_.console().Print(line);
}

int Demo::Finish() {
    std::string missing;
    int done = 0;
    for (auto& s : stages_) {
        if (s.done) ++done;
        else missing += (missing.empty() ? "" : ", ") + s.name;
    }
    app_.console().Print("demo: " + std::to_string(done) + " of " + std::to_string(stages_.size()) +
                         " stages" + (missing.empty() ? "" : "; missing: " + missing));
    return missing.empty() ? 0 : 1;
}

}  // namespace cr
