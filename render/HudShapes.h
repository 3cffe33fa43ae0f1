#pragma once
// The HUD's pictures, drawn as vector shapes by name: an Image whose sprite names one of them is
// drawn as that picture inside its rectangle, in its colour. Private to render/.
//
//   "star", "star-outline"    a wanted star lit (filled, with a light rim and a shadow so that it
//                             reads on sky and on walls) or unlit (only its rim); "star-bright"
//                             is the light turn of a lit star flashing
//   "reticle", "hitmarker"    the on-foot aim mark (its ticks sit on the rectangle's edges, so
//                             a larger rectangle is a wider spread) and the mark of a hit
//   "scope"                   the sniper scope: dark all round a round view with its cross
//   "crosshair"               a vehicle weapon's aim mark
//   "hit-arrow"               a wedge pointing from the screen's middle toward the rectangle:
//                             where a shot came from
//   "vignette"                the screen's edges in the colour, fading inward (hits, low health)
//   "heart"                   the health bar's sign
//   "logo"                    the title's backdrop, over the whole rectangle: a skyline with
//                             lit windows above a road
//   "icon:NAME"               a button's picture (enter, exit, gun, fire, jump, horn, nitro,
//                             brake, pause, prev, next, playpause, volup, voldown, close,
//                             rocket, gift, blast, spirit, ulti, skip, altitude, play, heart,
//                             clock, restart, home, car, bike, jetpack, heli, tank, zoom,
//                             gear, power, coin, apps, shield, star, back, person, check,
//                             flag, city)
//   "ring"                    a tutorial hint's ring round the control it names
//   "arrow-WAY"               a solid arrow pointing WAY: left, right, up, down, upleft,
//                             upright, downleft, downright
//   "button", "card"          a button's plate (rounded, lit along its top, a dark lip below)
//                             and the flatter plate of a card or a dialog's box
#include <string>

#include "platform/math/Math.h"

struct ImDrawList;

namespace cr::render {

/// Draws the picture `sprite` names in the rectangle (screen pixels from the bottom-left) on a
/// screen `screen` pixels in size. False when the name is none of the above.
bool DrawHudShape(ImDrawList& list, const std::string& sprite, Vec2 min, Vec2 max, const Color& color,
                  Vec2 screen);

/// The ten corners of a five-pointed star, counter-clockwise from the top point (y up).
void StarCorners(Vec2 centre, float radius, Vec2 out[10]);

}  // namespace cr::render
