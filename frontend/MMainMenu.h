#pragma once
// The main menu: the character carousel (Tommy or the rope hero), the large single-character
// view (Tommy or Megan), the mode panel and the links. The chosen character goes into the game
// state's playerName, which is also the template the gameplay scene creates the player from.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Entity.h"

namespace cr {

class AudioSource;
namespace ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace ui

class MMainMenu : public Component {
public:
    Ref<ui::CanvasGroup> characterSelectionGroup;
    Ref<ui::CanvasGroup> bigCharacterPanel;
    Ref<Entity> tommyCharacter;
    Ref<Entity> meganCharacter;
    Ref<Entity> currentSelectedCharacter;
    Ref<AudioSource> audioSource;
    ClipPtr nextButton;
    ClipPtr backButton;
    /// The carousel's character: 0 = Tommy, 1 = the rope hero. Back to 0 whenever a menu
    /// comes on.
    static int myplayercount;
    Ref<Entity> tommy;
    Ref<Entity> spider;
    /// The three attribute bars, stretched horizontally to the carousel character's values.
    std::vector<Ref<ui::Image>> myslider;
    float tweentime = 0.5f;  // seconds the bars take to reach their widths
    /// Under the carousel's figure: its name and a line about it.
    Ref<ui::Text> characterName;
    Ref<ui::Text> characterLine;
    Ref<Entity> modeSelection;
    Ref<Entity> bigCharacterSelection;

    /// The web pages behind RateUS, MoreApps and PrivacyPolicy (http or https only).
    static std::string storePageLink;
    static std::string moreAppsLink;
    static std::string privacyPolicyLink;

    /// Widths of bars 1-3 for the carousel's characters.
    static constexpr float kTommyBars[3] = {0.8f, 0.35f, 0.75f};
    static constexpr float kRopeHeroBars[3] = {0.65f, 0.8f, 0.6f};

    /// What the menu says about each character: the name shown and one line.
    struct Blurb {
        const char* name;
        const char* line;
    };
    static constexpr Blurb kTommy{"TOMMY", "Hits hard and takes a beating."};
    static constexpr Blurb kMegan{"MEGAN", "Quick on the trigger and at the wheel."};
    static constexpr Blurb kRopeHero{"ROPE HERO", "Swings over the rooftops."};

    void OnEnable() override;
    /// The game came back to the front: the menu never stays paused.
    void OnApplicationFocus(bool focus) override;

    void playerswitch();
    void playerSelectfun();
    void SelectTommy();
    void SelectMegan();
    void SelectRopeHero();
    void EnableBigTommy();
    void EnableBigMegan();
    void ActiveModeSelection();
    void GoBack();
    /// The character was picked in the large view (not from the carousel): the mode panel's
    /// way back leads there; otherwise it leads to the carousel, as there is no large view to
    /// show.
    bool pickedInBigView() const { return pickedInBigView_; }
    void EnableCharacterSelection();
    void StartGame();
    void ShowInter();
    void RateUS();
    void MoreApps();
    void PrivacyPolicy();
    void NextButtonAudio();
    void BackButtonAudio();

private:
    void Select(const char* character);
    void EnableBig(Ref<Entity> model);
    void SetBars(const float (&widths)[3]);
    void ShowBlurb(const Blurb& b);

    bool pickedInBigView_ = false;
};

}  // namespace cr
