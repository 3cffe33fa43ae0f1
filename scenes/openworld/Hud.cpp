#include "scenes/openworld/Hud.h"

#include <string>

#include "core/Busted.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "frontend/MAudioManager.h"
#include "missions/MTimer.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControls.h"
#include "scenes/openworld/UiKit.h"
#include "scenes/openworld/ZoomButton.h"
#include "services/MAdDialog.h"

namespace cr {

using namespace uikit;

namespace {
constexpr Color kPanelColor{0.05f, 0.05f, 0.08f, 0.75f};
constexpr Color kGunIdle{0.8f, 0.8f, 0.8f, 1};

Entity* Dialog(Node* canvas, const std::string& name, const std::string& title) {
    Entity* d = MakePanel(canvas, name, kStretch);
    MakeImage(&d->node(), "Shade", kStretch, {}, {}, Color{0, 0, 0, 0.55f});
    MakeText(&d->node(), "Title", kTop, {0, -90}, {800, 80}, title, 48);
    d->SetActive(false);
    return d;
}
}  // namespace

OpenWorldHud BuildOpenWorldHud(World& w, MGameController& gc) {
    OpenWorldHud hud;
    hud.canvas = MakeCanvas(w, "HUD");
    Node* root = &hud.canvas->node();
    Ref<MGameController> gcRef(&gc);

    // Everything the player steers with: the on-foot, driving and flight panels. A mission's
    // briefing hides it as a whole, and objective indicators live under it, so they show in every
    // mode (on foot, driving, flying) but not over the briefing.
    Entity* controls = MakePanel(root, "GameplayControls", kStretch, {}, {}, false);
    gc.playerControls = controls;
    Node* controlsRoot = &controls->node();

    // On foot: enter a vehicle, cycle guns, fire, jump.
    Entity* foot = MakePanel(controlsRoot, "PlayerControls");
    hud.playerControls = foot;
    gc.playerController = foot;
    Node* f = &foot->node();
    gc.ActionButton = &MakeButton(f, "ActionButton", kBottomRight, {-260, 230}, {120, 120}, "ENTER",
                                  TapInput("action"))->entity();
    MakeButton(f, "GunButton", kTopRight, {-90, -70}, {140, 90}, "GUN", [gcRef] {
        if (auto* c = gcRef.get()) {
            c->changegunfun();
            c->changeicon();
        }
    });
    // A finger held on FIRE keeps the gun firing, as the F key does.
    MakeButton(f, "FireButton", kBottomRight, {-110, 110}, {150, 150}, "FIRE", nullptr)
        ->entity().AddComponent<ui::HoldInput>()->button = "fire";
    MakeButton(f, "JumpButton", kBottomRight, {-290, 80}, {110, 110}, "JUMP", TapInput("jump"));
    BuildZoomButton(f);
    // One label per place in the gun cycle: presses from the start go pistol, pistol, rifle,
    // sniper, then pistol again at place 0. The player starts with the gun the game state
    // names (the sniper unless changed), so its label shows until the first press.
    static const char* kGuns[] = {"PISTOL", "PISTOL", "PISTOL", "RIFLE", "SNIPER"};
    int startGun = MGameManager::Instance().GunNumber;
    int startIcon = startGun >= 1 && startGun <= 4 ? startGun : 0;
    for (int i = 0; i < 5; ++i) {
        ui::Text* icon = MakeText(f, "GunIcon" + std::to_string(i), kTopRight, {-250, -70}, {160, 40},
                                  kGuns[i], 26, kGunIdle);
        icon->alignment = ui::TextAnchor::MiddleRight;
        icon->entity().SetActive(i == startIcon);
        gc.gunsicon.emplace_back(&icon->entity());
    }

    // Driving: leave, horn, nitro, brake.
    Entity* car = MakePanel(controlsRoot, "CarControls");
    hud.carControls = car;
    gc.carController = car;
    Node* c = &car->node();
    gc.carbikeexitbtn = &MakeButton(c, "ExitButton", kTopRight, {-90, -70}, {140, 90}, "EXIT",
                                    TapInput("action"))->entity();
    MakeButton(c, "HornButton", kBottomRight, {-300, 100}, {110, 110}, "HORN", [gcRef] {
        if (auto* g = gcRef.get()) g->PlayCarHorn();
    });
    // Nitro and the brake work while held, as their keys do: a tap alone would last a frame.
    gc.boostButton = &MakeButton(c, "BoostButton", kBottomRight, {-300, 245}, {110, 110}, "NITRO", nullptr)->entity();
    gc.boostButton->AddComponent<ui::HoldInput>()->button = "boost";
    gc.boostButton->SetActive(false);
    MakeButton(c, "BrakeButton", kBottomRight, {-110, 110}, {150, 150}, "BRAKE", nullptr)
        ->entity().AddComponent<ui::HoldInput>()->button = "handbrake";
    // A tank's rocket buttons, shown in place of the brake and the nitro while it is driven.
    MakeButton(c, "FireButton", kBottomRight, {-110, 110}, {150, 150}, "FIRE", nullptr)->entity().SetActive(false);
    MakeButton(c, "FireButton2", kBottomRight, {-110, 280}, {120, 120}, "FIRE", nullptr)->entity().SetActive(false);
    car->SetActive(false);

    // Flight: the altitude slider the flight controller reads.
    Entity* drone = MakePanel(controlsRoot, "DroneControls");
    hud.droneControls = drone;
    gc.droneControls = drone;
    Entity* slider = MakePanel(&drone->node(), "AltitudeSlider", kBottomRight, {-85, 250}, {80, 280}, false);
    // Seen as a track and a fill up to the value (the slider keeps the fill's anchors on it).
    MakeImage(&slider->node(), "Track", kStretch, {}, {}, kPanelColor, "button");
    ui::Image* level = MakeImage(&slider->node(), "Fill", kStretch, {}, {}, Color{0.3f, 0.7f, 1, 0.8f}, "button");
    MakeText(&slider->node(), "Label", kTop, {-20, 24}, {150, 34}, "ALTITUDE", 26, Color::White());
    auto* altitude = slider->AddComponent<ui::Slider>();
    altitude->direction = ui::Slider::Direction::BottomToTop;
    altitude->fillRect = level->entity().GetComponent<ui::RectTransform>();
    gc.sliderDrone = slider;
    MakeButton(&drone->node(), "FlyExitButton", kTopRight, {-90, -70}, {140, 90}, "EXIT", TapInput("action"));
    drone->SetActive(false);

    // The radio panel, shown while a car, bike or tank is driven: two short rows on the left
    // under the health bar, clear of the stars in the top band, of the mission clock under them
    // and of the mission-passed banner across the middle.
    Entity* radio = MakePanel(root, "Radio", kTopLeft, {180, -326}, {290, 180});
    hud.radio = radio;
    gc.radio = radio;
    MakeImage(&radio->node(), "Back", kStretch, {}, {}, kPanelColor);
    auto* mradio = radio->AddComponent<MRadio>();
    Ref<MRadio> r(mradio);
    Node* rn = &radio->node();
    auto call = [r](void (MRadio::*op)()) {
        return [r, op] {
            if (auto* m = r.get()) (m->*op)();
        };
    };
    MakeButton(rn, "RadioPrevious", kCenter, {-95, 45}, {80, 80}, "<<", call(&MRadio::PreviousSong));
    MakeButton(rn, "RadioPause", kCenter, {0, 45}, {80, 80}, "||", call(&MRadio::PauseOrResume));
    mradio->ResumePauseImage = rn->Find("RadioPause")->entity().GetComponent<ui::Image>();
    MakeButton(rn, "RadioNext", kCenter, {95, 45}, {80, 80}, ">>", call(&MRadio::NextSong));
    MakeButton(rn, "RadioVolumeDown", kCenter, {-95, -45}, {80, 80}, "-", call(&MRadio::VolumeDown));
    MakeButton(rn, "RadioVolumeUp", kCenter, {0, -45}, {80, 80}, "+", call(&MRadio::VolumeUp));
    MakeButton(rn, "RadioClose", kCenter, {95, -45}, {80, 80}, "X", call(&MRadio::CloseRadio));
    radio->SetActive(false);

    // The busted bar: fills while the police bust the player.
    Entity* busted = MakePanel(root, "BustedBar", kTop, {0, -188}, {400, 24}, false);
    MakeImage(&busted->node(), "Back", kStretch, {}, {}, Color{0, 0, 0, 0.6f});
    ui::Image* fill = MakeImage(&busted->node(), "Fill", kStretch, {}, {}, Color{0.2f, 0.4f, 1, 1});
    fill->type = ui::ImageType::Filled;
    fill->SetFillAmount(0);
    auto* bar = busted->AddComponent<Busted>();
    bar->bustedBar = fill;
    gc.bustedObj = busted;

    // Mission clock and statement box.
    ui::Text* clock = MakeText(root, "Timer", kTop, {0, -148}, {200, 44}, "00:00", 36);
    auto* timer = clock->entity().AddComponent<MTimer>();
    timer->mission_time_text = clock;
    auto* beep = clock->entity().AddComponent<AudioSource>();
    beep->clip = ClipLibrary::Get("Beep");
    beep->loop = true;
    timer->beepAudioSource = beep;
    gc.timer = timer;
    clock->entity().SetActive(false);

    Entity* statement = MakePanel(root, "DialogPanel", kBottom, {0, 120}, {900, 140});
    MakeImage(&statement->node(), "Back", kStretch, {}, {}, kPanelColor);
    gc.dialogText = MakeText(&statement->node(), "DialogText", kStretch, {-70, 0}, {-180, -20}, "", 26);
    gc.skipButton = MakeButton(&statement->node(), "SkipButton", kBottomRight, {-75, 50}, {130, 80}, "SKIP", nullptr);
    gc.dialogPanel = statement;
    statement->SetActive(false);

    // The minimap in the top-left corner beside the pause button: the renderer draws the city's
    // streets and the map marks (dealers, objectives, police) over it, turning with the player.
    // Its own colour is the blocks' between the streets.
    MakeImage(root, "Minimap", kTopLeft, {205, -105}, {170, 170}, Color{0.13f, 0.15f, 0.19f, 0.88f}, "circle");

    // The in-game ad countdown (the mission dialogs come with the missions' HUD).
    gc.adDialog = Dialog(root, "AdDialog", "");
    auto* countdown = gc.adDialog->AddComponent<MAdDialog>();
    countdown->adText = gc.adDialog->node().Find("Title")->entity().GetComponent<ui::Text>();

    // The dealers' fade.
    ui::Image* blend = MakeImage(root, "BlendImage", kStretch, {}, {}, Color{0, 0, 0, 0});
    gc.blendImage = blend;
    blend->entity().SetActive(false);
    return hud;
}

}  // namespace cr
