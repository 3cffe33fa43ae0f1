#pragma once
// The mode panel: its tutorial and career buttons slide in from their places every time the
// panel opens; the back buttons return to the large character view.
#include "platform/math/Math.h"
#include "platform/scene/Entity.h"

namespace cr {

class MMainMenu;
namespace ui {
class RectTransform;
}  // namespace ui

class ModeSelection : public Component {
public:
    Ref<ui::RectTransform> tutorialButton;
    Ref<ui::RectTransform> careerButton;
    Ref<ui::RectTransform> carhiglighter;
    Ref<Entity> bigCharacterSelection;
    Ref<MMainMenu> mainMenu;
    Vec2 tB{0, 0};  // the buttons' anchored positions when the panel was created
    Vec2 cB{0, 0};
    Vec2 hl{0, 0};

    /// Where the buttons slide to (anchored x, canvas units) and how long they take.
    static constexpr float kTutorialSlideX = 700;
    static constexpr float kCareerSlideX = -700;
    static constexpr float kSlideSeconds = 1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void LoadTutorial();
    void LoadGamePlay();
    void GoBackToBigCharacter();
    void LetsGoBack();
};

}  // namespace cr
