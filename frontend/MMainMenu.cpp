/*
 * Walks the player from choosing a character to loading a scene. The carousel or the large view
 * leads to Select, which stores the name in MGameManager and fades the carousel; a second later
 * the mode panel opens, and StartGame loads from there. The static myplayercount records which
 * carousel figure is showing, and switching, picking and going back all depend on it. Steps that
 * must wait for a fade are delayed with Invoke.
 */
#include "frontend/MMainMenu.h"

#include "core/MGameManager.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"

namespace cr {

int MMainMenu::myplayercount = 0;
std::string MMainMenu::storePageLink = "https://play.google.com/store/apps/details?id=com.cityrush.game";
// Copied once from the string defined just above, so the order of these definitions matters and a
// later change to storePageLink does not reach it.
std::string MMainMenu::moreAppsLink = MMainMenu::storePageLink;
std::string MMainMenu::privacyPolicyLink = "https://cityrush.game/privacy-policy";

namespace {
void Show(const Ref<Entity>& e, bool on) {
    if (Entity* x = e.get()) x->SetActive(on);
}
}  // namespace

void MMainMenu::OnEnable() {
    // The value is static and would otherwise carry over from an earlier menu.
    myplayercount = 0;
    ShowBlurb(kTommy);
    if (AdManager::Instance) AdManager::Instance->ShowBannerAd();
}

void MMainMenu::OnApplicationFocus(bool focus) {
    if (focus) Time::SetTimeScale(1);
}

// Takes exactly three widths but tolerates fewer bars: with two in myslider, only the first two
// widths are used.
void MMainMenu::SetBars(const float (&widths)[3]) {
    for (size_t i = 0; i < myslider.size() && i < 3; ++i)
        if (ui::Image* bar = myslider[i].get()) tween::ScaleX(&bar->entity(), widths[i], tweentime);
}

// Going from Tommy to the rope hero moves the bars from 0.8, 0.35, 0.75 to 0.65, 0.8, 0.6.
void MMainMenu::playerswitch() {
    if (myplayercount == 0) {
        Debug::Log("zero running");
        Show(tommy, false);
        Show(spider, true);
        SetBars(kRopeHeroBars);
        ShowBlurb(kRopeHero);
        myplayercount = 1;
    } else {
        Debug::Log("one running");
        Show(spider, false);
        Show(tommy, true);
        SetBars(kTommyBars);
        ShowBlurb(kTommy);
        myplayercount = 0;
    }
}

void MMainMenu::ShowBlurb(const Blurb& b) {
    if (ui::Text* t = characterName.get()) t->text = b.name;
    if (ui::Text* t = characterLine.get()) t->text = b.line;
}

void MMainMenu::playerSelectfun() {
    // Only this path clears the flag; the Select methods called directly leave it as EnableBig set
    // it.
    pickedInBigView_ = false;
    if (myplayercount == 1)
        SelectRopeHero();
    else
        SelectTommy();
}

void MMainMenu::Select(const char* character) {
    MGameManager::Instance().playerName = character;
    NextButtonAudio();
    if (ui::CanvasGroup* g = characterSelectionGroup.get()) tween::Alpha(g, 0, 1);
    Show(tommy, false);
    Show(spider, false);
    // The delay equals the length of the fade above, so the mode panel opens as the carousel
    // finishes fading.
    Invoke("ActiveModeSelection", 1, [this] { ActiveModeSelection(); });
}

void MMainMenu::SelectTommy() { Select("Tommy"); }
void MMainMenu::SelectMegan() { Select("Megan"); }
void MMainMenu::SelectRopeHero() { Select("RopeHero"); }

void MMainMenu::EnableBig(Ref<Entity> model) {
    // One large model at a time: the one shown before makes room.
    if (currentSelectedCharacter && currentSelectedCharacter != model) Show(currentSelectedCharacter, false);
    Show(model, true);
    currentSelectedCharacter = model;
    pickedInBigView_ = true;
    if (ui::CanvasGroup* g = characterSelectionGroup.get()) g->entity().SetActive(false);
    if (ui::CanvasGroup* big = bigCharacterPanel.get()) {
        big->entity().SetActive(true);
        // Starts from transparent, since an earlier opening left the panel at full alpha and the
        // fade would not be seen.
        big->alpha = 0;
        tween::Alpha(big, 1, 1);
    }
    Invoke("ShowInter", 1.1f, [this] { ShowInter(); });
}

void MMainMenu::EnableBigTommy() { EnableBig(tommyCharacter); }
void MMainMenu::EnableBigMegan() { EnableBig(meganCharacter); }

void MMainMenu::ActiveModeSelection() {
    NextButtonAudio();
    Show(modeSelection, true);
}

void MMainMenu::GoBack() {
    Show(modeSelection, false);
    // Back to the carousel from a character picked in the large view: the large view goes too,
    // or its SELECT would stand over the carousel's.
    Show(bigCharacterSelection, false);
    BackButtonAudio();
    // Select hid both figures; this restores the one myplayercount stands for.
    Show(myplayercount == 1 ? spider : tommy, true);
    Invoke("EnableCharacterSelection", 1, [this] { EnableCharacterSelection(); });
}

void MMainMenu::EnableCharacterSelection() {
    if (ui::CanvasGroup* g = characterSelectionGroup.get()) {
        // Both steps are needed: EnableBig switches the group's entity off, while Select only
        // fades its alpha to 0.
        g->entity().SetActive(true);
        tween::Alpha(g, 1, 1);
    }
}

void MMainMenu::StartGame() {
    NextButtonAudio();
    // Only the key's presence counts, not its value: without it the tutorial scene loads first.
    LoadingScreen::Load(world(), StoredSettings::HasKey("Tutorial") ? "OpenWorld" : "Tutorial");
}

void MMainMenu::ShowInter() {
    if (AdManager::Instance) AdManager::Instance->ShowInterstitialAd();
}

void MMainMenu::RateUS() { Application::OpenURL(storePageLink); }
void MMainMenu::MoreApps() { Application::OpenURL(moreAppsLink); }
void MMainMenu::PrivacyPolicy() { Application::OpenURL(privacyPolicyLink); }

void MMainMenu::NextButtonAudio() {
    if (AudioSource* s = audioSource.get()) s->PlayOneShot(nextButton);
}

void MMainMenu::BackButtonAudio() {
    if (AudioSource* s = audioSource.get()) s->PlayOneShot(backButton);
}

}  // namespace cr
