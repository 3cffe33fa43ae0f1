// A console look at the HUD as the renderer gets it: what of a panel is drawn this frame, with
// its picture, place and colour, straight from the UI's draw list.
#include "app/GameApp.h"
#include "platform/ui/UiSystem.h"

namespace cr {

void RegisterHudCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();
    c.Register("drawn", "drawn NAME", [&w, &c](const Console::Args& a) {
        if (a.size() != 2) return std::string("expected the entity name of a HUD panel");
        Entity* root = nullptr;
        for (Entity* e : w.Entities())
            if (e && !e->destroyed() && e->name == a[1] && e->activeInHierarchy()) {
                root = e;
                break;
            }
        Json list = Json::array();
        if (root)
            for (const ui::DrawItem& item : ui::BuildDrawList(w)) {
                const Node& n = item.graphic->node();
                if (&n != &root->node() && !n.IsChildOf(&root->node())) continue;
                const ui::Rect& r = item.screenRect;
                Json j{{"name", n.entity().name},
                       {"rect", {Rounded(r.min.x, 1), Rounded(r.min.y, 1), Rounded(r.width(), 1), Rounded(r.height(), 1)}},
                       {"color", {Rounded(item.color.r, 2), Rounded(item.color.g, 2), Rounded(item.color.b, 2), Rounded(item.color.a, 2)}}};
                if (item.image) {
                    j["sprite"] = item.image->sprite;
                    if (item.image->type == ui::ImageType::Filled) j["fill"] = Rounded(item.image->fillAmount(), 3);
                } else if (item.text) {
                    j["text"] = item.text->PlainText();
                }
                list.push_back(std::move(j));
            }
        c.Print(Json{{"drawn", list}}.dump());
        return std::string();
    });
}

}  // namespace cr
