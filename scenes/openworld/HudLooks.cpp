/*
 * Dresses a HUD that is already built: it finds buttons by entity name and gives them pictures,
 * and adds components that keep the wanted stars and the altitude gauge current. The decorating
 * pass runs over the tree when called, while the two components read the gameplay controller every
 * frame through a Ref and cope with it being gone.
 */
#include "scenes/openworld/HudLooks.h"

#include <cmath>
#include <string>

#include "core/MGameController.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/openworld/UiKit.h"

namespace cr {

using namespace uikit;

namespace {

// Ties a button's entity name to a picture and says whether its word stays beside it; renaming a
// button without its row here leaves it undecorated.
struct ButtonLook {
    const char* name;
    const char* icon;
    bool keepWord;
};
// Words stay where a new player needs them; the radio and the pause button read by picture alone.
constexpr ButtonLook kLooks[] = {
    {"ActionButton", "enter", true},  {"GunButton", "gun", true},       {"FireButton", "fire", true},
    {"JumpButton", "jump", true},     {"ExitButton", "exit", true},     {"FlyExitButton", "exit", true},
    {"HornButton", "horn", true},     {"BoostButton", "nitro", true},   {"BrakeButton", "brake", true},
    {"RocketButton", "rocket", true}, {"FireButton2", "rocket", true},  {"CheatsButton", "gift", true},
    {"Power0", "blast", true},        {"Power1", "spirit", true},       {"Power2", "ulti", true},
    {"SkipButton", "skip", true},     {"ZoomButton", "zoom", true},     {"PauseButton", "pause", false},  {"RadioPrevious", "prev", false},
    {"RadioPause", "playpause", false}, {"RadioNext", "next", false},   {"RadioVolumeDown", "voldown", false},
    {"RadioVolumeUp", "volup", false}, {"RadioClose", "close", false},
    // The dialogs' buttons, and the rewards the cheats dialog hands out.
    {"ResumeGam", "play", true},      {"Restart", "restart", true},     {"CloseDialog", "close", true},
    {"GoHome", "home", true},         {"GetMoreTime", "clock", true},   {"RefillHealth", "heart", true},
    {"Car", "car", true},             {"Bike", "bike", true},           {"JetPack", "jetpack", true},
    {"Heli", "heli", true},           {"Powers", "blast", true},        {"Tank", "tank", true},
};

// Walks the whole tree depth first, inactive panels included. The Button test keeps a plain panel
// that shares a listed name from getting a picture, and an existing "Icon" child marks a button as
// done. The icon is added before the children are walked, so this node's child list does not
// change during the loop.
void DecorateTree(Node& n) {
    const bool button = n.entity().GetComponent<ui::Button>() != nullptr;
    for (const ButtonLook& look : kLooks)
        if (button && n.entity().name == look.name && !n.Find("Icon")) {
            AddButtonIcon(n.entity(), look.icon, look.keepWord);
            break;
        }
    for (Node* child : n.children()) DecorateTree(*child);
}

// Needs strong blue with weak red and green: (0, 0, 1) counts as lit, while white (1, 1, 1) fails
// on red and green.
bool IsLit(const Color& c) { return c.b > 0.5f && c.r < 0.5f && c.g < 0.5f; }

// The police paint a lit star blue and an unlit one white: lit ones are drawn filled in that
// tint, unlit ones as outlines. While the police are out, the lit ones flash.
class WantedStarsLook : public Component {
public:
    Ref<MGameController> gameController;

    // Runs late so that it sees star colours set during this frame's updates. The 0.6 second cycle
    // is bright for its first half: at 1.3 seconds the remainder is 0.1 and the star is bright, at
    // 1.0 it is 0.4 and the plain one shows. Unscaled time keeps the flashing going under a pause.
    void LateUpdate() override {
        MGameController* gc = gameController.get();
        Entity* police = gc ? gc->policeController.get() : nullptr;
        const bool hunting = police && police->activeInHierarchy();
        const bool brightTurn = hunting && std::fmod(Time::unscaledTime(), 0.6) < 0.3;
        for (Node* child : node().children())
            if (auto* img = child->entity().GetComponent<ui::Image>())
                img->sprite = !IsLit(img->color) ? "star-outline" : brightTurn ? "star-bright" : "star";
    }
};

// The flight panel's slider sets the dive; under its fill a gauge shows how high the craft is.
class AltitudeGauge : public Component {
public:
    Ref<MGameController> gameController;
    Ref<ui::Image> height;
    Ref<ui::Text> value;
    float fullScale = 120.f;  // units of height that fill the gauge

