#pragma once
// A UI button. Listeners of onClick are added and removed by (object, member) or by owner:
//   button->onClick.Add(this, &MRadio::NextSong);
//   button->onClick.Remove(this, &MRadio::NextSong);
// A click reaches the listeners only while the button can be pressed (IsInteractable).
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

namespace cr::ui {

class Button : public Component {
public:
    bool interactable = true;
    Event onClick;

    /// Enabled, its entity active in the hierarchy, `interactable`, and no UI group above
    /// forbids it.
    bool IsInteractable() const;
    /// Clicks the button: raises onClick when IsInteractable. Returns whether it did.
    bool Press();
    /// A finger (or the mouse) that went down on the button is still down: the button is drawn
    /// pressed until it lets go.
    bool IsHeld() const { return holders_ > 0; }

private:
    friend class UiInput;
    int holders_ = 0;  // fingers down on it now
};

}  // namespace cr::ui
