/*
 * Builds the main menu in code: a camera, music, a stage with the character figures, and one
 * canvas holding the carousel, the large character view, the mode panel and the popups. The
 * builders create widgets, store pointers to them in the fields of components such as MMainMenu,
 * ModeSelection and coinsmanger, and bind buttons to those components' methods. Order matters: the
 * figures and the menu component must exist before the panels that point at them, and later
 * children of the canvas draw above earlier ones, so the popups come last.
 */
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
#include "scenes/menu/MenuKit.h"
#include "scenes/menu/Showroom.h"
#include "scenes/openworld/HelpOverlay.h"
#include "scenes/openworld/UiKit.h"
#include "services/AdManager.h"

namespace cr {
using namespace uikit;

namespace {
using menukit::Style;
// The shade's alpha of 0.6 lets what lies behind the mode panel show through; the other colours
// here are opaque.
constexpr Color kShade{0, 0, 0, 0.6f};
constexpr Color kPanel{0.08f, 0.09f, 0.14f, 1};
constexpr Color kAccent{0.95f, 0.6f, 0.1f, 1};
constexpr Color kGreen{0.2f, 0.65f, 0.3f, 1};
constexpr Color kGold{1, 0.85f, 0.3f, 1};

// Binds a button to a method without arguments. The closure keeps a Ref instead of the raw pointer
// and checks it on each click, so a click whose target no longer resolves does nothing. C is
// deduced from both parameters, so the method must be declared in the same class as the pointer's
// type; one inherited from a base would not compile.
template <class C>
std::function<void()> Call(C* c, void (C::*op)()) {
    Ref<C> ref(c);
    return [ref, op] {
        if (C* x = ref.get()) (x->*op)();
    };
}

using menukit::Popup;

// The state to set is fixed when the button is built, so this sets and never toggles. The popups
// here use it with false for their closing buttons; opening goes through OpenChild, because the
// popup does not exist yet when its opening button is made.
std::function<void()> Open(Entity* e, bool on) {
    Ref<Entity> ref(e);
    return [ref, on] {
        if (Entity* x = ref.get()) x->SetActive(on);
    };
}

// Opens a popup built later (so that it draws above the button that opens it).
std::function<void()> OpenChild(Node* parent, std::string name) {
    // The reference is to the parent, which already exists; the child is looked up by name at each
    // click. A name that matches nothing makes the click do nothing, without an error, so the
    // strings given here must stay equal to the names given to Popup.
    Ref<Entity> ref(&parent->entity());
    return [ref, name] {
        if (Entity* p = ref.get())
            if (Node* n = p->node().Find(name)) n->entity().SetActive(true);
    };
}

void BuildSettings(Node* root) {
    Entity* panel = Popup(root, "SettingsPanel", "SETTINGS", {660, 440});
    panel->AddComponent<menukit::PanelEntrance>();
    Node* p = &panel->node();
    auto* settings = panel->AddComponent<settingpanel>();
    // The index into this table is also the number handed to qualitysetting: 0 for LOW, 1 for
    // MEDIUM, 2 for HIGH.
    static const char* kQuality[] = {"LOW", "MEDIUM", "HIGH"};
    MakeText(p, "QualityLabel", kCenter, {0, 105}, {400, 34}, "GRAPHICS", 24, kGold);
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x = -200, 0 and 200; with buttons 180 wide that leaves gaps of 20. The
        // click handler is left null here and added below, since Call cannot pass the level along.
        ui::Button* b = menukit::Button(p, "Quality" + std::to_string(i), kCenter, {-200.f + 200 * i, 45},
                                        {180, 80}, kQuality[i], "", nullptr);
        Ref<settingpanel> sp(settings);
        b->onClick.Add(&b->entity(), [sp, i] {
            if (settingpanel* s = sp.get()) s->qualitysetting(i);
        });
        ui::Image* tick = MakeImage(&b->entity().node(), "Tick" + std::to_string(i), kTopRight, {-14, -14},
                                    {24, 24}, kGreen, "icon:check");
        // The tick lies over the button's corner, so it must not take the taps meant for the
        // button.
        tick->raycastTarget = false;
        tick->entity().SetActive(false);
        // Pushed in loop order, so ticks[i] belongs to the button that calls qualitysetting(i).
        settings->ticks.push_back(&tick->entity());
    }
    MakeText(p, "VolumeLabel", kCenter, {-220, -70}, {160, 40}, "VOLUME", 26, kGold);
    // A finger-high slider drawn as a thin track across its middle.
    Entity* slider = MakePanel(p, "VolumeSlider", kCenter, {60, -70}, {360, 80}, false);
    // With stretched anchors the size is added to the parent's, so -56 turns the slider's height
    // of 80 into a track 24 high, while the whole 80 remains the slider's area. The fill uses the
    // same inset to cover the track exactly.
    MakeImage(&slider->node(), "Back", kStretch, {}, {0, -56}, Color{0.22f, 0.24f, 0.3f, 1});
    ui::Image* fill = MakeImage(&slider->node(), "Fill", kStretch, {}, {0, -56}, kAccent);
    auto* s = slider->AddComponent<ui::Slider>();
    s->fillRect = fill->GetComponent<ui::RectTransform>();
    // The slider shows the stored volume, so opening the panel keeps what the player chose.
    s->SetValueWithoutNotify(StoredSettings::GetFloat("volume", 1));
    // Added after the stored value is set, and that call does not notify either, so building the
    // panel never runs volumesetting; it takes a change of the slider.
    s->onValueChanged.Add(settings, &settingpanel::volumesetting);
    settings->voulmeslider = s;
    menukit::Button(p, "Close", kCenter, {0, -165}, {220, 80}, "DONE", "check", Open(panel, false), Style::Main);
}

// The balance and its "+" button; its popups come later (BuildCoinsPopups), above the bars
// that stay on top of every screen.
coinsmanger* BuildCoins(Node* root) {
    Entity* bar = MakePanel(root, "Coins", kTopLeft, {170, -55}, {300, 80}, false);
    MakeImage(&bar->node(), "Back", kStretch, {}, {}, kPanel, "button");
    MakeImage(&bar->node(), "CoinIcon", {{0, 0.5f}, {0, 0.5f}}, {38, 0}, {46, 46}, kGold, "icon:coin");
    auto* coins = bar->AddComponent<coinsmanger>();
    // The stretched text is 300 - 170 = 130 wide and shifted 10 to the left, so it spans 75 to 205
    // in the bar. That keeps it between the icon, which ends at 61, and the "+" button, which
    // starts at 220. Widening any of the three means recomputing this.
    coins->coin = MakeText(&bar->node(), "Balance", kStretch, {-10, 0}, {-170, 0}, "", 30, kGold);
    coins->coin->fontStyle = ui::FontStyle::Bold;
    ui::Button* more = menukit::Button(&bar->node(), "CoinsButton", {{1, 0.5f}, {1, 0.5f}}, {-40, 0}, {80, 80}, "",
                                       "gift", OpenChild(root, "RewardedPanel"), Style::Good);
    more->entity().AddComponent<ScaleAnimation>()->scaleUp = 1.15f;
    return coins;
}

// Second half of BuildCoins: it needs the component returned there and the same root, because the
// "+" button searches that root for "RewardedPanel". Until this has run, coins has neither of its
// two popups assigned here.
void BuildCoinsPopups(Node* root, coinsmanger* coins) {
    Entity* offer = Popup(root, "RewardedPanel", "FREE COINS", {600, 340});
    offer->AddComponent<menukit::PanelEntrance>();
    MakeImage(&offer->node(), "OfferIcon", kCenter, {-220, 10}, {70, 70}, kGold, "icon:coin");
    MakeText(&offer->node(), "Offer", kCenter, {40, 10}, {440, 50}, "Watch a video for 500$", 26);
    menukit::Button(&offer->node(), "WatchAd", kCenter, {-130, -95}, {240, 80}, "WATCH", "play",
                    Call(coins, &coinsmanger::watchad), Style::Main);
    menukit::Button(&offer->node(), "Close", kCenter, {130, -95}, {240, 80}, "NO THANKS", "close", Open(offer, false));
    coins->REWARDEDPANEL = offer;

    Entity* done = Popup(root, "CoinsAdded", "+500$", {460, 280});
    done->AddComponent<menukit::PanelEntrance>();
    MakeImage(&done->node(), "DoneIcon", kCenter, {0, 20}, {70, 70}, kGold, "icon:coin");
    menukit::Button(&done->node(), "Close", kCenter, {0, -75}, {220, 80}, "GREAT", "check", Open(done, false),
                    Style::Main);
    coins->PLAYERS = done;
}

void BuildExitDialog(Node* root) {
    Entity* d = Popup(root, "ExitDialog", "QUIT THE GAME?", {560, 300});
    // Relies on Popup having put a CanvasGroup on the entity. The group starts at alpha 0 and is
    // handed to ExitDialog, so the dialog stays invisible, even when active, until its alpha is
    // raised. Unlike the other popups it gets no PanelEntrance.
    auto* group = d->GetComponent<ui::CanvasGroup>();
    group->alpha = 0;
    auto* exit = d->AddComponent<ExitDialog>();
    exit->cg = group;
    menukit::Button(&d->node(), "YesButton", kCenter, {-125, -60}, {220, 80}, "QUIT", "power",
                    Call(exit, &ExitDialog::YesButton));
    menukit::Button(&d->node(), "NoButton", kCenter, {125, -60}, {220, 80}, "STAY", "back",
                    Call(exit, &ExitDialog::NoButton), Style::Main);
}
}  // namespace

