#include "frontend/ModeSelection.h"

#include "frontend/MMainMenu.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace cr {

void ModeSelection::Awake() {
    if (auto* t = tutorialButton.get()) tB = t->anchoredPosition;
    if (auto* c = careerButton.get()) cB = c->anchoredPosition;
}

void ModeSelection::OnEnable() {
    if (auto* t = tutorialButton.get())
        tween::AnchorPosX(t, kTutorialSlideX, kSlideSeconds).SetEase(Ease::OutBounce);
    if (auto* c = careerButton.get())
        tween::AnchorPosX(c, kCareerSlideX, kSlideSeconds).SetEase(Ease::OutBounce);
}

void ModeSelection::OnDisable() {
    // Back to where they started, so the slide plays again next time; a slide still running
    // would otherwise go on writing over the reset.
    if (auto* t = tutorialButton.get()) {
        tween::Kill(&t->entity());
        t->anchoredPosition = tB;
    }
    if (auto* c = careerButton.get()) {
        tween::Kill(&c->entity());
        c->anchoredPosition = cB;
    }
}

void ModeSelection::LoadTutorial() { LoadingScreen::Load(world(), "Tutorial"); }
void ModeSelection::LoadGamePlay() { LoadingScreen::Load(world(), "OpenWorld"); }

void ModeSelection::GoBackToBigCharacter() {
    if (MMainMenu* m = mainMenu.get()) m->BackButtonAudio();
    LetsGoBack();
}

void ModeSelection::LetsGoBack() {
    // Picked from the carousel there is no large view to return to (it would stand empty, with
    // no button on it): back to the carousel instead.
    if (MMainMenu* m = mainMenu.get(); m && !m->pickedInBigView()) {
        m->GoBack();
        return;
    }
    entity().SetActive(false);
    if (Entity* big = bigCharacterSelection.get()) big->SetActive(true);
}

}  // namespace cr
