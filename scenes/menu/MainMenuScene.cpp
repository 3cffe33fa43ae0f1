#include "scenes/menu/MenuScenes.h"

#include <string>

#include "frontend/ExitDialog.h"
#include "frontend/MMainMenu.h"
#include "frontend/ModeSelection.h"
#include "frontend/UiAnimations.h"
#include "frontend/coinsmanger.h"
#include "frontend/settingpanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/loading/Logo.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/figures/Body.h"
#include "scenes/openworld/HelpOverlay.h"
#include "scenes/openworld/UiKit.h"
#include "services/AdManager.h"

namespace cr {
using namespace uikit;

namespace {
constexpr Color kShade{0, 0, 0, 0.6f};
constexpr Color kPanel{0.06f, 0.06f, 0.1f, 0.85f};
constexpr Color kAccent{0.95f, 0.6f, 0.1f, 0.9f};
constexpr Color kGreen{0.2f, 0.65f, 0.3f, 0.9f};

template <class C>
std::function<void()> Call(C* c, void (C::*op)()) {
    Ref<C> ref(c);
    return [ref, op] {
        if (C* x = ref.get()) (x->*op)();
    };
}

// A showroom figure on the turntable in front of the menu camera.
Entity* Figure(World& w, Node* parent, const std::string& name) {
    Entity* e = w.CreateEntity(name, parent);
    BuildBody(*e, PlayerLook(name));
    return e;
}

// A full-screen popup with a shade, a box and a title; starts closed.
Entity* Popup(Node* canvas, const std::string& name, const std::string& title, Vec2 box) {
    Entity* p = MakePanel(canvas, name, kStretch);
    MakeImage(&p->node(), "Shade", kStretch, {}, {}, kShade);
    MakeImage(&p->node(), "Box", kCenter, {}, box, kPanel);
    MakeText(&p->node(), "Title", kCenter, {0, box.y * 0.5f - 50}, {box.x, 60}, title, 36);
    p->SetActive(false);
    return p;
}

std::function<void()> Open(Entity* e, bool on) {
    Ref<Entity> ref(e);
    return [ref, on] {
        if (Entity* x = ref.get()) x->SetActive(on);
    };
}

// Opens a popup built later (so that it draws above the button that opens it).
std::function<void()> OpenChild(Node* parent, std::string name) {
    Ref<Entity> ref(&parent->entity());
    return [ref, name] {
        if (Entity* p = ref.get())
            if (Node* n = p->node().Find(name)) n->entity().SetActive(true);
    };
}

void BuildSettings(Node* root) {
    Entity* panel = Popup(root, "SettingsPanel", "SETTINGS", {640, 420});
    Node* p = &panel->node();
    auto* settings = panel->AddComponent<settingpanel>();
    static const char* kQuality[] = {"LOW", "MEDIUM", "HIGH"};
    for (int i = 0; i < 3; ++i) {
        ui::Button* b = MakeButton(p, "Quality" + std::to_string(i), kCenter, {-180.f + 180 * i, 40}, {160, 80},
                                   kQuality[i], nullptr);
        Ref<settingpanel> sp(settings);
        b->onClick.Add(&b->entity(), [sp, i] {
            if (settingpanel* s = sp.get()) s->qualitysetting(i);
        });
        ui::Image* tick = MakeImage(&b->entity().node(), "Tick" + std::to_string(i), kTopRight, {-12, -12},
                                    {22, 22}, kGreen);
        tick->entity().SetActive(false);
        settings->ticks.push_back(&tick->entity());
    }
    MakeText(p, "VolumeLabel", kCenter, {-220, -70}, {160, 40}, "VOLUME", 26);
    // A finger-high slider drawn as a thin track across its middle.
    Entity* slider = MakePanel(p, "VolumeSlider", kCenter, {60, -70}, {360, 80}, false);
    MakeImage(&slider->node(), "Back", kStretch, {}, {0, -50}, Color{0.2f, 0.2f, 0.25f, 1});
    ui::Image* fill = MakeImage(&slider->node(), "Fill", kStretch, {}, {0, -50}, kAccent);
    auto* s = slider->AddComponent<ui::Slider>();
    s->fillRect = fill->GetComponent<ui::RectTransform>();
    // The slider shows the stored volume, so opening the panel keeps what the player chose.
    s->SetValueWithoutNotify(StoredSettings::GetFloat("volume", 1));
    s->onValueChanged.Add(settings, &settingpanel::volumesetting);
    settings->voulmeslider = s;
    MakeButton(p, "Close", kCenter, {0, -160}, {200, 80}, "CLOSE", Open(panel, false));
}

void BuildCoins(Node* root) {
    Entity* bar = MakePanel(root, "Coins", kTopLeft, {170, -55}, {300, 80}, false);
    MakeImage(&bar->node(), "Back", kStretch, {}, {}, kPanel);
    auto* coins = bar->AddComponent<coinsmanger>();
    coins->coin = MakeText(&bar->node(), "Balance", kStretch, {-45, 0}, {-90, 0}, "", 28, Color{1, 0.85f, 0.3f, 1});

    Entity* offer = Popup(root, "RewardedPanel", "FREE COINS", {560, 320});
    MakeText(&offer->node(), "Offer", kCenter, {0, 10}, {500, 50}, "Watch a video for 500$", 26);
    MakeButton(&offer->node(), "WatchAd", kCenter, {-110, -90}, {200, 80}, "WATCH", Call(coins, &coinsmanger::watchad),
               kGreen);
    MakeButton(&offer->node(), "Close", kCenter, {110, -90}, {200, 80}, "NO THANKS", Open(offer, false));
    coins->REWARDEDPANEL = offer;

    Entity* done = Popup(root, "CoinsAdded", "+500$", {440, 260});
    MakeButton(&done->node(), "Close", kCenter, {0, -60}, {200, 80}, "GREAT", Open(done, false));
    coins->PLAYERS = done;

    ui::Button* more = MakeButton(&bar->node(), "CoinsButton", {{1, 0.5f}, {1, 0.5f}}, {-40, 0}, {80, 80}, "+",
                                  Open(offer, true), kGreen);
    more->entity().AddComponent<ScaleAnimation>()->scaleUp = 1.15f;
}

void BuildExitDialog(Node* root) {
    Entity* d = Popup(root, "ExitDialog", "QUIT THE GAME?", {520, 300});
    auto* group = d->GetComponent<ui::CanvasGroup>();
    group->alpha = 0;
    auto* exit = d->AddComponent<ExitDialog>();
    exit->cg = group;
    MakeButton(&d->node(), "YesButton", kCenter, {-110, -70}, {180, 80}, "YES", Call(exit, &ExitDialog::YesButton));
    MakeButton(&d->node(), "NoButton", kCenter, {110, -70}, {180, 80}, "NO", Call(exit, &ExitDialog::NoButton), kGreen);
}
}  // namespace

void BuildMainMenu(World& w) {
    // The ad manager normally comes from the boot scene and stays; a copy removes itself.
    w.CreateEntity("AdManager")->AddComponent<AdManager>();

    Entity* cam = w.CreateEntity("Main Camera");
    cam->tag = "MainCamera";
    cam->node().SetPosition({0, 1.4f, -4.5f});
    cam->node().LookAt({0, 1.1f, 0});
    cam->AddComponent<Camera>()->backgroundColor = Color{0.12f, 0.1f, 0.2f, 1};

    Entity* music = w.CreateEntity("MenuMusic");
    auto* musicSource = music->AddComponent<AudioSource>();
    musicSource->clip = ClipLibrary::Get("MenuMusic");
    musicSource->loop = true;
    musicSource->playOnAwake = true;

    Entity* showroom = w.CreateEntity("Showroom");
    Entity* tommy = Figure(w, &showroom->node(), "Tommy");
    Entity* spider = Figure(w, &showroom->node(), "RopeHero");
    spider->SetActive(false);

    Entity* menuEntity = w.CreateEntity("MainMenu");
    auto* menu = menuEntity->AddComponent<MMainMenu>();
    menu->audioSource = menuEntity->AddComponent<AudioSource>();
    menu->nextButton = ClipLibrary::Get("ButtonNext");
    menu->backButton = ClipLibrary::Get("ButtonBack");
    menu->tommy = tommy;
    menu->spider = spider;

    Node* root = &MakeCanvas(w, "MainMenuCanvas")->node();
    BuildLogo(w, *root, {0.5f, 1}, {0, -62}, 0.7f);

    // The carousel: switch between Tommy and the rope hero, pick him, or open the large view
    // of Tommy or Megan.
    Entity* carousel = MakePanel(root, "CharacterSelection");
    Node* c = &carousel->node();
    menu->characterSelectionGroup = carousel->GetComponent<ui::CanvasGroup>();
    MakeButton(c, "SwitchCharacter", kCenter, {330, 0}, {90, 90}, ">", Call(menu, &MMainMenu::playerswitch));
    ui::Button* select = MakeButton(c, "SelectCharacter", kBottom, {0, 70}, {260, 80}, "SELECT",
                                    Call(menu, &MMainMenu::playerSelectfun), kAccent);
    select->entity().AddComponent<ScaleAnimation>()->scaleUp = 1.08f;
    // Between the figure's feet and SELECT.
    menu->characterName = MakeText(c, "CharacterName", kBottom, {0, 182}, {420, 44}, MMainMenu::kTommy.name, 34,
                                   Color{1, 0.85f, 0.3f, 1});
    menu->characterName->fontStyle = ui::FontStyle::Bold;
    menu->characterLine = MakeText(c, "CharacterLine", kBottom, {0, 144}, {420, 32}, MMainMenu::kTommy.line, 24,
                                   Color{0.9f, 0.9f, 0.95f, 1});
    MakeButton(c, "Character_Tommy", kBottomLeft, {150, 165}, {220, 80}, "TOMMY", Call(menu, &MMainMenu::EnableBigTommy));
    MakeButton(c, "Character_Megan", kBottomLeft, {150, 70}, {220, 80}, "MEGAN", Call(menu, &MMainMenu::EnableBigMegan));
    static const char* kBarNames[] = {"POWER", "SPEED", "ARMOUR"};
    for (int i = 0; i < 3; ++i) {
        const float y = 262.f - 44 * i;  // clear of the name and line under the figure
        MakeText(c, std::string("BarLabel") + std::to_string(i), kBottomRight, {-385, y}, {130, 36},
                 kBarNames[i], 26);
        MakeImage(c, "BarBack" + std::to_string(i), kBottomRight, {-170, y}, {240, 18},
                  Color{0.2f, 0.2f, 0.25f, 1});
        ui::Image* bar = MakeImage(c, "Bar" + std::to_string(i), kBottomRight, {-290, y}, {240, 18}, kAccent);
        auto* rt = bar->GetComponent<ui::RectTransform>();
        rt->pivot = {0, 0.5f};  // grows from its left end
        bar->node().SetLocalScale({MMainMenu::kTommyBars[i], 1, 1});
        menu->myslider.push_back(bar);
    }
    MakeButton(c, "RateUs", kTopRight, {-100, -145}, {170, 80}, "RATE US", Call(menu, &MMainMenu::RateUS));
    MakeButton(c, "MoreApps", kTopRight, {-100, -235}, {170, 80}, "MORE", Call(menu, &MMainMenu::MoreApps));
    MakeButton(c, "PrivacyPolicy", kTopRight, {-100, -325}, {170, 80}, "PRIVACY", Call(menu, &MMainMenu::PrivacyPolicy));

    // The large view of one character with its own select button.
    Entity* big = MakePanel(root, "BigCharacterPanel");
    menu->bigCharacterPanel = big->GetComponent<ui::CanvasGroup>();
    auto bigView = [&](const std::string& name, const MMainMenu::Blurb& blurb, Color color, void (MMainMenu::*pick)()) {
        Entity* v = MakePanel(&big->node(), "Big" + name, kStretch, {}, {}, false);
        // Under the title; the name and the line under the portrait, as in the carousel.
        MakeImage(&v->node(), "Portrait", kCenter, {0, 40}, {260, 360}, color);
        ui::Text* label = MakeText(&v->node(), "Name", kBottom, {0, 184}, {420, 48}, blurb.name, 38,
                                   Color{1, 0.85f, 0.3f, 1});
        label->fontStyle = ui::FontStyle::Bold;
        MakeText(&v->node(), "Line", kBottom, {0, 144}, {600, 32}, blurb.line, 24, Color{0.9f, 0.9f, 0.95f, 1});
        MakeButton(&v->node(), "Select" + name, kBottom, {0, 70}, {260, 80}, "SELECT", Call(menu, pick), kAccent);
        v->SetActive(false);
        return v;
    };
    menu->tommyCharacter = bigView("Tommy", MMainMenu::kTommy, {0.93f, 0.55f, 0.2f, 1}, &MMainMenu::SelectTommy);
    menu->meganCharacter = bigView("Megan", MMainMenu::kMegan, {0.85f, 0.25f, 0.55f, 1}, &MMainMenu::SelectMegan);
    big->SetActive(false);
    menu->bigCharacterSelection = big;

    // The mode panel: the tutorial and career buttons slide in from the screen's edges.
    Entity* modes = MakePanel(root, "ModeSelection");
    MakeImage(&modes->node(), "Shade", kStretch, {}, {}, kShade);
    auto* ms = modes->AddComponent<ModeSelection>();
    ms->mainMenu = menu;
    ms->bigCharacterSelection = big;
    ui::Button* tut = MakeButton(&modes->node(), "TutorialButton", {{0, 0.5f}, {0, 0.5f}}, {-200, 110}, {280, 90},
                                 "TUTORIAL", Call(ms, &ModeSelection::LoadTutorial));
    ui::Button* career = MakeButton(&modes->node(), "CareerButton", {{1, 0.5f}, {1, 0.5f}}, {200, -10}, {280, 90},
                                    "CAREER", Call(ms, &ModeSelection::LoadGamePlay));
    ms->tutorialButton = tut->GetComponent<ui::RectTransform>();
    ms->careerButton = career->GetComponent<ui::RectTransform>();
    ui::Button* play = MakeButton(&modes->node(), "PlayButton", kBottom, {0, 90}, {300, 90}, "PLAY",
                                  Call(menu, &MMainMenu::StartGame), kAccent);
    play->entity().AddComponent<ScaleAnimation>()->scaleUp = 1.1f;
    // Under the balance and the settings bar, which stay on top of every screen.
    MakeButton(&modes->node(), "GoBack", kTopLeft, {110, -150}, {180, 80}, "< BACK", Call(menu, &MMainMenu::GoBack));
    MakeButton(&modes->node(), "BackToCharacter", kTopLeft, {310, -150}, {200, 80}, "CHARACTER",
               Call(ms, &ModeSelection::GoBackToBigCharacter));
    MakeButton(&modes->node(), "Close", kTopRight, {-60, -150}, {90, 80}, "X", Call(ms, &ModeSelection::LetsGoBack));
    modes->SetActive(false);
    menu->modeSelection = modes;

    // Always on top of the screens: the balance, the settings and quit buttons, and their popups.
    BuildCoins(root);
    MakeButton(root, "SettingsButton", kTopRight, {-95, -55}, {160, 80}, "SETTINGS", OpenChild(root, "SettingsPanel"));
    MakeButton(root, "QuitButton", kTopRight, {-230, -55}, {90, 80}, "QUIT", OpenChild(root, "ExitDialog"));
    BuildSettings(root);
    BuildExitDialog(root);
    BuildHelpOverlay(w);
}

}  // namespace cr
