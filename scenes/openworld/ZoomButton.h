#pragma once
// The sniper's zoom on a touch screen: a ZOOM button on the on-foot controls, held to look
// through the scope ("zoom" stays held while the finger does), shown only while the sniper
// rifle is the gun in hand (its camera's sniper flag is on).
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class ZoomButtonVisibility : public Component {
public:
    /// The button's own entity is shown and hidden; it reads the player's camera through the
    /// gameplay controller.
    Ref<Entity> button;
    void Update() override;
};

/// Builds the button under `panel` (the on-foot controls) with its visibility keeper.
void BuildZoomButton(Node* panel);

}  // namespace cr
