// Console commands that hold the player's controls and press HUD buttons.
#include "app/GameApp.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace cr {

void RegisterInputUiCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.Register("axis", "axis NAME VALUE", [](const Console::Args& a) {
        double v;
        if (a.size() != 3 || !ParseDouble(a[2], v)) return std::string("expected a name and a value");
        if (v < -1 || v > 1) return std::string("value must be from -1 to 1");
        Input::SetAxis(InputSource::Console, a[1], static_cast<float>(v));
        return std::string();
    });
    c.Register("button", "button NAME down|up", [](const Console::Args& a) {
        if (a.size() != 3 || (a[2] != "down" && a[2] != "up"))
            return std::string("expected a name and down or up");
        Input::SetButton(InputSource::Console, a[1], a[2] == "down");
        return std::string();
    });
    c.Register("press", "press NAME", [&w](const Console::Args& a) {
        if (a.size() != 2) return std::string("expected the button's entity name");
        if (!ui::PressButton(w, a[1])) return "no active button named \"" + a[1] + "\"";
        return std::string();
    });
    c.RegisterState("ui", [&w] { return Json(ui::ActivePanels(w)); });
}

}  // namespace cr
