#pragma once
// The open world HUD's looks, laid over the panels once they are all built: a drawn picture on
// every button (beside its word, or instead of it where the picture says it all), the wanted
// stars lit and unlit (and flashing while the police hunt the player), the altitude gauge of the
// flight panel and the vehicle weapons' pictures.
#include <string>

#include "platform/scene/Entity.h"

namespace cr {

class MGameController;

/// Decorates every known button under `canvas` (by entity name) and the stars row "Stars".
void DecorateOpenWorldHud(MGameController& gc, Node* canvas);

/// Puts the picture `icon` ("icon:" + icon, see the renderer's list) on a button entity. With
/// `keepWord` its label moves under the picture, smaller; without, the label goes.
void AddButtonIcon(Entity& button, const std::string& icon, bool keepWord);

}  // namespace cr