void BuildMainMenu(World& w) {
    // The ad manager normally comes from the boot scene and stays; a copy removes itself.
    w.CreateEntity("AdManager")->AddComponent<AdManager>();

    Entity* cam = w.CreateEntity("Main Camera");
    cam->tag = "MainCamera";
    cam->node().SetPosition({0, 1.55f, -5.4f});
    cam->node().LookAt({0, 0.95f, 0});
    cam->AddComponent<Camera>()->backgroundColor = Color{0.12f, 0.1f, 0.2f, 1};

    Entity* music = w.CreateEntity("MenuMusic");
    auto* musicSource = music->AddComponent<AudioSource>();
    musicSource->clip = ClipLibrary::Get("MenuMusic");
    musicSource->loop = true;
    musicSource->playOnAwake = true;

    // The carousel's figures and the large view's, all on the one stage.
    Node* stage = BuildShowroom(w);
    // The carousel opens on Tommy, so the rope hero starts hidden. The name, line and bars set
    // further down are Tommy's for the same reason; changing the first figure means changing them
    // together.
    Entity* tommy = ShowroomFigure(w, stage, "Tommy", 1.f);
    Entity* spider = ShowroomFigure(w, stage, "RopeHero", 1.f);
    spider->SetActive(false);
    // The large view has its own figures at 1.25 times the scale, so the carousel's are never
    // resized. They stay off until their view is shown.
    Entity* bigTommy = ShowroomFigure(w, stage, "Tommy", 1.25f);
    bigTommy->name = "BigTommyFigure";
    Entity* bigMegan = ShowroomFigure(w, stage, "Megan", 1.25f);
    bigMegan->name = "BigMeganFigure";
    bigTommy->SetActive(false);
    bigMegan->SetActive(false);

    Entity* menuEntity = w.CreateEntity("MainMenu");
    auto* menu = menuEntity->AddComponent<MMainMenu>();
    // A source of its own for the button clips, apart from the one that loops the music.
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
    menukit::Button(c, "SwitchCharacter", kCenter, {230, 45}, {90, 90}, "", "next", Call(menu, &MMainMenu::playerswitch));
    ui::Button* select = menukit::Button(c, "SelectCharacter", kBottom, {0, 70}, {280, 80}, "SELECT", "check",
                                         Call(menu, &MMainMenu::playerSelectfun), Style::Main);
    select->entity().AddComponent<ScaleAnimation>()->scaleUp = 1.08f;
    // Between the figure's feet and SELECT, on a plate that keeps them readable over the stage.
    MakeImage(c, "NamePlate", kBottom, {0, 164}, {430, 88}, Color{0.05f, 0.05f, 0.09f, 0.8f}, "card")->raycastTarget =
        false;
    menu->characterName = MakeText(c, "CharacterName", kBottom, {0, 182}, {420, 44}, MMainMenu::kTommy.name, 34, kGold);
    menu->characterName->fontStyle = ui::FontStyle::Bold;
    menu->characterLine = MakeText(c, "CharacterLine", kBottom, {0, 144}, {420, 32}, MMainMenu::kTommy.line, 24,
                                   Color{0.9f, 0.9f, 0.95f, 1});
    menukit::Button(c, "Character_Tommy", kBottomLeft, {150, 165}, {240, 80}, "SEE TOMMY", "person",
                    Call(menu, &MMainMenu::EnableBigTommy));
    menukit::Button(c, "Character_Megan", kBottomLeft, {150, 70}, {240, 80}, "SEE MEGAN", "person",
                    Call(menu, &MMainMenu::EnableBigMegan));
    // The stats on a plate of their own, clear of the name and line under the figure.
    MakeImage(c, "StatsPlate", kBottomRight, {-215, 250}, {410, 150}, Color{0.06f, 0.07f, 0.11f, 0.88f}, "card");
    static const char* kBarNames[] = {"POWER", "SPEED", "ARMOUR"};
    for (int i = 0; i < 3; ++i) {
        // Rows at y = 294, 250 and 206, centred on the stats plate, whose middle is at 250.
        const float y = 294.f - 44 * i;
        MakeText(c, std::string("BarLabel") + std::to_string(i), kBottomRight, {-345, y}, {130, 36},
                 kBarNames[i], 24);
        MakeImage(c, "BarBack" + std::to_string(i), kBottomRight, {-150, y}, {240, 18},
                  Color{0.2f, 0.2f, 0.25f, 1});
        ui::Image* bar = MakeImage(c, "Bar" + std::to_string(i), kBottomRight, {-270, y}, {240, 18}, kAccent);
        auto* rt = bar->GetComponent<ui::RectTransform>();
        // With the pivot on the left edge, x = -270 is where the bar begins, which is also the
        // left end of the backing (-150 - 240 / 2). The horizontal scale is then the filled share:
        // 0.5 would give 120 of the 240 units, still starting at -270.
        rt->pivot = {0, 0.5f};  // grows from its left end
        bar->node().SetLocalScale({MMainMenu::kTommyBars[i], 1, 1});
        // The order is power, speed, armour, the same as in kTommyBars, so an index means the same
        // stat in both.
        menu->myslider.push_back(bar);
    }
    menukit::Button(c, "RateUs", kTopRight, {-115, -150}, {210, 76}, "RATE US", "star", Call(menu, &MMainMenu::RateUS));
    menukit::Button(c, "MoreApps", kTopRight, {-115, -236}, {210, 76}, "MORE", "apps",
                    Call(menu, &MMainMenu::MoreApps));
    menukit::Button(c, "PrivacyPolicy", kTopRight, {-115, -322}, {210, 76}, "PRIVACY", "shield",
                    Call(menu, &MMainMenu::PrivacyPolicy));

    // The large view of one character with its own select button: the figure itself, larger,
    // on the stage.
    Entity* big = MakePanel(root, "BigCharacterPanel");
    menu->bigCharacterPanel = big->GetComponent<ui::CanvasGroup>();
    // Builds one character's view under the big panel. Capturing by reference is fine because the
    // lambda runs only inside this function; the button's closure holds its own Ref to the menu.
    auto bigView = [&](const std::string& name, const MMainMenu::Blurb& blurb, Entity* figure, void (MMainMenu::*pick)()) {
        Entity* v = MakePanel(&big->node(), "Big" + name, kStretch, {}, {}, false);
        // The figure stands on the stage, not under the canvas, so switching the view does not
        // reach it by itself; ShownWith ties the two together. Both carousel figures are listed in
        // makesRoom, since either may be the one on show.
        auto* shown = v->AddComponent<ShownWith>();
        shown->figure = figure;
        shown->makesRoom = {tommy, spider};
        // Under the figure's feet, as in the carousel.
        MakeImage(&v->node(), "NamePlate", kBottom, {0, 164}, {620, 92}, Color{0.05f, 0.05f, 0.09f, 0.8f}, "card")
            ->raycastTarget = false;
        ui::Text* label = MakeText(&v->node(), "Name", kBottom, {0, 184}, {420, 48}, blurb.name, 38, kGold);
        label->fontStyle = ui::FontStyle::Bold;
        MakeText(&v->node(), "Line", kBottom, {0, 144}, {600, 32}, blurb.line, 24, Color{0.9f, 0.9f, 0.95f, 1});
        menukit::Button(&v->node(), "Select" + name, kBottom, {0, 70}, {280, 80}, "PLAY AS " + std::string(blurb.name),
                        "check", Call(menu, pick), Style::Main);
        // The view and the panel around it both start off, so showing a character takes switching
        // on both.
        v->SetActive(false);
        return v;
    };
    menu->tommyCharacter = bigView("Tommy", MMainMenu::kTommy, bigTommy, &MMainMenu::SelectTommy);
    menu->meganCharacter = bigView("Megan", MMainMenu::kMegan, bigMegan, &MMainMenu::SelectMegan);
    big->SetActive(false);
    menu->bigCharacterSelection = big;

    // The mode panel: the tutorial and career cards slide in from the screen's edges.
    Entity* modes = MakePanel(root, "ModeSelection");
    MakeImage(&modes->node(), "Shade", kStretch, {}, {}, kShade);
    modes->AddComponent<menukit::PanelEntrance>()->seconds = 0.35f;
    auto* ms = modes->AddComponent<ModeSelection>();
    ms->mainMenu = menu;
    ms->bigCharacterSelection = big;
    // Starts just outside the screen: centred 200 left of the left edge and 380 wide, it ends 10
    // units short of it. The career card mirrors this on the right. Their rectangles go to
    // ModeSelection below, which needs them to bring the cards in; a wider card needs a larger
    // offset to stay hidden at the start.
    ui::Button* tut = menukit::Card(&modes->node(), "TutorialButton", {{0, 0.5f}, {0, 0.5f}}, {-200, 115}, {380, 140},
                                    "TUTORIAL", "Learn to run, fight, drive and fly", "jump",
                                    Call(ms, &ModeSelection::LoadTutorial));
    ui::Button* career = menukit::Card(&modes->node(), "CareerButton", {{1, 0.5f}, {1, 0.5f}}, {200, -45},
                                       {380, 140}, "CAREER", "The story: the dealers' missions", "flag",
                                       Call(ms, &ModeSelection::LoadGamePlay));
    ms->tutorialButton = tut->GetComponent<ui::RectTransform>();
    ms->careerButton = career->GetComponent<ui::RectTransform>();
    ui::Button* play = menukit::Card(&modes->node(), "PlayButton", kBottom, {0, 95}, {400, 130}, "PLAY",
                                     "Free play in the city", "city", Call(menu, &MMainMenu::StartGame), Style::Main);
    play->entity().AddComponent<ScaleAnimation>()->scaleUp = 1.06f;
    // Under the balance and the settings bar, which stay on top of every screen.
    menukit::Button(&modes->node(), "GoBack", kTopLeft, {110, -150}, {180, 76}, "BACK", "back",
                    Call(menu, &MMainMenu::GoBack));
    menukit::Button(&modes->node(), "BackToCharacter", kTopLeft, {320, -150}, {220, 76}, "CHARACTER", "person",
                    Call(ms, &ModeSelection::GoBackToBigCharacter));
    menukit::Button(&modes->node(), "Close", kTopRight, {-60, -150}, {90, 76}, "", "close",
                    Call(ms, &ModeSelection::LetsGoBack));
    // Switched off once its cards and buttons are in place, then handed to the menu, which needs
    // the pointer to show it.
    modes->SetActive(false);
    menu->modeSelection = modes;

    // Always on top of the screens: the balance, the settings and quit buttons, and their popups.
    coinsmanger* coins = BuildCoins(root);
    // Neither "SettingsPanel" nor "ExitDialog" exists at this point; they are built below and
    // found at the click.
    menukit::Button(root, "SettingsButton", kTopRight, {-110, -55}, {200, 80}, "SETTINGS", "gear",
                    OpenChild(root, "SettingsPanel"));
    menukit::Button(root, "QuitButton", kTopRight, {-290, -55}, {140, 80}, "QUIT", "power",
                    OpenChild(root, "ExitDialog"));
    // Building the popups after the bars puts them above the balance, settings and quit buttons.
    // Moving these calls up would let those buttons draw over an open popup.
    BuildCoinsPopups(root, coins);
    BuildSettings(root);
    BuildExitDialog(root);
    BuildHelpOverlay(w);
}

}  // namespace cr