    // Height is the player's world y, not his distance from the ground below, and anything under
    // zero reads as 0. At y = 59.6 the fill is about 0.497 and the text says "60 m". With no
    // player the last reading stays.
    void Update() override {
        MGameController* gc = gameController.get();
        Node* player = gc ? gc->player.get() : nullptr;
        if (!player) return;
        const float h = std::max(0.f, player->position().y);
        if (ui::Image* img = height.get()) img->SetFillAmount(h / fullScale);
        if (ui::Text* t = value.get()) t->text = std::to_string(int(std::lround(h))) + " m";
    }
};

}  // namespace

// Picks one of three layouts: picture alone, picture before the word, or picture above it. Width
// must exceed 2.5 times the height to count as wide, so 140 by 90 stacks them (140 is below 225).
// A button without a RectTransform is treated as not wide.
void AddButtonIcon(Entity& button, const std::string& icon, bool keepWord) {
    Node* label = button.node().Find("Label");
    auto* frame = button.GetComponent<ui::RectTransform>();
    // A wide button (a dialog's) has its picture before the word, a squarer one above it.
    const bool wide = frame && frame->sizeDelta.x > 2.5f * frame->sizeDelta.y;
    // With offset and size delta at zero the rectangle is exactly the anchored fraction of the
    // button, so it follows the button's size.
    auto place = [](Entity& e, Vec2 min, Vec2 max) {
        if (auto* rt = e.GetComponent<ui::RectTransform>()) {
            rt->anchorMin = min;
            rt->anchorMax = max;
            rt->anchoredPosition = {};
            rt->sizeDelta = {};
        }
    };
    if (label && keepWord) {
        if (wide) {
            place(label->entity(), {0.16f, 0}, {1, 1});
        } else {
            // On a button 90 units high this band is about 29 units, hence the cap of 26 on the
            // font; smaller text keeps its size.
            place(label->entity(), {0, 0.02f}, {1, 0.34f});
            if (auto* t = label->entity().GetComponent<ui::Text>()) t->fontSize = std::min(t->fontSize, 26);
        }
    } else if (label) {
        label->entity().SetActive(false);
    }
    ui::Image* img = !keepWord ? MakeImage(&button.node(), "Icon", kStretch, {}, {-18, -18}, Color::White(), "icon:" + icon)
                     : wide    ? MakeImage(&button.node(), "Icon", {{0.02f, 0.15f}, {0.2f, 0.85f}}, {}, {}, Color::White(),
                                           "icon:" + icon)
                               : MakeImage(&button.node(), "Icon", {{0, 0.3f}, {1, 1}}, {0, -2}, {-10, -14}, Color::White(),
                                           "icon:" + icon);
    // The picture lies over the button, so it must not catch the pointer itself.
    img->raycastTarget = false;
}

// Call it once, after the HUD is built: the slider reference is read here, and while icons are
// skipped on a second pass, the stars' look and the gauge would be added again.
void DecorateOpenWorldHud(MGameController& gc, Node* canvas) {
    if (!canvas) return;
    DecorateTree(*canvas);
    Ref<MGameController> gcRef(&gc);
    if (Node* stars = canvas->Find("Stars")) {
        stars->entity().AddComponent<WantedStarsLook>()->gameController = gcRef;
    }
    if (Entity* slider = gc.sliderDrone.get()) {
        Node* s = &slider->node();
        ui::Image* height = MakeImage(s, "Height", kStretch, {}, {}, Color{0.55f, 0.85f, 1, 0.45f});
        height->type = ui::ImageType::Filled;
        height->fillMethod = ui::FillMethod::Vertical;
        height->raycastTarget = false;
        // Over the track, under the dive's fill.
        if (Node* track = s->Find("Track")) height->node().SetSiblingIndex(track->GetSiblingIndex() + 1);
        ui::Text* value = MakeText(s, "Value", kBottom, {0, -24}, {120, 34}, "0 m", 26);
        value->raycastTarget = false;
        auto* gauge = slider->AddComponent<AltitudeGauge>();
        gauge->gameController = gcRef;
        gauge->height = height;
        gauge->value = value;
    }
}

}  // namespace cr
