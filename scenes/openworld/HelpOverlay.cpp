/*
 * Builds the key list as a dimmed full-screen panel, one row for each entry the bindings' help
 * table returns, so a changed table changes the list with no edit here. The panel is handed back
 * inactive, and its owner switches it on.
 */
#include "scenes/openworld/HelpOverlay.h"

#include <string>

#include "platform/input/KeyBindings.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/openworld/UiKit.h"

namespace cr {
using namespace uikit;

Entity* BuildHelpOverlay(World& w) {
    Entity* canvas = MakeCanvas(w, "HelpCanvas", 50);
    Entity* help = MakePanel(&canvas->node(), "HelpOverlay", kStretch);
    Node* h = &help->node();
    MakeImage(h, "Shade", kStretch, {}, {}, Color{0, 0, 0, 0.85f});
    MakeText(h, "Title", kTop, {0, -55}, {600, 60}, "KEYS", 40);
    // Holds a Ref, not a raw pointer, so a press after the panel is gone finds null and does
    // nothing.
    MakeButton(h, "Close", kTopRight, {-70, -60}, {100, 80}, "X", [ref = Ref<Entity>(help)] {
        if (Entity* e = ref.get()) e->SetActive(false);
    });
    // Two aligned columns from under the title: the keys, then what they do.
    constexpr float kLine = 31;
    float y = -115;
    int i = 0;
    for (const HelpLine& line : KeyBindings::Help()) {
        std::string n = std::to_string(i++);
        // The columns' inner edges are -225 + 210 = -15 and 260 - 250 = 10, so the facing
        // alignments leave 25 units between keys and meaning.
        ui::Text* keys = MakeText(h, "Keys" + n, kTop, {-225, y}, {420, kLine}, std::string(line.keys), 26,
                                  Color{1, 0.85f, 0.3f, 1});
        keys->alignment = ui::TextAnchor::MiddleRight;
        ui::Text* what = MakeText(h, "What" + n, kTop, {260, y}, {500, kLine}, std::string(line.what), 26);
        what->alignment = ui::TextAnchor::MiddleLeft;
        y -= kLine;
    }
    help->SetActive(false);
    return help;
}

}  // namespace cr
